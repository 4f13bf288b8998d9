/*
 * Reshapes the progress of a wrapped interval action. Each update passes through a curve function
 * and the result goes straight to the inner action, which does the work on the node. Start and
 * stop are forwarded too, so the inner action lives exactly as long as its wrapper's run.
 */
#include "action/Easing.h"

#include <cmath>
#include <numbers>

#include "base/Log.h"

namespace kiln {

namespace easing {

// The curves are evaluated in double and pinned at the ends, so that an eased action lands
// exactly on its end state.

float backIn(float t) {
  if (t == 0 || t == 1) return t;
  double x = t, s = kBackOvershoot;
  return static_cast<float>(x * x * ((s + 1) * x - s));
}

float backOut(float t) {
  if (t == 0 || t == 1) return t;
  // Mirror image of backIn: the result equals 1 - backIn(1 - t).
  double x = t - 1.0, s = kBackOvershoot;
  return static_cast<float>(x * x * ((s + 1) * x + s) + 1);
}

float sineInOut(float t) {
  if (t == 0 || t == 1) return t;
  return static_cast<float>(-0.5 * (std::cos(std::numbers::pi * t) - 1));
}

namespace {
double bounceOutExact(double x) {
  if (x < 1 / 2.75) return 7.5625 * x * x;
  if (x < 2 / 2.75) {
    x -= 1.5 / 2.75;
    return 7.5625 * x * x + 0.75;
  }
  if (x < 2.5 / 2.75) {
    x -= 2.25 / 2.75;
    return 7.5625 * x * x + 0.9375;
  }
  x -= 2.625 / 2.75;
  return 7.5625 * x * x + 0.984375;
}
}  // namespace

float bounceOut(float t) {
  if (t == 0 || t == 1) return t;
  return static_cast<float>(bounceOutExact(t));
}

float bounceInOut(float t) {
  if (t == 0 || t == 1) return t;
  double x = t;
  // The first half plays bounceOut backwards at half size: t = 0.25 gives (1 - 0.765625) * 0.5,
  // about 0.117.
  if (x < 0.5) return static_cast<float>((1 - bounceOutExact(1 - 2 * x)) * 0.5);
  return static_cast<float>(bounceOutExact(2 * x - 1) * 0.5 + 0.5);
}

}  // namespace easing

bool EaseAction::initWithAction(IntervalAction* action) {
  // Later methods use inner_ unchecked and rely on this refusal.
  if (!action) {
    log("kiln: easing refused: null action");
    return false;
  }
  inner_ = action;
  return initWithDuration(action->getDuration());
}

void EaseAction::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseAction::stop() {
  inner_->stop();
  IntervalAction::stop();
}

void EaseAction::update(float t) {
  inner_->update(ease(t));
}

EaseBackIn* EaseBackIn::create(IntervalAction* action) {
  return createAutoreleased<EaseBackIn>(action);
}

EaseBackOut* EaseBackOut::create(IntervalAction* action) {
  return createAutoreleased<EaseBackOut>(action);
}

EaseSineInOut* EaseSineInOut::create(IntervalAction* action) {
  return createAutoreleased<EaseSineInOut>(action);
}

EaseBounceInOut* EaseBounceInOut::create(IntervalAction* action) {
  return createAutoreleased<EaseBounceInOut>(action);
}

}  // namespace kiln
