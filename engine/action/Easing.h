#pragma once

#include "action/Action.h"

namespace kiln {

// Easing curves: progress in [0, 1] to eased progress, exactly 0 at 0 and 1 at 1.
namespace easing {
// Pulls back first (below 0, by up to about 0.1) and then speeds to the end.
float backIn(float t);
// Overshoots the end (above 1, by up to about 0.1) and settles back.
float backOut(float t);
// Slow at both ends: -(cos(pi t) - 1) / 2.
float sineInOut(float t);
// Bounces on the way out of the start and into the end; stays within [0, 1].
float bounceOut(float t);
float bounceInOut(float t);
// The overshoot of the back curves.
constexpr float kBackOvershoot = 1.70158f;
}  // namespace easing

// Runs an interval action along an easing curve: same duration, the inner action's progress
// replaced by the eased progress (which may leave [0, 1] for the back curves: a move then
// overshoots its end point).
class EaseAction : public IntervalAction {
 public:
  IntervalAction* getInnerAction() const { return inner_.get(); }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  // Null inner actions are refused with a log line.
  bool initWithAction(IntervalAction* action);
  virtual float ease(float t) const = 0;

 private:
  Retained<IntervalAction> inner_;
};

class EaseBackIn : public EaseAction {
 public:
  static EaseBackIn* create(IntervalAction* action);
  bool init(IntervalAction* action) { return initWithAction(action); }

 protected:
  float ease(float t) const override { return easing::backIn(t); }
};

class EaseBackOut : public EaseAction {
 public:
  static EaseBackOut* create(IntervalAction* action);
  bool init(IntervalAction* action) { return initWithAction(action); }

 protected:
  float ease(float t) const override { return easing::backOut(t); }
};

class EaseSineInOut : public EaseAction {
 public:
  static EaseSineInOut* create(IntervalAction* action);
  bool init(IntervalAction* action) { return initWithAction(action); }

 protected:
  float ease(float t) const override { return easing::sineInOut(t); }
};

class EaseBounceInOut : public EaseAction {
 public:
  static EaseBounceInOut* create(IntervalAction* action);
  bool init(IntervalAction* action) { return initWithAction(action); }

 protected:
  float ease(float t) const override { return easing::bounceInOut(t); }
};

}  // namespace kiln
