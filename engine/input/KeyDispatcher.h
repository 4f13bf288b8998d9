#pragma once

#include <vector>

#include "input/Touch.h"

namespace kiln {

// Sends the device keys to every handler that enabled them, in the order they enabled them.
// Handlers may be added or removed during a delivery.
class KeyDispatcher {
 public:
  void addHandler(KeyHandler* handler);
  void removeHandler(KeyHandler* handler);
  bool hasHandler(const KeyHandler* handler) const;
  void removeAllHandlers() { handlers_.clear(); }

  void keyBack();
  void keyMenu();

 private:
  std::vector<KeyHandler*> handlers_;
};

}  // namespace kiln
