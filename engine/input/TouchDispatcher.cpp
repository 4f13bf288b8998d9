#include "input/TouchDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Object.h"

namespace kiln {

void TouchDispatcher::addHandler(TouchHandler* handler, int priority, bool swallows, Object* owner) {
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

std::size_t TouchDispatcher::handlerCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void TouchDispatcher::sortIfNeeded() {
  if (!needsSort_) return;
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  needsSort_ = false;
}

void TouchDispatcher::compact() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive; }),
                 entries_.end());
  sortIfNeeded();
}

void TouchDispatcher::touchBegan(int id, Vec2 point) {
  if (!enabled_) return;
  if (touches_.count(id)) touchCancelled(id, touches_[id].location);
  Touch& touch = touches_[id];
  touch = Touch{id, point, point, point};

  ++dispatching_;
  // Only handlers present when the touch began take part; entries may be appended meanwhile.
  std::vector<std::uint64_t> orders;
  for (const Entry& e : entries_) orders.push_back(e.order);
  for (std::uint64_t order : orders) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.order == order; });
    if (it == entries_.end() || !it->alive) continue;
    TouchHandler* handler = it->handler;
    Object* owner = it->owner;
    bool swallows = it->swallows;
    Touch copy = touch;
    if (owner) owner->retain();
    bool claimed = handler->touchBegan(&copy);
    if (owner) owner->release();
    it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.order == order; });
    if (claimed && it != entries_.end() && it->alive) {
      it->claimed.push_back(id);
      if (swallows) break;
    }
  }
  --dispatching_;
  if (!dispatching_) compact();
}

void TouchDispatcher::touchMoved(int id, Vec2 point) { deliver(id, point, Phase::Moved); }
void TouchDispatcher::touchEnded(int id, Vec2 point) { deliver(id, point, Phase::Ended); }
void TouchDispatcher::touchCancelled(int id, Vec2 point) { deliver(id, point, Phase::Cancelled); }

void TouchDispatcher::deliver(int id, Vec2 point, Phase phase) {
  auto found = touches_.find(id);
  if (found == touches_.end()) return;
  Touch& touch = found->second;
  touch.previousLocation = touch.location;
  touch.location = point;
  Touch snapshot = touch;
  if (phase != Phase::Moved) touches_.erase(found);

  ++dispatching_;
  std::vector<std::uint64_t> orders;
  for (const Entry& e : entries_) {
    if (e.alive && std::find(e.claimed.begin(), e.claimed.end(), id) != e.claimed.end())
      orders.push_back(e.order);
  }
  for (std::uint64_t order : orders) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.order == order; });
    if (it == entries_.end() || !it->alive) continue;
    TouchHandler* handler = it->handler;
    Object* owner = it->owner;
    if (phase != Phase::Moved) it->claimed.erase(std::remove(it->claimed.begin(), it->claimed.end(), id), it->claimed.end());
    Touch copy = snapshot;
    if (owner) owner->retain();
    switch (phase) {
      case Phase::Moved: handler->touchMoved(&copy); break;
      case Phase::Ended: handler->touchEnded(&copy); break;
      case Phase::Cancelled: handler->touchCancelled(&copy); break;
    }
    if (owner) owner->release();
  }
  --dispatching_;
  if (!dispatching_) compact();
}

void TouchDispatcher::cancelAllTouches() {
  std::vector<std::pair<int, Vec2>> active;
  for (auto& [id, touch] : touches_) active.emplace_back(id, touch.location);
  for (auto& [id, point] : active) touchCancelled(id, point);
}

}  // namespace kiln
