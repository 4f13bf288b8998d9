#pragma once

#include "base/Object.h"

namespace kiln {

class Node;

// Something that changes a node over time. An action runs on one node at a time; the
// engine's action manager retains it while it runs and steps it once per frame.
//
// Timing: an action started before a frame advances by that frame's whole time, so an
// action of duration d started at time t finishes on the first frame at or after t + d.
class Action : public Object {
 public:
  static constexpr int kNoTag = -1;
  // Slack for comparing accumulated frame times with durations.
  static constexpr double kTimeEpsilon = 1e-5;

  virtual void startWithTarget(Node* target);
  virtual void stop();
  // Advances by dt seconds of frame time.
  virtual void step(float dt) = 0;
  // Sets the state at progress t in [0, 1] (only meaningful for timed actions).
  virtual void update(float t) {}
  virtual bool isDone() const = 0;

  Node* getTarget() const { return target_; }
  // The node the action was started on, kept after stop for repeat and sequences.
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;

 private:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kNoTag;
};

// An action with a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }

 protected:
  void setDuration(float duration) { duration_ = duration < 0 ? 0 : duration; }

 private:
  float duration_ = 0;
};

// A timed action: `update(t)` is called with progress elapsed / duration, and with 1 when
// done.
class IntervalAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  double getElapsed() const { return elapsed_; }

 protected:
  // Refuses a negative duration with a log line (the action then takes no time).
  bool initWithDuration(float duration);

 private:
  double elapsed_ = 0;
};

// An action that happens at once, on the first frame it is stepped (or at once inside a
// sequence when its turn comes).
class InstantAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }

 private:
  bool done_ = false;
};

}  // namespace kiln
