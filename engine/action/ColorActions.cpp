/*
 * Fades a node's opacity or tints its colour by blending from the value found at the start to the
 * one given at creation. Each update computes from those two ends rather than from the node's
 * current value, so rounding does not build up over frames.
 */
#include "action/ColorActions.h"

#include <algorithm>
#include <cmath>

#include "scene/Node.h"

namespace kiln {

namespace {
std::uint8_t channel(float from, float to, float t) {
  float v = std::lerp(from, to, t);
  // An easing may overshoot: 200 to 250 at t = 1.2 gives 260, which is held at 255 where the bare
  // cast would wrap to 4.
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

// ---- FadeTo

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
  return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
  opacity_ = opacity;
  return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Read at the start, not at creation, so the fade continues from whatever opacity earlier
  // actions left.
  from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
  if (Node* node = getTarget()) node->setOpacity(channel(from_, opacity_, t));
}

FadeIn* FadeIn::create(float duration) {
  return createAutoreleased<FadeIn>(duration);
}

FadeOut* FadeOut::create(float duration) {
  return createAutoreleased<FadeOut>(duration);
}

// ---- TintTo

TintTo* TintTo::create(float duration, Color3 color) {
  return createAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return create(duration, Color3{r, g, b});
}

bool TintTo::init(float duration, Color3 color) {
  color_ = color;
  return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target ? target->getColor() : Color3{};
}

void TintTo::update(float t) {
  Node* node = getTarget();
  if (!node) return;
  node->setColor({channel(from_.r, color_.r, t), channel(from_.g, color_.g, t),
                  channel(from_.b, color_.b, t)});
}

}  // namespace kiln
