#pragma once

#include <string>
#include <vector>

#include "bridge/HostChannel.h"

// The host of the browser build: answers the game's static host calls the way the device's
// Java side would.
//
// - The intro video: a short splash (none: one frame), then the video's end is reported.
// - The close-app confirmation, the user centre, the video page and more apps: the game's own
//   pages (CornerRequests), as the desktop window has them; an address the more-apps page
//   opens goes to a new tab. The tab cannot be closed by a page, so when the game ends
//   ("yes" to the close question) the page shows a goodbye screen.
// - Analytics: appended to "analytics.log" in the writable folder; nothing leaves the page.
// - Network availability: the browser's own idea of it (navigator.onLine).
class WebHost : public HostChannel {
 public:
  explicit WebHost(double introSeconds);
  ~WebHost() override;

  bool callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<HostArgument>& args,
                  bool* result) override;

  // Called before every frame: ends the intro when its time has come.
  void beforeFrame();
  // The game has ended: the page says goodbye.
  void ended();

 private:
  double introSeconds_;
  bool videoRequested_ = false;
  double videoEndsAt_ = 0;
  int videoFrames_ = 0;
};
