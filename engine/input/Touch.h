#pragma once

#include "base/Geometry.h"

namespace kiln {

// One finger on the screen, in design coordinates (origin bottom left). Valid only during
// the call that receives it; handlers copy what they need.
struct Touch {
  int id = 0;
  Vec2 location;
  Vec2 previousLocation;
  Vec2 startLocation;

  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previousLocation; }
  Vec2 getStartLocation() const { return startLocation; }
  Vec2 getDelta() const { return location - previousLocation; }
};

// Receives targeted single touches. A handler that answers true to touchBegan claims the
// touch and receives its moves, its end or its cancel.
class TouchHandler {
 public:
  virtual ~TouchHandler() = default;
  virtual bool touchBegan(Touch* touch) { return false; }
  virtual void touchMoved(Touch* touch) {}
  virtual void touchEnded(Touch* touch) {}
  virtual void touchCancelled(Touch* touch) {}
};

// Receives the device keys.
class KeyHandler {
 public:
  virtual ~KeyHandler() = default;
  virtual void keyBackClicked() {}
  virtual void keyMenuClicked() {}
};

}  // namespace kiln
