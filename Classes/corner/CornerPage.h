#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Listeners.h"
#include "scene/Layer.h"

namespace kiln {
class Sprite;
}

// A page drawn by the game over the running scene: the grown-ups' gate and corner, the rest
// screen, the picture show, the more-apps page and the exit question.
//
// An open page dims and pauses the scene under it (its actions and timers stop), takes every
// touch before the game sees it and takes the device keys (back closes the page). One page
// is open at a time: opening one closes the one before. The page belongs to its scene: a
// scene change takes it away (as a close).
class CornerPage : public kiln::Layer {
 public:
  // The name the trace and tests know the page by ("gate", "corner", ...).
  virtual const char* pageName() const = 0;

  // Puts the page over the running scene. False, with a log line, when no scene runs (or a
  // transition is showing).
  bool open();
  // Takes the page away and lets the scene under it go on. Safe to call twice.
  void close();
  bool isOpen() const { return open_; }

  // The open page, or null.
  static CornerPage* current();
  // Closes the open page, if any.
  static void closeCurrent();

  struct Event {
    std::string name;
    bool opened;  // false: closed
  };
  static int addListener(std::function<void(const Event&)> listener);
  static void removeListener(int id);

  // The frame of a text in the game's language: "cw_<key>.png" or "cw_<key>_ch.png".
  static std::string wordsFrame(const std::string& key);

  void registerWithTouchDispatcher() override;
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;
  void touchCancelled(kiln::Touch* touch) override;
  void keyBackClicked() override { backPressed(); }
  void onExit() override;

 protected:
  ~CornerPage() override;
  // Builds the dim ground; subclasses then build their content. The pages' pictures stay
  // loaded while any page exists and are dropped with the last one.
  bool initPage(kiln::Color4 ground);

  // ---- building blocks (all return null after a log line when a picture is missing)
  kiln::Sprite* addPicture(const std::string& frame, kiln::Vec2 at, kiln::Node* parent = nullptr,
                           int z = 1);
  kiln::Sprite* addWords(const std::string& key, kiln::Vec2 at, kiln::Node* parent = nullptr,
                         float scale = 1);
  // A number drawn with digit pictures, `height` points tall, centred on `at`.
  kiln::Node* addNumber(int number, kiln::Vec2 at, float height, kiln::Node* parent = nullptr);
  // A tinted plate of size w x h with the words of `key` on it; a tap runs `action`.
  kiln::Sprite* addButton(const std::string& key, kiln::Vec2 at, kiln::Size size, kiln::Color3 tint,
                          std::function<void()> action, kiln::Node* parent = nullptr);
  // Makes any node tappable: a touch that begins and ends inside its box runs the action.
  void addTapArea(kiln::Node* node, std::function<void()> action);
  void removeTapAreas(kiln::Node* under);
  // Removes everything but the ground (a page built again, in another language).
  void clearPage();
  // While set, only the tap areas under this node answer (a question over the page).
  void setModal(kiln::Node* modal) { modal_ = modal; }

  // Touches that no tap area takes (sliders, swipes). Return true from the begin to follow
  // the touch.
  virtual bool freeTouchBegan(kiln::Vec2 point) { return false; }
  virtual void freeTouchMoved(kiln::Vec2 point) {}
  virtual void freeTouchEnded(kiln::Vec2 point) {}
  // Any touch at all (the gate's idle timer).
  virtual void touched() {}
  virtual void backPressed() { close(); }
  // After the page was taken away: by `close` (byClose) or with its scene.
  virtual void closed(bool byClose) {}

 private:
  struct TapArea {
    kiln::Node* node;  // a descendant of the page, kept alive by it
    std::function<void()> action;
  };
  void pauseScene(bool pause);
  int tapAreaAt(kiln::Vec2 point) const;
  void finish();

  std::vector<TapArea> tapAreas_;
  kiln::Node* pressed_ = nullptr;
  kiln::Node* modal_ = nullptr;
  bool freeTouch_ = false;
  int touchId_ = -1;
  bool open_ = false;
  bool closing_ = false;
  bool counted_ = false;
};
