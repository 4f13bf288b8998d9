#pragma once

#include "action/Action.h"

namespace kiln {

// Waits: changes nothing for its duration. The usual step of a sequence between others.
class DelayTime : public IntervalAction {
 public:
  // Null and a log line for a negative duration; zero waits no time at all.
  static DelayTime* create(float duration);
  bool init(float duration) { return initWithDuration(duration); }
};

}  // namespace kiln
