#include "input/KeyDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Object.h"

namespace kiln {

void KeyDispatcher::addHandler(KeyHandler* handler) {
  if (!handler) {
    log("kiln: addHandler refused: null key handler");
    return;
  }
  if (hasHandler(handler)) return;
  handlers_.push_back({handler, dynamic_cast<Object*>(handler)});
}

void KeyDispatcher::removeHandler(KeyHandler* handler) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                 [&](const Entry& e) { return e.handler == handler; }),
                  handlers_.end());
}

bool KeyDispatcher::hasHandler(const KeyHandler* handler) const {
  return std::any_of(handlers_.begin(), handlers_.end(),
                     [&](const Entry& e) { return e.handler == handler; });
}

void KeyDispatcher::keyBack() {
  deliver(&KeyHandler::keyBackClicked);
}

void KeyDispatcher::keyMenu() {
  deliver(&KeyHandler::keyMenuClicked);
}

void KeyDispatcher::deliver(void (KeyHandler::*key)()) {
  if (KeyHandler* only = exclusive_) {
    Retained<Object> keep(dynamic_cast<Object*>(only));
    (only->*key)();
    return;
  }
  // Walk a copy: handlers enable and disable keys (their own and others') while handling one.
  // Owners are retained up front, as an earlier handler may release a later one.
  std::vector<Entry> copy = handlers_;
  std::vector<Retained<Object>> keep;
  keep.reserve(copy.size());
  for (const Entry& e : copy) keep.emplace_back(e.owner);
  for (const Entry& e : copy) {
    if (hasHandler(e.handler)) (e.handler->*key)();
  }
}

}  // namespace kiln
