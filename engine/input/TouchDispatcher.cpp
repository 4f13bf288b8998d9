#include "input/TouchDispatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Log.h"
#include "base/Object.h"

namespace kiln {

void TouchDispatcher::addHandler(TouchHandler* handler, int priority, bool swallows,
                                 Object* owner) {
  if (!handler) {
    log("kiln: addHandler refused: null touch handler");
    return;
  }
  if (hasHandler(handler)) {
    log("kiln: addHandler refused: the touch handler is already registered");
    return;
  }
  entries_.push_back({handler, owner, priority, swallows, nextOrder_++, true, {}});
  needsSort_ = true;
  // Sorting moves entries; a dispatch in progress finds them again by order, but sorting
  // waits until it ends so that the walk never sees the list change under it.
  if (!dispatching_) sortIfNeeded();
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
  for (Entry& e : entries_) {
    if (e.handler == handler) e.alive = false;
  }
  if (!dispatching_) compact();
}

void TouchDispatcher::removeAllHandlers() {
  for (Entry& e : entries_) e.alive = false;
  if (!dispatching_) compact();
}

bool TouchDispatcher::hasHandler(const TouchHandler* handler) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.alive && e.handler == handler; });
}

std::optional<int> TouchDispatcher::priorityOf(const TouchHandler* handler) const {
  for (const Entry& e : entries_) {
    if (e.alive && e.handler == handler) return e.priority;
  }
  return std::nullopt;
}

std::size_t TouchDispatcher::handlerCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void TouchDispatcher::unsuspend() {
  if (suspensions_ == 0) {
    log("kiln: unsuspend ignored: touch dispatch is not suspended");
    return;
  }
  --suspensions_;
}

void TouchDispatcher::sortIfNeeded() {
  if (!needsSort_) return;
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  needsSort_ = false;
}

void TouchDispatcher::compact() {
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive; }),
      entries_.end());
  sortIfNeeded();
}

template <class Filter>
std::vector<std::uint64_t> TouchDispatcher::ordersInDispatchOrder(Filter filter) const {
  // The list may hold entries added by an outer dispatch and not sorted yet.
  std::vector<std::pair<int, std::uint64_t>> keys;
  for (const Entry& e : entries_) {
    if (e.alive && filter(e)) keys.emplace_back(e.priority, e.order);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::uint64_t> orders;
  orders.reserve(keys.size());
  for (const auto& key : keys) orders.push_back(key.second);
  return orders;
}

TouchDispatcher::Entry* TouchDispatcher::findEntry(std::uint64_t order) {
  for (Entry& e : entries_) {
    if (e.order == order) return e.alive ? &e : nullptr;
  }
  return nullptr;
}

bool TouchDispatcher::isCurrent(int id, std::uint64_t serial) const {
  auto it = touches_.find(id);
  return it != touches_.end() && it->second.serial == serial;
}

namespace {

// A host may hand over anything; NaN would slip past every bounds test downstream.
bool isFinite(Vec2 point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}

}  // namespace

void TouchDispatcher::touchBegan(int id, Vec2 point) {
  if (!isFinite(point)) {
    log("kiln: touch %d refused: the point (%g, %g) is not finite", id,
        static_cast<double>(point.x), static_cast<double>(point.y));
    return;
  }
  if (!enabled_ || suspensions_ > 0) return;
  if (auto old = touches_.find(id); old != touches_.end())
    touchCancelled(id, old->second.touch.location);
  const std::uint64_t serial = nextSerial_++;
  const Touch snapshot{id, point, point, point};
  touches_[id] = {snapshot, serial};

  ++dispatching_;
  // Only handlers present when the touch began are asked; handlers hold no references into
  // the list, so they may add and remove handlers freely.
  for (std::uint64_t order : ordersInDispatchOrder([](const Entry&) { return true; })) {
    // A handler may have cancelled the touch (for instance by cancelling every touch).
    if (!isCurrent(id, serial)) break;
    Entry* entry = findEntry(order);
    if (!entry) continue;
    TouchHandler* handler = entry->handler;
    const bool swallows = entry->swallows;
    Retained<Object> keepOwner(entry->owner);
    Touch copy = snapshot;
    const bool claimed = handler->touchBegan(&copy);
    if (!claimed) continue;
    entry = findEntry(order);
    if (entry && isCurrent(id, serial)) entry->claimed.push_back(serial);
    if (swallows) break;
  }
  --dispatching_;
  if (!dispatching_) compact();
}

void TouchDispatcher::touchMoved(int id, Vec2 point) {
  deliver(id, point, Phase::Moved);
}
void TouchDispatcher::touchEnded(int id, Vec2 point) {
  deliver(id, point, Phase::Ended);
}
void TouchDispatcher::touchCancelled(int id, Vec2 point) {
  deliver(id, point, Phase::Cancelled);
}

void TouchDispatcher::deliver(int id, Vec2 point, Phase phase) {
  auto found = touches_.find(id);
  if (found == touches_.end()) return;
  Touch& touch = found->second.touch;
  touch.previousLocation = touch.location;
  // A point that is not finite stands for the last one, so the touch still moves on or ends.
  if (isFinite(point)) touch.location = point;
  const Touch snapshot = touch;
  const std::uint64_t serial = found->second.serial;
  const bool last = phase != Phase::Moved;
  if (last) touches_.erase(found);

  auto claims = [serial](const Entry& e) {
    return std::find(e.claimed.begin(), e.claimed.end(), serial) != e.claimed.end();
  };
  ++dispatching_;
  for (std::uint64_t order : ordersInDispatchOrder(claims)) {
    Entry* entry = findEntry(order);
    // The claim is checked again: an earlier handler may have cancelled the touch, which
    // already delivered the cancel to this one.
    if (!entry) continue;
    auto claim = std::find(entry->claimed.begin(), entry->claimed.end(), serial);
    if (claim == entry->claimed.end()) continue;
    if (last) entry->claimed.erase(claim);
    TouchHandler* handler = entry->handler;
    Retained<Object> keepOwner(entry->owner);
    Touch copy = snapshot;
    switch (phase) {
      case Phase::Moved:
        handler->touchMoved(&copy);
        break;
      case Phase::Ended:
        handler->touchEnded(&copy);
        break;
      case Phase::Cancelled:
        handler->touchCancelled(&copy);
        break;
    }
  }
  --dispatching_;
  if (!dispatching_) compact();
}

void TouchDispatcher::cancelAllTouches() {
  std::vector<std::pair<int, Vec2>> active;
  for (auto& [id, active_touch] : touches_) active.emplace_back(id, active_touch.touch.location);
  for (auto& [id, point] : active) touchCancelled(id, point);
}

}  // namespace kiln
