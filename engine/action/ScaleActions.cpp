/*
 * Scales nodes by interpolating x and y separately between values fixed at the start. ScaleBy
 * reuses all of ScaleTo except the end values, which it multiplies out from the starting scale.
 */
#include "action/ScaleActions.h"

#include <cmath>

#include "scene/Node.h"

namespace kiln {

ScaleTo* ScaleTo::create(float duration, float scale) {
  return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
  endX_ = scaleX;
  endY_ = scaleY;
  return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  fromX_ = target ? target->getScaleX() : 1;
  fromY_ = target ? target->getScaleY() : 1;
  // The configured values stay in endX_ and endY_, while toX_ and toY_ belong to one run, so a
  // subclass can derive new ends at each start.
  toX_ = endX_;
  toY_ = endY_;
}

void ScaleTo::update(float t) {
  Node* node = getTarget();
  if (!node) return;
  node->setScaleX(std::lerp(fromX_, toX_, t));
  node->setScaleY(std::lerp(fromY_, toY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
  return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
  return ScaleTo::init(duration, factorX, factorY);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // endX_ / endY_ hold the factors here.
  toX_ = fromX_ * endX_;
  // A factor of 2 takes a scale of 1.5 to 3, and a second run takes 3 to 6.
  toY_ = fromY_ * endY_;
}

}  // namespace kiln
