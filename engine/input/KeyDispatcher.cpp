#include "input/KeyDispatcher.h"

#include <algorithm>

namespace kiln {

void KeyDispatcher::addHandler(KeyHandler* handler) {
  if (handler && !hasHandler(handler)) handlers_.push_back(handler);
}

void KeyDispatcher::removeHandler(KeyHandler* handler) {
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

bool KeyDispatcher::hasHandler(const KeyHandler* handler) const {
  return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void KeyDispatcher::keyBack() {
  std::vector<KeyHandler*> copy = handlers_;
  for (KeyHandler* h : copy) {
    if (hasHandler(h)) h->keyBackClicked();
  }
}

void KeyDispatcher::keyMenu() {
  std::vector<KeyHandler*> copy = handlers_;
  for (KeyHandler* h : copy) {
    if (hasHandler(h)) h->keyMenuClicked();
  }
}

}  // namespace kiln
