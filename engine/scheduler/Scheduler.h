#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Constants.h"

namespace kiln {

class Object;

// Per-target timers and per-frame updates.
//
// A timer fires on the first frame at which its time is reached, with the time elapsed since
// it last fired (or since it was scheduled). Timers fire in the order they were scheduled;
// per-frame updates run before timers, by ascending priority. Timers and updates added
// during a frame start counting from the next frame; ones removed during a frame never fire
// again. Targets are not retained: an object unschedules itself when it is destroyed.
class Scheduler {
 public:
  using Callback = std::function<void(float elapsed)>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Replaces a timer of the same target and key. interval 0 fires every frame; repeat is
  // the number of runs after the first. A negative interval or delay is refused with a log
  // line; a null target or empty callback too.
  void schedule(Object* target, const std::string& key, Callback callback, float interval,
                unsigned repeat, float delay, bool paused);
  void unschedule(Object* target, const std::string& key);
  bool isScheduled(const Object* target, const std::string& key) const;

  void scheduleUpdate(Object* target, int priority, Callback callback, bool paused);
  void unscheduleUpdate(Object* target);

  // Removes every timer and the update of the target.
  void unscheduleAll(Object* target);

  void pauseTarget(Object* target);
  void resumeTarget(Object* target);
  bool isTargetPaused(const Object* target) const;

  // Advances every running timer and update by dt seconds.
  void update(float dt);

  std::size_t timerCount() const;

 private:
  struct Timer {
    Object* target;
    std::string key;
    Callback callback;
    double interval;
    double delay;
    unsigned repeat;  // runs left after the next one; kRepeatForever never ends
    double elapsed = 0;
    bool delayDone = false;
    bool alive = true;
    bool fresh = true;  // added during the current frame
    std::uint64_t order;
  };
  struct Update {
    Object* target;
    int priority;
    Callback callback;
    bool alive = true;
    bool fresh = true;
    std::uint64_t order;
  };

  void compact();

  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  std::unordered_map<const Object*, bool> paused_;
  std::uint64_t nextOrder_ = 0;
  bool updating_ = false;
};

}  // namespace kiln
