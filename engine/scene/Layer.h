#pragma once

#include "input/Touch.h"
#include "scene/Node.h"

namespace kiln {

// A full-screen node that can take touches and device keys.
//
// With touches enabled, the layer registers with the touch dispatcher when it enters the
// stage (through `registerWithTouchDispatcher`, which subclasses override to choose priority
// and swallowing) and unregisters when it leaves. Device keys work the same way.
class Layer : public Node, public TouchHandler, public KeyHandler {
 public:
  static Layer* create();
  bool init() override;
  const char* className() const override { return "Layer"; }

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }

  // Registers this layer: priority 0, not swallowing. Override to change.
  virtual void registerWithTouchDispatcher();
  void unregisterFromTouchDispatcher();

  void onEnter() override;
  void onExit() override;

 protected:
  ~Layer() override;

 private:
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
};

// A layer that fills its content rectangle with one colour.
class ColorLayer : public Layer {
 public:
  static ColorLayer* create(Color4 color);
  static ColorLayer* create(Color4 color, float width, float height);
  bool init(Color4 color, float width, float height);
  const char* className() const override { return "ColorLayer"; }

  void draw(DrawList& list, const Transform& nodeToWorld) override;
};

}  // namespace kiln
