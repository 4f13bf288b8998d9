#include "WebHost.h"

#include <emscripten/emscripten.h>

#include <cstdio>

#include "base/Log.h"
#include "bridge/AnalyticsLog.h"
#include "bridge/JNItools.h"
#include "bridge/NativeEntries.h"
#include "corner/CornerRequests.h"
#include "resource/ContentGate.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "storage/Settings.h"

namespace {

// clang-format off
EM_JS(void, fw_page_goodbye, (int chinese), { Module.fwPage.goodbye(!!chinese); });
EM_JS(int, fw_page_online, (), { return navigator.onLine ? 1 : 0; });
// A new tab that cannot reach back into the game's page.
EM_JS(int, fw_page_open_url, (const char* url), {
  return window.open(UTF8ToString(url), "_blank", "noopener,noreferrer") ? 1 : 0;
});
// clang-format on

}  // namespace

WebHost::WebHost(double introSeconds) : introSeconds_(introSeconds) {
  CornerRequests::setUrlOpener([](const std::string& url) {
    if (!CornerRequests::isOpenableUrl(url)) return false;
    fw_page_open_url(url.c_str());
    // A blocked pop-up is not the game's failure: the page asked, the browser decided.
    return true;
  });
}

WebHost::~WebHost() {
  CornerRequests::setUrlOpener(nullptr);
}

bool WebHost::callStatic(const std::string& className, const std::string& method,
                         const std::string& signature, const std::vector<HostArgument>& args,
                         bool* result) {
  const bool game = className == JNItools::kGameActivity;
  const bool credits = className == JNItools::kCreditsActivity;
  auto is = [&](const char* name, const char* sig) { return method == name && signature == sig; };

  if (game && is("sendMSG_PlayVedio", "()V")) {
    videoRequested_ = true;
    videoFrames_ = 0;
    videoEndsAt_ = kiln::Engine::instance().totalTime() + introSeconds_;
    return true;
  }
  // The game's own pages, drawn over the running scene, as the desktop window shows them.
  // Their pictures come in a content pack of their own, which they wait for.
  auto withPages = [](void (*open)()) {
    kiln::ContentGate::instance().whenReady({"corner"}, open);
  };
  if (game && is("sendMSG_ColoseAPPDialog", "()V")) {
    withPages(&CornerRequests::askToClose);
    return true;
  }
  if (game && is("sendMSG_MoreAPPClick", "()V")) {
    kiln::log("web host: more-apps page requested");
    withPages(&CornerRequests::openMoreApps);
    return true;
  }
  if (game && is("sendMSG_openVideoActivity", "()V")) {
    kiln::log("web host: video page requested");
    withPages(&CornerRequests::openPictureShow);
    return true;
  }
  if (credits && is("sendMSG_openUsercenter", "()V")) {
    kiln::log("web host: user centre requested");
    withPages(&CornerRequests::openParentsCorner);
    return true;
  }
  if (game && is("sendMSG_UmengAnalytics", "(Ljava/lang/String;I)V") && args.size() == 2) {
    appendAnalyticsLine(args[0].text, args[1].number);
    return true;
  }
  if (game && is("isNetWorkOk", "()Z")) {
    if (result) *result = fw_page_online() != 0;
    return true;
  }
  return false;
}

void WebHost::beforeFrame() {
  if (!videoRequested_) return;
  // Without a splash the video ends one frame after it was asked for, as headless.
  bool due =
      introSeconds_ > 0 ? kiln::Engine::instance().totalTime() >= videoEndsAt_ : videoFrames_ >= 1;
  ++videoFrames_;
  if (due) {
    videoRequested_ = false;
    native_entries::playMovieEnd();
  }
}

void WebHost::ended() {
  // A page cannot close its tab: the game says goodbye in its language instead.
  fw_page_goodbye(kiln::Settings::instance().getInteger("gameLanguage", 1) == 0);
}
