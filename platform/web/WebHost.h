#pragma once

#include "LocalHost.h"

// The host of the browser build (see LocalHost for the calls it answers).
//
// - The intro video: a short splash (none: one frame), then the video's end is reported.
// - The close-app confirmation, the user centre, the video page and more apps: the game's own
//   pages, as the desktop window has them, once their content pack is there; an address the
//   more-apps page opens goes to a new tab. The tab cannot be closed by a page, so when the
//   game ends ("yes" to the close question) the page shows a goodbye screen.
// - Network availability: the browser's own idea of it (navigator.onLine).
class WebHost : public LocalHost {
 public:
  explicit WebHost(double introSeconds);
  ~WebHost() override;

  // Called before every frame: ends the intro when its time has come.
  void beforeFrame() { endIntroWhenDue(); }
  // The game has ended: the page says goodbye.
  void ended();

 private:
  double introSeconds() const override { return introSeconds_; }
  void askToClose() override;
  void showPage(void (*open)()) override;
  bool networkAvailable() const override;

  double introSeconds_;
};
