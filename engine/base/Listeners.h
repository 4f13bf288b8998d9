#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kiln {

// The listeners of one kind of event, by id.
//
// A listener may add or remove listeners (itself included) while it is being told: each call
// tells the listeners present when it began, skips those removed since, and keeps the one
// running alive until it returns. Single-threaded, like the rest of the main thread's state.
template <class... Args>
class Listeners {
 public:
  using Function = std::function<void(Args...)>;

  // Returns an id for remove(); ids are never reused.
  int add(Function function) {
    int id = nextId_++;
    entries_.emplace_back(id, std::move(function));
    return id;
  }
  void remove(int id) {
    std::erase_if(entries_, [id](const auto& entry) { return entry.first == id; });
  }
  bool empty() const { return entries_.empty(); }

  void notify(Args... args) const {
    if (entries_.empty()) return;
    std::vector<int> ids;
    ids.reserve(entries_.size());
    for (const auto& entry : entries_) ids.push_back(entry.first);
    for (int id : ids) {
      Function function;
      for (const auto& entry : entries_) {
        if (entry.first == id) function = entry.second;
      }
      if (function) function(args...);
    }
  }

 private:
  std::vector<std::pair<int, Function>> entries_;
  int nextId_ = 1;
};

}  // namespace kiln
