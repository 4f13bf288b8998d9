#pragma once

#include <string>
#include <vector>

#include "bridge/HostChannel.h"

// The host of the browser build: answers the game's static host calls the way the device's
// Java side would.
//
// - The intro video: a short splash (none: one frame), then the video's end is reported.
// - The close-app confirmation: a yes/no dialog on the page in the game's language. The tab
//   cannot be closed by a page, so "yes" ends the game and the page shows a goodbye screen.
// - User centre, video page, more apps: recorded in the log, as the desktop host does.
// - Analytics: appended to "analytics.log" in the writable folder; nothing leaves the page.
// - Network availability: the browser's own idea of it (navigator.onLine).
class WebHost : public HostChannel {
 public:
  explicit WebHost(double introSeconds) : introSeconds_(introSeconds) {}

  bool callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<HostArgument>& args,
                  bool* result) override;

  // Called before every frame: ends the intro when its time has come.
  void beforeFrame();
  // The person's answer to the close-app question.
  void closeAnswered(bool closing);

 private:
  double introSeconds_;
  bool videoRequested_ = false;
  double videoEndsAt_ = 0;
  int videoFrames_ = 0;
  bool closeQuestionOpen_ = false;
};
