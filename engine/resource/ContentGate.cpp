/*
 * Holds back one step until the content parts it needs have arrived. The host fills the pending
 * set and reports arrivals; whenReady runs the step inside the call or stores it, and arrived
 * later runs it from within the host's call.
 */
#include "resource/ContentGate.h"

#include <algorithm>
#include <utility>

namespace kiln {

ContentGate& ContentGate::instance() {
  static ContentGate gate;
  return gate;
}

void ContentGate::setPending(std::set<std::string> names,
                             std::function<void(const std::string&)> prioritise) {
  pending_ = std::move(names);
  prioritise_ = std::move(prioritise);
}

void ContentGate::arrived(const std::string& name) {
  pending_.erase(name);
  if (!waiting_ || !ready(waitingFor_)) {
    if (waiting_ && prioritise_) {
      // Asks only for the first part still pending, in the order the step listed them; the others
      // get their turn as parts arrive.
      for (const std::string& next : waitingFor_) {
        if (isPending(next)) {
          prioritise_(next);
          break;
        }
      }
    }
    return;
  }
  // Taken out first: the step may ask for more content.
  std::function<void()> step = std::move(waiting_);
  // A moved-from std::function has an unspecified value, so it is emptied by hand. This comes
  // before step(), which may store a new waiting step.
  waiting_ = nullptr;
  waitingFor_.clear();
  step();
}

bool ContentGate::unavailable(const std::string& name) {
  if (!waiting_ || std::find(waitingFor_.begin(), waitingFor_.end(), name) == waitingFor_.end())
    return false;
  waiting_ = nullptr;
  waitingFor_.clear();
  return true;
}

void ContentGate::whenReady(const std::vector<std::string>& names, std::function<void()> step) {
  if (ready(names)) {
    // A step that can run at once still replaces an older one that was waiting.
    waiting_ = nullptr;
    waitingFor_.clear();
    step();
    return;
  }
  waiting_ = std::move(step);
  waitingFor_ = names;
  if (prioritise_) {
    for (const std::string& name : names) {
      if (isPending(name)) {
        prioritise_(name);
        break;
      }
    }
  }
}

void ContentGate::reset() {
  pending_.clear();
  prioritise_ = nullptr;
  waitingFor_.clear();
  waiting_ = nullptr;
}

bool ContentGate::ready(const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    if (isPending(name)) return false;
  }
  return true;
}

}  // namespace kiln
