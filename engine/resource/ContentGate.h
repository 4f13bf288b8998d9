#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kiln {

// Content that may arrive after the game has started. The browser host loads the game's
// files in named parts ("chooser", "scene16", ...); a screen that needs a part asks for it by
// name before it is built. Where every file is there from the start (desktop, headless, a
// device) nothing is ever pending and the step runs at once, inside the call.
//
// Only one step waits at a time: a later request replaces a step still waiting, as a later
// scene switch replaces an earlier one. Main thread only.
class ContentGate {
 public:
  static ContentGate& instance();

  // ---- host side
  // Names the parts still on their way. `prioritise` is told which part a waiting step needs
  // first, so the host can fetch it before the others.
  void setPending(std::set<std::string> names, std::function<void(const std::string&)> prioritise);
  // A part has arrived: the waiting step runs once nothing it needs is pending.
  void arrived(const std::string& name);
  // A part cannot come now (the host gave up fetching it, e.g. with no network). A waiting
  // step that needs it is dropped, so the screen that asked stays as it is; returns whether
  // one was. The part stays pending: a later request for it asks the host again.
  bool unavailable(const std::string& name);

  // ---- game side
  // Runs `step` now when none of `names` is pending, otherwise once they all have arrived.
  void whenReady(const std::vector<std::string>& names, std::function<void()> step);

  bool isPending(const std::string& name) const { return pending_.count(name) != 0; }
  // Whether a step is waiting (the host shows its progress then).
  bool isWaiting() const { return static_cast<bool>(waiting_); }
  // Forgets everything (tests, a host shutting down).
  void reset();

 private:
  ContentGate() = default;
  bool ready(const std::vector<std::string>& names) const;

  std::set<std::string> pending_;
  std::function<void(const std::string&)> prioritise_;
  std::vector<std::string> waitingFor_;
  std::function<void()> waiting_;
};

}  // namespace kiln
