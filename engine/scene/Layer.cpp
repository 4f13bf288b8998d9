/*
 * Gives layers the stage's visible size and ties their touch and key handling to the time they
 * spend on the stage. The setters record what is wanted and touch the dispatchers only while the
 * layer runs; entering and leaving do the rest. A colour layer adds just a size, a colour and an
 * opacity.
 */
#include "scene/Layer.h"

#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "scene/Stage.h"

namespace kiln {

Layer* Layer::create() {
  return createAutoreleased<Layer>();
}

bool Layer::init() {
  setContentSize(Stage::get().visibleSize());
  return true;
}

Layer::~Layer() {
  // There may be no stage left by the time a layer is destroyed.
  if (Stage* stage = Stage::current()) {
    stage->touchDispatcher().removeHandler(this);
    stage->keyDispatcher().removeHandler(this);
  }
}

void Layer::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  if (!isRunning()) return;
  if (enabled)
    registerWithTouchDispatcher();
  else
    unregisterFromTouchDispatcher();
}

void Layer::setKeypadEnabled(bool enabled) {
  if (enabled == keypadEnabled_) return;
  keypadEnabled_ = enabled;
  if (!isRunning()) return;
  if (enabled)
    Stage::get().keyDispatcher().addHandler(this);
  else
    Stage::get().keyDispatcher().removeHandler(this);
}

void Layer::registerWithTouchDispatcher() {
  Stage::get().touchDispatcher().addHandler(this, 0, false, this);
}

void Layer::unregisterFromTouchDispatcher() {
  Stage::get().touchDispatcher().removeHandler(this);
}

void Layer::onEnter() {
  // Must come before Node::onEnter sets running_: a child that enables touches here while entering
  // then registers the layer once, not twice.
  if (touchEnabled_) registerWithTouchDispatcher();
  if (keypadEnabled_) Stage::get().keyDispatcher().addHandler(this);
  Node::onEnter();
}

void Layer::onExit() {
  if (touchEnabled_) unregisterFromTouchDispatcher();
  if (keypadEnabled_) Stage::get().keyDispatcher().removeHandler(this);
  Node::onExit();
}

ColorLayer* ColorLayer::create(Color4 color) {
  Size size = Stage::get().visibleSize();
  return create(color, size.width, size.height);
}

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
  return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init(Color4 color, float width, float height) {
  setContentSize({width, height});
  setColor({color.r, color.g, color.b});
  // The alpha becomes the node's opacity, so a later setOpacity replaces it.
  setOpacity(color.a);
  return true;
}

}  // namespace kiln
