/*
 * Moves nodes along straight or hopping paths. Starting an action records the node's position and
 * works out the end point; each update then sets an absolute position between the two, so rounding
 * does not build up over frames. The "to" variants let their base class start first and then
 * replace the end point with the fixed one.
 */
#include "action/MoveActions.h"

#include <cmath>

#include "base/Log.h"
#include "scene/Node.h"

namespace kiln {

namespace {
// Exact at both ends, so a move lands on its end point whatever the rounding on the way.
Vec2 lerp(Vec2 from, Vec2 to, float t) {
  return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
}
}  // namespace

// ---- MoveBy

MoveBy* MoveBy::create(float duration, Vec2 offset) {
  return createAutoreleased<MoveBy>(duration, offset);
}

bool MoveBy::init(float duration, Vec2 offset) {
  offset_ = offset;
  return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Read at every start, not at creation, so a repeated move continues from where the last run
  // ended.
  from_ = target ? target->getPosition() : Vec2();
  to_ = from_ + offset_;
}

void MoveBy::update(float t) {
  if (Node* node = getTarget()) node->setPosition(lerp(from_, to_, t));
}

// ---- MoveTo

MoveTo* MoveTo::create(float duration, Vec2 position) {
  return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, Vec2 position) {
  position_ = position;
  return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Must follow the base start, which sets to_ from the offset of an earlier run. The offset is
  // then brought into line with the new end points.
  to_ = position_;
  offset_ = to_ - from_;
}

// ---- JumpBy

JumpBy* JumpBy::create(float duration, Vec2 offset, float height, int jumps) {
  return createAutoreleased<JumpBy>(duration, offset, height, jumps);
}

bool JumpBy::init(float duration, Vec2 offset, float height, int jumps) {
  if (jumps < 0) {
    log("kiln: jump refused: %d jumps", jumps);
    return false;
  }
  offset_ = offset;
  height_ = height;
  jumps_ = jumps;
  return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target ? target->getPosition() : Vec2();
  to_ = from_ + offset_;
}

void JumpBy::update(float t) {
  Node* node = getTarget();
  if (!node) return;
  Vec2 p = lerp(from_, to_, t);
  if (jumps_ > 0) {
    // The whole part of hop counts finished hops and f is the fraction of the current one. With 2
    // jumps and height 40, t = 0.25 gives f = 0.5 and a lift of 40; at t = 1, f is 0, so the node
    // lands on to_.
    float hop = t * static_cast<float>(jumps_);
    float f = hop - std::floor(hop);
    p.y += height_ * 4 * f * (1 - f);
  }
  node->setPosition(p);
}

// ---- JumpTo

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
  return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, Vec2 position, float height, int jumps) {
  position_ = position;
  // The offset passed here is only a placeholder; startWithTarget computes the real one.
  return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  to_ = position_;
  offset_ = to_ - from_;
}

}  // namespace kiln
