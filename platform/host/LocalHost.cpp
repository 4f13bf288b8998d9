/*
 * Answers the game's static calls from a fixed table: callStatic looks up class, method and
 * signature, and the kind in the matching row picks the action. An intro request only notes when
 * the intro should end; endIntroWhenDue, called before each frame, later reports that end to the
 * game through native_entries.
 */
#include "LocalHost.h"

#include "base/Log.h"
#include "bridge/AnalyticsLog.h"
#include "bridge/JNItools.h"
#include "bridge/NativeEntries.h"
#include "corner/CornerRequests.h"
#include "runner/Engine.h"

namespace {

enum class Kind { PlayIntro, AskToClose, OpenPage, Analytics, NetworkState };

// Every static call of the game that a host without Java answers.
struct Request {
  const char* className;
  const char* method;
  const char* signature;
  Kind kind;
  const char* page = nullptr;  // OpenPage: the page's name in the log line
  void (*open)() = nullptr;    // OpenPage
};

constexpr const char* kGame = JNItools::kGameActivity;
constexpr const char* kCredits = JNItools::kCreditsActivity;

// Matched letter for letter against the game's calls, so the odd spellings must stay. Only
// OpenPage rows fill in page and open, and only that kind reads them.
const Request kRequests[] = {
    {kGame, "sendMSG_PlayVedio", "()V", Kind::PlayIntro},
    {kGame, "sendMSG_ColoseAPPDialog", "()V", Kind::AskToClose},
    {kGame, "sendMSG_MoreAPPClick", "()V", Kind::OpenPage, "more-apps page",
     &CornerRequests::openMoreApps},
    {kGame, "sendMSG_openVideoActivity", "()V", Kind::OpenPage, "video page",
     &CornerRequests::openPictureShow},
    {kCredits, "sendMSG_openUsercenter", "()V", Kind::OpenPage, "user centre",
     &CornerRequests::openParentsCorner},
    {kGame, "sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V", Kind::Analytics},
    {kGame, "isNetWorkOk", "()Z", Kind::NetworkState},
};

const Request* findRequest(const std::string& className, const std::string& method,
                           const std::string& signature) {
  for (const Request& r : kRequests) {
    if (className == r.className && method == r.method && signature == r.signature) return &r;
  }
  return nullptr;
}

double now() {
  return kiln::Engine::instance().totalTime();
}

}  // namespace

bool LocalHost::callStatic(const std::string& className, const std::string& method,
                           const std::string& signature, const std::vector<HostArgument>& args,
                           bool* result) {
  const Request* request = findRequest(className, method, signature);
  if (!request) return false;
  switch (request->kind) {
    case Kind::PlayIntro:
      introRequested_ = true;
      introFrames_ = 0;
      introEndsAt_ = now() + introSeconds();
      return true;
    case Kind::AskToClose:
      askToClose();
      return true;
    case Kind::OpenPage:
      kiln::log("%s: %s requested", name_.c_str(), request->page);
      showPage(request->open);
      return true;
    case Kind::Analytics:
      if (args.size() != 2) return false;
      appendAnalyticsLine(args[0].text, args[1].number);
      return true;
    case Kind::NetworkState:
      // The true returned below means that the call was answered; the network's state travels
      // through result, which may be null.
      if (result) *result = networkAvailable();
      return true;
  }
  return false;
}

void LocalHost::endIntroWhenDue() {
  if (!introRequested_) return;
  // Without a splash, the first check finds introFrames_ at 0 and only counts; the second finds 1
  // and ends the intro. With a 2-second splash requested at 10.0, the end is due from 12.0 on.
  bool due = introSeconds() > 0 ? now() >= introEndsAt_ : introFrames_ >= 1;
  ++introFrames_;
  if (due) {
    // Cleared before the call, so that an intro requested from within playMovieEnd is not wiped
    // out.
    introRequested_ = false;
    native_entries::playMovieEnd();
  }
}
