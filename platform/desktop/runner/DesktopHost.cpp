#include "runner/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "base/Log.h"
#include "bridge/NativeEntries.h"
#include "corner/CornerRequests.h"

void DesktopHost::askToClose() {
  if (config_.exitPage)
    CornerRequests::askToClose();
  else if (config_.askYesNo)
    closeQuestionPending_ = true;  // asked outside the game's call
  else
    kiln::log("desktop host: close-app confirmation shown; waiting for the script's answer");
}

void DesktopHost::beforeFrame() {
  if (!config_.holdIntro) endIntroWhenDue();
  if (closeQuestionPending_) {
    closeQuestionPending_ = false;
    if (config_.askYesNo("Do you want to close Fennerwick?"))
      native_entries::closeApp();
    else
      native_entries::cancelCloseApp();
  }
}

extern char** environ;

bool DesktopHost::openInBrowser(const std::string& url) {
  if (!CornerRequests::isOpenableUrl(url)) return false;
  // The address is one argument of its own; no shell ever sees it.
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
    kiln::log("desktop host: cannot start xdg-open for the browser");
    return false;
  }
  // xdg-open may wait for a browser it started: reap it aside, so the game does not wait and
  // no zombie is left.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}
