/*
 * Plays steps one after another on a single time line. Each step's start is summed up at init, and
 * updateAt turns the sequence's time into the current step's local time, finishing as many steps
 * as the time has passed.
 */
#include "action/Sequence.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
  return create(std::vector<FiniteTimeAction*>(steps));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
  return createAutoreleased<Sequence>(steps);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& steps) {
  if (steps.empty()) {
    log("kiln: sequence refused: no steps");
    return false;
  }
  double start = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i]) {
      log("kiln: sequence refused: step %zu is null", i);
      // Drops the steps already collected before the null one.
      steps_.clear();
      return false;
    }
    double duration = steps[i]->getDuration();
    steps_.push_back({steps[i], start, duration});
    start += duration;
  }
  return initWithDuration(static_cast<float>(start));
}

void Sequence::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  current_ = 0;
  // The first step starts with the sequence, so it sees the node as it is now.
  steps_[0].action->startWithTarget(target);
}

void Sequence::stop() {
  // Only the current step can be running; once all have ended, current_ is past the end and
  // nothing is stopped twice.
  if (current_ < steps_.size()) steps_[current_].action->stop();
  current_ = steps_.size();
  IntervalAction::stop();
}

void Sequence::update(float t) {
  updateAt(static_cast<double>(t) * getDuration());
}

void Sequence::updateAt(double time) {
  const std::uint32_t run = runStamp();
  // The end of the sequence ends every step, whatever the rounding of the sums.
  const bool atEnd = time + kTimeEpsilon >= getDuration();
  while (current_ < steps_.size()) {
    Step& s = steps_[current_];
    double local = time - s.start;
    if (!atEnd && local + kTimeEpsilon < s.duration) {
      s.action->seek(std::max(local, 0.0));
      return;
    }
    s.action->seek(s.duration);
    // A step may stop or restart this sequence during its seek, and then current_ no longer
    // belongs to this loop.
    if (runStamp() != run) return;
    s.action->stop();
    // With steps of 1 and 2 seconds, time 1.5 ends the first, starts the second here and seeks it
    // to 0.5.
    if (++current_ < steps_.size()) steps_[current_].action->startWithTarget(getTarget());
  }
}

}  // namespace kiln
