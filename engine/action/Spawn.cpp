/*
 * Plays several actions in parallel by passing the same elapsed time to each. init collects the
 * parts and takes the longest duration as its own, startWithTarget starts them all, and updateAt
 * moves each one on until its own duration is reached. The running flag of a part ensures that it
 * is stopped once per start, by updateAt or by stop.
 */
#include "action/Spawn.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  if (actions.empty()) {
    log("kiln: spawn refused: no actions");
    return false;
  }
  float longest = 0;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!actions[i]) {
      log("kiln: spawn refused: action %zu is null", i);
      parts_.clear();
      return false;
    }
    // Two parts sharing one action would start, seek and stop the same object twice.
    if (std::find(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(i), actions[i]) !=
        actions.begin() + static_cast<std::ptrdiff_t>(i)) {
      log("kiln: spawn refused: action %zu is listed twice", i);
      parts_.clear();
      return false;
    }
    parts_.push_back({actions[i], actions[i]->getDuration(), false});
    longest = std::max(longest, actions[i]->getDuration());
  }
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  for (Part& p : parts_) {
    p.action->startWithTarget(target);
    p.running = true;
  }
}

void Spawn::stop() {
  for (Part& p : parts_) {
    if (p.running) {
      p.running = false;
      p.action->stop();
    }
  }
  IntervalAction::stop();
}

void Spawn::update(float t) {
  updateAt(static_cast<double>(t) * getDuration());
}

// With durations 1 and 3, time 1.2 seeks the first part to 1 and stops it, while the second goes
// to 1.2.
void Spawn::updateAt(double time) {
  const std::uint32_t run = runStamp();
  const bool atEnd = time + kTimeEpsilon >= getDuration();
  for (Part& p : parts_) {
    if (!p.running) continue;
    if (atEnd || time + kTimeEpsilon >= p.duration) {
      p.action->seek(p.duration);
      // If the stamp changed during the seek, this run is over, so neither p nor the later parts
      // are touched.
      if (runStamp() != run) return;
      p.running = false;
      p.action->stop();
    } else {
      p.action->seek(std::max(time, 0.0));
      if (runStamp() != run) return;
    }
  }
}

}  // namespace kiln
