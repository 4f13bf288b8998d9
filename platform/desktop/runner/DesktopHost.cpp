#include "runner/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

#include "base/Log.h"
#include "bridge/AnalyticsLog.h"
#include "bridge/JNItools.h"
#include "bridge/NativeEntries.h"
#include "corner/CornerRequests.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"

bool DesktopHost::callStatic(const std::string& className, const std::string& method,
                             const std::string& signature, const std::vector<HostArgument>& args,
                             bool* result) {
  const bool game = className == JNItools::kGameActivity;
  const bool credits = className == JNItools::kCreditsActivity;
  auto is = [&](const char* name, const char* sig) { return method == name && signature == sig; };

  if (game && is("sendMSG_PlayVedio", "()V")) {
    videoRequested_ = true;
    videoFrames_ = 0;
    videoEndsAt_ = kiln::Engine::instance().totalTime() + config_.introSeconds;
    return true;
  }
  if (game && is("sendMSG_ColoseAPPDialog", "()V")) {
    if (config_.exitPage)
      CornerRequests::askToClose();
    else if (config_.askYesNo)
      closeQuestionPending_ = true;  // asked outside the game's call
    else
      kiln::log("desktop host: close-app confirmation shown; waiting for the script's answer");
    return true;
  }
  if (game && is("sendMSG_MoreAPPClick", "()V")) {
    kiln::log("desktop host: more-apps page requested");
    CornerRequests::openMoreApps();
    return true;
  }
  if (game && is("sendMSG_openVideoActivity", "()V")) {
    kiln::log("desktop host: video page requested");
    CornerRequests::openPictureShow();
    return true;
  }
  if (credits && is("sendMSG_openUsercenter", "()V")) {
    kiln::log("desktop host: user centre requested");
    CornerRequests::openParentsCorner();
    return true;
  }
  if (game && is("sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V") && args.size() == 2) {
    appendAnalyticsLine(args[0].text, args[1].number);
    return true;
  }
  if (game && is("isNetWorkOk", "()Z")) {
    if (result) *result = config_.network;
    return true;
  }
  return false;
}

void DesktopHost::beforeFrame() {
  if (videoRequested_ && !config_.holdIntro) {
    bool due = config_.introSeconds > 0 ? kiln::Engine::instance().totalTime() >= videoEndsAt_
                                        : videoFrames_ >= 1;
    ++videoFrames_;
    if (due) {
      videoRequested_ = false;
      native_entries::playMovieEnd();
    }
  }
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
