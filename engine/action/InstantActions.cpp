/*
 * Actions that make one change to their node, or one call, when updated. Each update ignores its
 * progress value, fetches the target and does nothing without one, so an action that is not
 * running has no effect. The flips also need the node to implement FlipTarget, which is looked up
 * at run time.
 */
#include "action/InstantActions.h"

#include "action/FlipTarget.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace kiln {

// ---- call-backs

CallFunc* CallFunc::create(std::function<void()> function) {
  return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
  // Refused here because calling an empty std::function later would throw.
  if (!function) {
    log("kiln: call-back action refused: empty function");
    return false;
  }
  function_ = std::move(function);
  return true;
}

void CallFunc::update(float t) {
  // The action is retained by whoever steps it, so the function object outlives the call
  // even when the call stops this action.
  if (getTarget()) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
  return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
  if (!function) {
    log("kiln: call-back action refused: empty function");
    return false;
  }
  function_ = std::move(function);
  return true;
}

void CallFuncN::update(float t) {
  // The node is read once, before the call, so the function gets a valid argument even if it goes
  // on to stop this action.
  if (Node* node = getTarget()) function_(node);
}

// ---- visibility

Show* Show::create() {
  return createAutoreleased<Show>();
}

void Show::update(float t) {
  if (Node* node = getTarget()) node->setVisible(true);
}

Hide* Hide::create() {
  return createAutoreleased<Hide>();
}

void Hide::update(float t) {
  if (Node* node = getTarget()) node->setVisible(false);
}

// ---- mirroring

namespace {
// Finds the mirroring interface of a node, or returns null. A null node gives null silently; a
// node of the wrong kind is logged once per action, because the caller's flag stays set across
// repeated runs.
FlipTarget* flipTargetOf(Node* node, bool& warned, const char* action) {
  auto* target = dynamic_cast<FlipTarget*>(node);
  if (!target && node && !warned) {
    warned = true;
    log("kiln: %s: a %s cannot be mirrored", action, node->className());
  }
  return target;
}
}  // namespace

FlipX* FlipX::create(bool flipped) {
  return createAutoreleased<FlipX>(flipped);
}

bool FlipX::init(bool flipped) {
  flipped_ = flipped;
  return true;
}

void FlipX::update(float t) {
  // The flag belongs to this action object, so two flips on the same unsuitable node log one line
  // each.
  if (FlipTarget* target = flipTargetOf(getTarget(), warned_, "flip x")) {
    target->setFlippedX(flipped_);
  }
}

FlipY* FlipY::create(bool flipped) {
  return createAutoreleased<FlipY>(flipped);
}

bool FlipY::init(bool flipped) {
  flipped_ = flipped;
  return true;
}

void FlipY::update(float t) {
  if (FlipTarget* target = flipTargetOf(getTarget(), warned_, "flip y")) {
    target->setFlippedY(flipped_);
  }
}

// ---- place and removal

Place* Place::create(Vec2 position) {
  return createAutoreleased<Place>(position);
}

bool Place::init(Vec2 position) {
  position_ = position;
  return true;
}

void Place::update(float t) {
  // Sets the position outright, so running it again gives the same result.
  if (Node* node = getTarget()) node->setPosition(position_);
}

RemoveSelf* RemoveSelf::create() {
  return createAutoreleased<RemoveSelf>();
}

void RemoveSelf::update(float t) {
  // Clean-up stops this action (and the sequence around it); whoever steps us keeps the
  // node alive until the step returns.
  if (Node* node = getTarget()) node->removeFromParentAndCleanup(true);
}

}  // namespace kiln
