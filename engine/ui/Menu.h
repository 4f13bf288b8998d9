#pragma once

#include <initializer_list>

#include "scene/Layer.h"

namespace kiln {

class MenuItem;

// A layer holding menu items (its children), placed at (0, 0) with anchor (0, 0).
//
// On the stage it takes touches at priority -128 and swallows the ones it claims: a touch
// that begins on an enabled, visible item of a visible menu (the menu and its ancestors all
// visible). That item shows its pressed picture while the touch is inside it and is activated
// when the touch ends inside it; a cancelled touch activates nothing. One touch at a time.
class Menu : public Layer {
 public:
  static constexpr int kTouchPriority = -128;

  static Menu* create();
  // Null items are skipped with a log line.
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithItem(MenuItem* item);
  bool init() override;
  const char* className() const override { return "Menu"; }

  // A disabled menu takes no new touch.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // The item the touch in progress began on, or null.
  MenuItem* getTrackedItem() const { return tracked_.get(); }

  void registerWithTouchDispatcher() override;
  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;

  void onExit() override;

  Menu() = default;

 private:
  bool isShownOnScreen() const;
  bool canPress(const MenuItem* item) const;
  // The topmost item that can be pressed at the point, or null.
  MenuItem* itemAt(Vec2 point) const;
  void releaseTrackedItem();

  Retained<MenuItem> tracked_;
  int trackedTouchId_ = 0;
  bool enabled_ = true;
};

}  // namespace kiln
