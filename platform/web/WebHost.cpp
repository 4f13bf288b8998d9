#include "WebHost.h"

#include <emscripten/emscripten.h>

#include "corner/CornerRequests.h"
#include "resource/ContentGate.h"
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

WebHost::WebHost(double introSeconds) : LocalHost("web host"), introSeconds_(introSeconds) {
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

void WebHost::askToClose() {
  showPage(&CornerRequests::askToClose);
}

// The game's own pages, drawn over the running scene, as the desktop window shows them.
// Their pictures come in a content pack of their own, which they wait for.
void WebHost::showPage(void (*open)()) {
  kiln::ContentGate::instance().whenReady({"corner"}, open);
}

bool WebHost::networkAvailable() const {
  return fw_page_online() != 0;
}

void WebHost::ended() {
  // A page cannot close its tab: the game says goodbye in its language instead.
  fw_page_goodbye(kiln::Settings::instance().getInteger("gameLanguage", 1) == 0);
}
