#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Constants.h"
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
  virtual void startWithTarget(Node* target);
  virtual void stop();
  // Advances by dt seconds of frame time.
  virtual void step(float dt) = 0;
  // Sets the state at progress t in [0, 1] (only meaningful for timed actions). Easings may
  // pass values slightly outside [0, 1].
  virtual void update(float t) {}
  virtual bool isDone() const = 0;

  Node* getTarget() const { return target_; }
  // The node the action was started on, kept after stop for repeat and sequences.
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;

  // Changes every time the action is started or stopped. A composition notes it before it
  // runs a child and gives up the rest of its step when it changed: a call-back inside may
  // have stopped (or restarted) the composition itself.
  std::uint32_t runStamp() const { return runStamp_; }

 private:
  friend class ActionManager;

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kNoTag;
  std::uint32_t runStamp_ = 0;
  // Index of the action's entry in the action manager while the manager runs it.
  std::size_t managerSlot_ = kNotManaged;
  static constexpr std::size_t kNotManaged = ~std::size_t{0};
};

// An action with a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }

  // Sets the state `time` seconds after the start (compositions drive their children with
  // it; `step(dt)` is a seek to the elapsed time plus dt). Instant actions happen once per
  // start, on the first seek.
  virtual void seek(double time) = 0;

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
  void seek(double time) override;
  bool isDone() const override;
  double getElapsed() const { return elapsed_; }

 protected:
  // Refuses a negative duration with a log line and returns false (factories then return
  // null).
  bool initWithDuration(float duration);

  // Sets the state at `time` seconds. The default calls update(time / duration), with
  // exactly 1 once the time is within kTimeEpsilon of the duration. Compositions override
  // it to run their children at exact times.
  virtual void updateAt(double time);

 private:
  double elapsed_ = 0;
};

// An action that happens at once, on the first frame it is stepped (or at once inside a
// sequence when its turn comes).
class InstantAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void seek(double time) override;
  bool isDone() const override { return done_; }

 private:
  bool done_ = false;
};

}  // namespace kiln
