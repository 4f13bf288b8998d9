#pragma once

#include <string>
#include <vector>

#include "bridge/HostChannel.h"

// The base of the hosts that answer the game's static host calls themselves, the way the
// device's Java side would (the desktop executable, the browser). It knows every call the game
// makes and does what all such hosts do alike; a host supplies only what is its own:
//
// - The intro video: ends after a splash of introSeconds() (none: one frame after the game
//   asks), checked by endIntroWhenDue() before each frame.
// - The close-app confirmation: askToClose().
// - More apps, the video page, the user centre: a log line "<name>: <page> requested", then
//   the game's own page (the more-apps board, the picture show, the gate to the grown-ups'
//   corner) opened through showPage().
// - Analytics: appended to "analytics.log" in the writable folder; nothing leaves the machine.
// - Network availability: networkAvailable().
//
// Any other call, or a known one with other arguments, is missing on the host (false).
class LocalHost : public HostChannel {
 public:
  bool callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<HostArgument>& args,
                  bool* result) final;

 protected:
  // `name` begins the host's log lines, e.g. "desktop host".
  explicit LocalHost(std::string name) : name_(std::move(name)) {}

  // Reports the intro video's end once its time has come; call before every frame.
  void endIntroWhenDue();
  const std::string& name() const { return name_; }

  virtual double introSeconds() const = 0;
  virtual void askToClose() = 0;
  // Opens one of the game's own pages; at once unless the host has a reason to wait.
  virtual void showPage(void (*open)()) { open(); }
  virtual bool networkAvailable() const = 0;

 private:
  std::string name_;
  bool introRequested_ = false;
  double introEndsAt_ = 0;
  int introFrames_ = 0;
};
