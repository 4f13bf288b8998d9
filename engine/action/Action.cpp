/*
 * Keeps the clock of timed and instant actions: step turns frame time into a seek, and seek
 * records the state before update is given the progress. Starting an action resets that clock, so
 * the same object can run again.
 */
#include "action/Action.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
  ++runStamp_;
}

void Action::stop() {
  target_ = nullptr;
  ++runStamp_;
}

bool IntervalAction::initWithDuration(float duration) {
  // Written as a negation because NaN fails the comparison and must be refused too.
  if (!(duration >= 0)) {
    log("kiln: action refused: duration %g is negative or not a number", duration);
    return false;
  }
  setDuration(duration);
  return true;
}

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void IntervalAction::step(float dt) {
  seek(elapsed_ + dt);
}

void IntervalAction::seek(double time) {
  elapsed_ = time;
  updateAt(time);
}

void IntervalAction::updateAt(double time) {
  double duration = getDuration();
  float progress = 1.0f;
  // A zero duration skips the division and goes straight to progress 1.
  if (duration > 0 && time + kTimeEpsilon < duration) {
    progress = static_cast<float>(std::clamp(time / duration, 0.0, 1.0));
  }
  update(progress);
}

bool IntervalAction::isDone() const {
  return elapsed_ + kTimeEpsilon >= getDuration();
}

void InstantAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void InstantAction::step(float dt) {
  seek(0);
}

void InstantAction::seek(double time) {
  if (done_) return;
  // Set before update, so a seek made from inside it returns at once.
  done_ = true;
  update(1);
}

}  // namespace kiln
