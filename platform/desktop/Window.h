#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Geometry.h"
#include "render/Image.h"

struct SDL_Window;
union SDL_Event;

namespace kiln {
class GlRenderer;
}

// The desktop window: an SDL2 window with a GL ES 2 context that shows the engine's running
// scene, the design area stretched exactly over it (x and y independently), whatever size
// the window is resized to.
//
// Input: the left mouse button is touch 0 (press, moves while pressed, release; a press that
// loses the window's focus is cancelled). Escape and Backspace are the device's back key,
// the Menu key its menu key, M runs the mute action (the host's). F12 saves a screenshot into the
// writable folder and logs its path. Closing the window ends the engine.
//
// One window at a time. While it is open it is the engine's frame renderer, and its GL
// context is current on the thread that opened it.
class DesktopWindow {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 768;

  // Opens the window with the given size in pixels. Null, with one log line, when SDL has no
  // video or no GL ES 2 context.
  static std::unique_ptr<DesktopWindow> open(int width = kDefaultWidth, int height = kDefaultHeight,
                                             const std::string& title = "Fennerwick");
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Runs frames at the engine's frame interval (60 a second) until the window is closed or
  // the engine ends.
  void runLoop();
  // One frame: handles waiting events, runs the frame callbacks, steps the engine by `dt`,
  // draws and shows the frame. False once the loop must stop (window closed, engine ended).
  bool runFrame(float dt);

  // Called once a frame, after the events and before the engine steps, with the frame's dt.
  int addFrameCallback(std::function<void(float dt)> callback);
  void removeFrameCallback(int id);
  // Sees every SDL event before the window does; returning true keeps it from the window.
  void setEventFilter(std::function<bool(const SDL_Event&)> filter);

  // What the M key does (the host mutes the game's sound).
  void setMuteKeyAction(std::function<void()> action) { muteKey_ = std::move(action); }

  // Handles one SDL event as the frame loop does (tests and hosts feed their own).
  void handleEvent(const SDL_Event& event);

  // Draws the running scene now and writes it as PNG. False, with one log line, on failure.
  bool saveScreenshot(const std::string& path,
                      kiln::PngCompression compression = kiln::PngCompression::Small);
  // Draws the running scene now and reads it back (premultiplied, top row first); nothing,
  // with one log line, on failure.
  std::optional<kiln::Image> capture();
  // Into the writable folder, under a name made of the date and time; returns the path, or
  // "" on failure. F12 does this.
  std::string saveScreenshot();

  // Asks the loop to stop and ends the engine, as closing the window does.
  void close();
  bool isClosing() const { return closing_; }

  // The size of the drawable area in pixels (the engine's frame size).
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // A point of the window (SDL's window coordinates, origin top left) in design units.
  kiln::Vec2 windowPointToDesign(int x, int y) const;

  SDL_Window* sdlWindow() const { return window_; }
  kiln::GlRenderer& renderer() { return *renderer_; }

 private:
  DesktopWindow() = default;
  void updateFrameSize();
  void mouseDown(int x, int y);
  void mouseMoved(int x, int y);
  void mouseUp(int x, int y);
  void cancelMouseTouch();

  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  std::unique_ptr<kiln::GlRenderer> renderer_;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  bool mouseTouching_ = false;
  kiln::Vec2 lastTouchPoint_;
  bool closing_ = false;
  int screenshotCount_ = 0;
  std::map<int, std::function<void(float)>> frameCallbacks_;
  int nextCallbackId_ = 1;
  std::function<bool(const SDL_Event&)> eventFilter_;
  std::function<void()> muteKey_;
};
