#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "input/Touch.h"

namespace kiln {

class Object;

// Targeted single-touch dispatch.
//
// Handlers are asked in ascending priority (lower first; equal priorities in the order they
// were added). A handler that claims a touch at its beginning receives its moves, end and
// cancel; a swallowing handler that claims a touch hides it from every later handler, even
// when it unregistered itself while claiming.
//
// Handlers may be added or removed while a touch is dispatched: additions take part from
// the next touch event, removals take effect at once (a removed handler is never called
// again). Removing a handler forgets its claimed touches without cancelling them.
//
// Each touch is known by its id while it lasts; a new touch with the id of one still in
// progress cancels the old one first.
class TouchDispatcher {
 public:
  TouchDispatcher() = default;
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // `owner`, when given, is retained while a touch is delivered to the handler, so the handler
  // may remove its own node from the scene during the call. Refuses (with a log line) a null
  // handler or one already registered.
  void addHandler(TouchHandler* handler, int priority, bool swallows, Object* owner = nullptr);
  void removeHandler(TouchHandler* handler);
  void removeAllHandlers();
  bool hasHandler(const TouchHandler* handler) const;
  // The priority the handler is registered at; nothing when it is not registered.
  std::optional<int> priorityOf(const TouchHandler* handler) const;
  std::size_t handlerCount() const;

  // A disabled dispatcher ignores new touches; touches already claimed still get their moves,
  // end and cancel.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Suspends new touches for a while (scene transitions). Suspensions nest: new touches are
  // taken again once every `suspend` has had its `unsuspend` and the dispatcher is enabled.
  void suspend() { ++suspensions_; }
  void unsuspend();
  bool isSuspended() const { return suspensions_ > 0; }

  // Points are in design coordinates.
  void touchBegan(int id, Vec2 point);
  void touchMoved(int id, Vec2 point);
  void touchEnded(int id, Vec2 point);
  void touchCancelled(int id, Vec2 point);
  // Cancels every touch in progress (scene changes, the app going to the background).
  void cancelAllTouches();

  bool isTouchActive(int id) const { return touches_.count(id) != 0; }

 private:
  struct Entry {
    TouchHandler* handler;
    Object* owner;
    int priority;
    bool swallows;
    std::uint64_t order;
    bool alive = true;
    // Serial numbers of the touches this handler claimed.
    std::vector<std::uint64_t> claimed;
  };
  struct ActiveTouch {
    Touch touch;
    // Tells a touch apart from a later one that reuses its id.
    std::uint64_t serial;
  };
  enum class Phase { Moved, Ended, Cancelled };

  void deliver(int id, Vec2 point, Phase phase);
  // Orders of the live entries that pass the filter, in dispatch order.
  template <class Filter>
  std::vector<std::uint64_t> ordersInDispatchOrder(Filter filter) const;
  Entry* findEntry(std::uint64_t order);
  bool isCurrent(int id, std::uint64_t serial) const;
  void sortIfNeeded();
  void compact();

  std::vector<Entry> entries_;
  std::map<int, ActiveTouch> touches_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t nextSerial_ = 1;
  int dispatching_ = 0;
  int suspensions_ = 0;
  bool needsSort_ = false;
  bool enabled_ = true;
};

}  // namespace kiln
