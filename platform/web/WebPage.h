#pragma once

#include <emscripten/html5.h>

#include <memory>

#include "base/Geometry.h"

namespace kiln {
class GlRenderer;
}
class WebHost;

// The game on a web page: the canvas and its WebGL context, the frame loop on the browser's
// animation frames, and the page's events (touches, back key, visibility, context loss,
// resizes) turned into the engine's.
//
// The loop keeps the engine's fixed step: each animation frame advances the game by as many
// whole frame intervals as have passed (at most a few, so a tab that slept does not race),
// and draws once, after the last.
class WebPage {
 public:
  // Creates the WebGL context on the canvas "#canvas" and the renderer. Null (with one log
  // line) when the browser has no WebGL.
  static std::unique_ptr<WebPage> open(WebHost& host);
  ~WebPage();

  // Starts the game and the animation-frame loop. Returns at once; the browser calls back.
  void run();

  // ---- page events (page.js through main.cpp)
  enum class TouchPhase { Began, Moved, Ended, Cancelled };
  void touch(TouchPhase phase, int id, float pixelX, float pixelY);
  void keyBack();
  void visibility(bool hidden);
  void resized(int width, int height);
  void contextLost();
  void contextRestored();

  // For the browser test: a held page advances only when told, one engine frame per step,
  // so that a script plays frame for frame as in the headless runner.
  void hold(bool held);
  void stepHeld(int frames);
  bool held() const { return held_; }
  bool stopped() const { return stopped_; }

  // The instance the page's events reach, or null.
  static WebPage* current();

 private:
  explicit WebPage(WebHost& host);
  void frame(double nowMs);
  void advance(int steps);
  // The game has ended: no more frames, and the host says goodbye.
  void stop();
  static void frameThunk(void* self);

  WebHost& host_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<kiln::GlRenderer> renderer_;
  bool contextLost_ = false;
  bool hidden_ = false;
  bool stopped_ = false;
  bool held_ = false;
  double lastMs_ = -1;
  double owedSeconds_ = 0;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
};
