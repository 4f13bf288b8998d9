#pragma once

#include <initializer_list>
#include <vector>

#include "action/Action.h"

namespace kiln {

// Runs actions at the same time on one node; lasts as long as the longest. Each action
// ends (with its final state) at its own duration; instant ones run on the first frame.
class Spawn : public IntervalAction {
 public:
  // Null and a log line for an empty list, a null action or the same action twice.
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  bool init(const std::vector<FiniteTimeAction*>& actions);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  void updateAt(double time) override;

 private:
  struct Part {
    Retained<FiniteTimeAction> action;
    double duration;
    bool running;
  };
  std::vector<Part> parts_;
};

}  // namespace kiln
