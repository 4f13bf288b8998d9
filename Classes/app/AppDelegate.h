#pragma once

#include "runner/Application.h"
#include "runner/Runtime.h"

// The game's application: fixes the display, loads the shared atlas, builds the main menu and
// hands it to the intro-video hand-off, which runs it when the host's video ends.
class AppDelegate : public kiln::Application {
 public:
  ~AppDelegate() override;
  bool launchFinished() override;
  void enteredBackground() override;
  void willEnterForeground() override;

  // The engine's configuration with the game's name and version; hosts add the folders, the
  // audio and the renderer.
  static kiln::RuntimeConfig runtimeConfig();
};
