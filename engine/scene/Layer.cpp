#include "scene/Layer.h"

#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "runner/Engine.h"

namespace kiln {

Layer* Layer::create() {
  return createAutoreleased<Layer>();
}

bool Layer::init() {
  setContentSize(Engine::instance().visibleSize());
  return true;
}

Layer::~Layer() {
  if (Engine::exists()) {
    Engine::instance().touchDispatcher().removeHandler(this);
    Engine::instance().keyDispatcher().removeHandler(this);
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
    Engine::instance().keyDispatcher().addHandler(this);
  else
    Engine::instance().keyDispatcher().removeHandler(this);
}

void Layer::registerWithTouchDispatcher() {
  Engine::instance().touchDispatcher().addHandler(this, 0, false, this);
}

void Layer::unregisterFromTouchDispatcher() {
  Engine::instance().touchDispatcher().removeHandler(this);
}

void Layer::onEnter() {
  if (touchEnabled_) registerWithTouchDispatcher();
  if (keypadEnabled_) Engine::instance().keyDispatcher().addHandler(this);
  Node::onEnter();
}

void Layer::onExit() {
  if (touchEnabled_) unregisterFromTouchDispatcher();
  if (keypadEnabled_) Engine::instance().keyDispatcher().removeHandler(this);
  Node::onExit();
}

ColorLayer* ColorLayer::create(Color4 color) {
  Size size = Engine::instance().visibleSize();
  return create(color, size.width, size.height);
}

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
  return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init(Color4 color, float width, float height) {
  setContentSize({width, height});
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
  return true;
}

}  // namespace kiln
