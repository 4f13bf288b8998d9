#pragma once

#include <functional>
#include <string>

#include "LocalHost.h"

// The host of the desktop executable (see LocalHost for the calls it answers).
//
// - The intro video: ends one frame after the game asks for it (headless), or after a short
//   splash (window), unless the intro is held for the script to end it.
// - The close-app confirmation: the game's own question (in the game's language) in the
//   window, or headless with `exitPage`; otherwise headless, the script answers.
// - The game's own pages open at once.
// - Network availability: as configured.
class DesktopHost : public LocalHost {
 public:
  struct Config {
    bool holdIntro = false;
    bool network = false;
    double introSeconds = 0;  // > 0: a splash of that length before the video ends
    bool exitPage = false;    // the game's own close-app question
    // Shows a yes/no question; null means the script answers (headless).
    std::function<bool(const std::string& question)> askYesNo;
  };
  explicit DesktopHost(Config config) : LocalHost("desktop host"), config_(std::move(config)) {}

  // Called before every frame: ends the intro video when its time has come and answers a
  // pending close-app question.
  void beforeFrame();
  void setNetwork(bool on) { config_.network = on; }
  // In a window: a real yes/no dialog, and a splash of `introSeconds` before the video ends.
  void setWindowed(std::function<bool(const std::string&)> askYesNo, double introSeconds) {
    config_.askYesNo = std::move(askYesNo);
    config_.introSeconds = introSeconds;
    config_.exitPage = true;
  }
  // Opens an http or https address in the system's browser: xdg-open started directly with
  // the address as its one argument (no shell). False when it cannot be started.
  static bool openInBrowser(const std::string& url);

 private:
  double introSeconds() const override { return config_.introSeconds; }
  void askToClose() override;
  bool networkAvailable() const override { return config_.network; }

  Config config_;
  bool closeQuestionPending_ = false;
};
