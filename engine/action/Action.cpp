#include "action/Action.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool IntervalAction::initWithDuration(float duration) {
  if (duration < 0) {
    log("kiln: action with negative duration %f refused; it takes no time", duration);
    duration = 0;
  }
  setDuration(duration);
  return true;
}

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void IntervalAction::step(float dt) {
  elapsed_ += dt;
  double duration = getDuration();
  float progress = duration <= 0 ? 1.0f
                                 : static_cast<float>(std::clamp(elapsed_ / duration, 0.0, 1.0));
  if (duration > 0 && elapsed_ + kTimeEpsilon >= duration) progress = 1.0f;
  update(progress);
}

bool IntervalAction::isDone() const { return elapsed_ + kTimeEpsilon >= getDuration(); }

void InstantAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void InstantAction::step(float dt) {
  if (done_) return;
  done_ = true;
  update(1);
}

}  // namespace kiln
