/*
 * Answers the game's requests by creating a page and opening it over the running scene. The
 * grown-ups' corner and the more-apps board go through a gate that is handed the next step as a
 * callback, while the picture show and the exit question open directly. A stored address reaches
 * the installed opener only after passing the URL check; otherwise, or when the opener reports
 * failure, the built-in page is shown.
 */
#include "corner/CornerRequests.h"

#include <algorithm>

#include "base/Log.h"
#include "corner/ExitQuestion.h"
#include "corner/GrownUpsCorner.h"
#include "corner/MoreAppsPage.h"
#include "corner/ParentalGate.h"
#include "corner/PictureShow.h"
#include "storage/Settings.h"

namespace {

constexpr std::size_t kLongestUrl = 2048;

CornerRequests::UrlOpener& opener() {
  static CornerRequests::UrlOpener installed;
  return installed;
}

void openBehindGate(std::function<void()> then) {
  if (ParentalGate* gate = ParentalGate::create(std::move(then))) gate->open();
}

}  // namespace

namespace CornerRequests {

void setUrlOpener(UrlOpener o) {
  opener() = std::move(o);
}

bool isOpenableUrl(const std::string& url) {
  if (url.empty() || url.size() > kLongestUrl) return false;
  // Taking each byte as unsigned char matters: where char is signed, bytes from 0x80 up would be
  // negative and count as blanks.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
    return false;
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t rest = 0;
  if (lower.rfind("https://", 0) == 0)
    rest = 8;
  else if (lower.rfind("http://", 0) == 0)
    rest = 7;
  else
    return false;
  // A host must follow the scheme.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

void openParentsCorner() {
  openBehindGate([] {
    if (GrownUpsCorner* corner = GrownUpsCorner::create()) corner->open();
  });
}

void openPictureShow() {
  if (PictureShow* show = PictureShow::create()) show->open();
}

void openMoreApps() {
  openBehindGate([] {
    std::string url = kiln::Settings::instance().getString(kMoreAppsKey);
    if (!url.empty() && !isOpenableUrl(url))
      kiln::log("corner: the more-apps address is not an http or https address; not opened");
    // An empty address fails this check too, so it falls through to the page without a log line.
    if (isOpenableUrl(url) && opener()) {
      kiln::log("corner: opening the more-apps page %s", url.c_str());
      if (opener()(url)) return;
      kiln::log("corner: the browser could not be started");
    }
    if (MoreAppsPage* page = MoreAppsPage::create()) page->open();
  });
}

void askToClose() {
  if (ExitQuestion* question = ExitQuestion::create()) question->open();
}

}  // namespace CornerRequests
