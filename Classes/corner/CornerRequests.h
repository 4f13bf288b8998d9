#pragma once

#include <functional>
#include <string>

// What a host without pages of its own (the desktop window, the headless runner, the
// browser) does with the game's requests for the user centre, the video page, the more-apps
// page and the close-app confirmation: the game's own pages, drawn over the running scene.
namespace CornerRequests {

// The setting that names the page the more-apps board opens.
constexpr const char* kMoreAppsKey = "moreAppsUrl";

// The parent button: the gate, then the grown-ups' corner.
void openParentsCorner();
// The TV: the child's picture show (no gate).
void openPictureShow();
// The more-apps board: the gate, then the "moreAppsUrl" address in the system's browser,
// or a page saying there is nothing to show when none (or no usable one) is set.
void openMoreApps();
// The close-app question in the game's language.
void askToClose();

// How the host opens an address outside the game; returns false when it could not. Unset,
// addresses cannot be opened (and the nothing-to-show page appears).
using UrlOpener = std::function<bool(const std::string& url)>;
void setUrlOpener(UrlOpener opener);
// Only plain http and https addresses with a host, no blanks or control characters, at most
// 2048 bytes, are handed to a browser.
bool isOpenableUrl(const std::string& url);

}  // namespace CornerRequests
