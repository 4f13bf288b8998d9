#include "action/Repeat.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    log("kiln: repeat refused: null action");
    return false;
  }
  if (times == 0) {
    log("kiln: repeat refused: zero times");
    return false;
  }
  inner_ = action;
  times_ = times;
  return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  run_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (run_ < times_) inner_->stop();
  run_ = times_;
  IntervalAction::stop();
}

void Repeat::update(float t) {
  updateAt(static_cast<double>(t) * getDuration());
}

void Repeat::updateAt(double time) {
  const std::uint32_t run = runStamp();
  const double each = inner_->getDuration();
  const bool atEnd = time + kTimeEpsilon >= getDuration();
  while (run_ < times_) {
    // Run ends are products, not running sums, so that many runs do not drift.
    double start = each * run_;
    if (!atEnd && time + kTimeEpsilon < start + each) {
      inner_->seek(std::max(time - start, 0.0));
      return;
    }
    inner_->seek(each);
    if (runStamp() != run) return;
    inner_->stop();
    if (++run_ < times_) inner_->startWithTarget(getTarget());
  }
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
  if (!action) {
    log("kiln: repeat forever refused: null action");
    return false;
  }
  if (action->getDuration() <= 2 * kTimeEpsilon) {
    log("kiln: repeat forever refused: the action takes no time");
    return false;
  }
  inner_ = action;
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  time_ = 0;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (getTarget()) inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (!getTarget()) return;
  const std::uint32_t run = runStamp();
  const double each = inner_->getDuration();
  time_ += dt;
  while (time_ + kTimeEpsilon >= each) {
    inner_->seek(each);
    if (runStamp() != run) return;
    inner_->stop();
    // May leave time_ a hair below zero when the run ended within the slack: the next run
    // then begins that much later, where the exact rhythm puts it, so no drift builds up.
    time_ -= each;
    inner_->startWithTarget(getTarget());
  }
  inner_->seek(std::max(time_, 0.0));
}

}  // namespace kiln
