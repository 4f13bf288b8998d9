/*
 * Each call of update runs the per-frame updates and then the timers that are due, for targets
 * known only by address. Both lists share one pause flag per target and one rule for changes made
 * by call-backs: while update walks the lists, removed entries are only marked dead and new ones
 * are marked fresh, so the walk passes over both. Compacting at the end of update drops the dead
 * entries; outside update, the unschedule calls compact at once.
 */
#include "scheduler/Scheduler.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

void Scheduler::schedule(Object* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
  if (!target || !callback) {
    log("kiln: schedule \"%s\" refused: no target or no call-back", key.c_str());
    return;
  }
  if (interval < 0 || delay < 0) {
    log("kiln: schedule \"%s\" refused: negative interval %f or delay %f", key.c_str(), interval,
        delay);
    return;
  }
  // A replaced timer loses its elapsed time and goes to the end of the firing order.
  unschedule(target, key);
  Timer timer{target, key, std::move(callback), interval, delay, repeat, 0, false, true, true, 0};
  // With a delay, the first run waits for the delay alone; without one, it waits for the interval.
  timer.delayDone = delay <= 0;
  timer.fresh = updating_;
  timer.order = nextOrder_++;
  timers_.push_back(std::move(timer));
  // Passing false does not lift a pause already set on the target.
  if (paused)
    paused_[target] = true;
  else if (!paused_.count(target))
    paused_[target] = false;
}

void Scheduler::unschedule(Object* target, const std::string& key) {
  for (Timer& t : timers_) {
    if (t.alive && t.target == target && t.key == key) t.alive = false;
  }
  // Erasing during update would shift entries under its index loops, so the dead timer stays until
  // update ends.
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const Object* target, const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.alive && t.target == target && t.key == key; });
}

void Scheduler::scheduleUpdate(Object* target, int priority, Callback callback, bool paused) {
  if (!target || !callback) {
    log("kiln: scheduleUpdate refused: no target or no call-back");
    return;
  }
  unscheduleUpdate(target);
  Update u{target, priority, std::move(callback), true, true, 0};
  u.fresh = updating_;
  u.order = nextOrder_++;
  // Keep updates sorted by priority, then by arrival.
  auto at =
      std::upper_bound(updates_.begin(), updates_.end(), u,
                       [](const Update& a, const Update& b) { return a.priority < b.priority; });
  updates_.insert(at, std::move(u));
  if (paused)
    paused_[target] = true;
  else if (!paused_.count(target))
    paused_[target] = false;
}

void Scheduler::unscheduleUpdate(Object* target) {
  for (Update& u : updates_) {
    if (u.alive && u.target == target) u.alive = false;
  }
  if (!updating_) compact();
}

void Scheduler::unscheduleAll(Object* target) {
  for (Timer& t : timers_) {
    if (t.target == target) t.alive = false;
  }
  for (Update& u : updates_) {
    if (u.target == target) u.alive = false;
  }
  // The flag is keyed by address, so a later object at the same address would otherwise inherit
  // the pause.
  paused_.erase(target);
  if (!updating_) compact();
}

void Scheduler::pauseTarget(Object* target) {
  if (target) paused_[target] = true;
}

void Scheduler::resumeTarget(Object* target) {
  if (target) paused_[target] = false;
}

bool Scheduler::isTargetPaused(const Object* target) const {
  auto it = paused_.find(target);
  return it != paused_.end() && it->second;
}

void Scheduler::update(float dt) {
  if (dt < 0) dt = 0;
  updating_ = true;
  for (Update& u : updates_) u.fresh = false;
  for (Timer& t : timers_) t.fresh = false;

  // Index loops: call-backs may append (which can reallocate), so never hold references.
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    if (!updates_[i].alive || updates_[i].fresh || isTargetPaused(updates_[i].target)) continue;
    Callback callback = updates_[i].callback;
    callback(dt);
  }

  for (std::size_t i = 0; i < timers_.size(); ++i) {
    if (!timers_[i].alive || timers_[i].fresh || isTargetPaused(timers_[i].target)) continue;
    timers_[i].elapsed += dt;
    // A long frame may owe several runs; each one sees its own share of the time.
    while (timers_[i].alive) {
      // The loop tests alive before each run, so a call-back that unschedules its own timer also
      // cancels the runs still owed.
      Timer& t = timers_[i];
      double due = t.delayDone ? t.interval : t.delay;
      // The tolerance lets a sum of frame times that rounding left just short still count as due.
      if (t.elapsed + kTimeEpsilon < due) break;
      // With interval 0.5, a first frame of 1.25 s runs the call-back twice with 0.5 each and
      // carries 0.25 over.
      double ran = (due > 0 && t.elapsed > due + kTimeEpsilon) ? due : t.elapsed;
      t.elapsed = due > 0 ? std::max(0.0, t.elapsed - due) : 0.0;
      if (t.elapsed < kTimeEpsilon) t.elapsed = 0;
      t.delayDone = true;
      // Repeat 2 gives three runs: the count stands at 2, 1 and 0 as they start.
      bool last = t.repeat == 0;
      if (!last && t.repeat != kRepeatForever) --t.repeat;
      if (last) t.alive = false;
      Callback callback = t.callback;
      callback(static_cast<float>(ran));
      if (due <= 0) break;  // every-frame timers run once per frame
    }
  }
  updating_ = false;
  compact();
}

// remove_if keeps the survivors in their order, which is also the firing order.
void Scheduler::compact() {
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.alive; }),
      timers_.end());
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return !u.alive; }),
      updates_.end());
}

std::size_t Scheduler::timerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.alive; }));
}

}  // namespace kiln
