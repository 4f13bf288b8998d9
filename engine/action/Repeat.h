#pragma once

#include "action/Action.h"

namespace kiln {

// Runs an action a number of times on the same node, each run restarted from the node's
// state at that moment; lasts exactly times * the action's duration. The time of a frame
// that spans the end of a run carries into the next run.
class Repeat : public IntervalAction {
 public:
  // Null and a log line for a null action or zero times.
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool init(FiniteTimeAction* action, unsigned times);

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  void updateAt(double time) override;

 private:
  Retained<FiniteTimeAction> inner_;
  unsigned times_ = 1;
  unsigned run_ = 0;  // runs completed in this start
};

// Runs an action again and again until it is stopped; never done by itself. A frame that
// spans the end of a run carries its remaining time into the next run, so the runs keep
// exact time however long the frames are.
class RepeatForever : public Action {
 public:
  // Null and a log line for a null action or one that takes no time (it would repeat
  // without end within one frame).
  static RepeatForever* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action);

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }

  RepeatForever() = default;

 private:
  Retained<FiniteTimeAction> inner_;
  double time_ = 0;  // time into the current run
};

}  // namespace kiln
