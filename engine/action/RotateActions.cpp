/*
 * Turns nodes by interpolating between two angles fixed at the start. RotateBy shares the storage
 * and update of RotateTo and differs only in how the end angle is found.
 */
#include "action/RotateActions.h"

#include <cmath>

#include "scene/Node.h"

namespace kiln {

RotateTo* RotateTo::create(float duration, float degrees) {
  return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
  degrees_ = degrees;
  return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target ? target->getRotation() : 0;
  to_ = degrees_;
}

void RotateTo::update(float t) {
  if (Node* node = getTarget()) node->setRotation(std::lerp(from_, to_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
  return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
  return RotateTo::init(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
  RotateTo::startWithTarget(target);
  // Here degrees_ is a turn, not an angle: from 350 by 20 ends at 370, with no wrapping.
  to_ = from_ + degrees_;
}

}  // namespace kiln
