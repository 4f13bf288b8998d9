#pragma once

#include <vector>

#include "input/Touch.h"

namespace kiln {

class Object;

// Sends the device keys to every handler that enabled them, in the order they enabled them.
// Handlers may be added or removed during a delivery: one removed is not called again, one
// added is first called for the next key. A handler that is also an engine object (a layer)
// is kept alive while it handles a key, so it may remove itself from the scene.
class KeyDispatcher {
 public:
  // Refuses a null handler with a log line; adding a handler twice keeps it once.
  void addHandler(KeyHandler* handler);
  void removeHandler(KeyHandler* handler);
  bool hasHandler(const KeyHandler* handler) const;
  void removeAllHandlers() { handlers_.clear(); }
  std::size_t handlerCount() const { return handlers_.size(); }

  void keyBack();
  void keyMenu();

  // While set, keys go to this handler alone, whether or not it was added (a page drawn
  // over the game takes the keys from the game under it). Null gives them back to all.
  // The owner clears it before it goes away.
  void setExclusiveHandler(KeyHandler* handler) { exclusive_ = handler; }
  KeyHandler* exclusiveHandler() const { return exclusive_; }

 private:
  struct Entry {
    KeyHandler* handler;
    Object* owner;  // the same object seen as an engine object, or null
  };
  void deliver(void (KeyHandler::*key)());

  std::vector<Entry> handlers_;
  KeyHandler* exclusive_ = nullptr;
};

}  // namespace kiln
