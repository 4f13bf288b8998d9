#pragma once

#include <initializer_list>
#include <vector>

#include "action/Action.h"

namespace kiln {

// Runs actions one after the other; lasts the sum of their durations.
//
// Each step starts when the previous one has ended (the previous one's final state, update
// with 1, comes first), on the node of the sequence. Steps that take no time (call-backs,
// show, hide, zero delays) run on the frame their time is reached, in order, also when one
// frame spans several steps; a frame's remaining time carries into the next step.
//
// A call-back step may stop the sequence or remove its node: the remaining steps then do
// not run. Under an easing that turns time back (bounce), the sequence holds its current
// step rather than returning to finished ones.
class Sequence : public IntervalAction {
 public:
  // Null and a log line for an empty list or a null step.
  static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
  static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
  bool init(const std::vector<FiniteTimeAction*>& steps);

  std::size_t stepCount() const { return steps_.size(); }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  void updateAt(double time) override;

 private:
  struct Step {
    Retained<FiniteTimeAction> action;
    double start;
    double duration;
  };
  std::vector<Step> steps_;
  std::size_t current_ = 0;  // index of the running step; steps_.size() when all are done
};

}  // namespace kiln
