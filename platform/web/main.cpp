// The browser build's entry: starts the engine's services for a web page and hands control to
// the page's animation frames. The page (page.js) reaches the game through the exported
// fw_* entries below.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "WebAudioBackend.h"
#include "WebHost.h"
#include "WebPage.h"
#include "app/AppDelegate.h"
#include "app/GameLanguage.h"
#include "app/SKLoading.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/RealText.h"
#include "net/HttpAddress.h"
#include "net/HttpClient.h"
#include "resource/ContentGate.h"
#include "resource/FileSystem.h"
#include "runner/Dump.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "runner/Trace.h"
#include "scene/Scene.h"
#include "storage/Settings.h"

namespace {

// The splash that stands in for the intro video.
constexpr double kIntroSeconds = 1.0;
constexpr const char* kResourceRoot = "/Resources";
constexpr const char* kWritableFolder = "/writable/";
// Written in the page's memory only (the browser test reads it).
constexpr const char* kTracePath = "/trace.jsonl";

// The site's settings (config.json beside index.html, read by page.js before the start):
// the recommendation server, and for tests a random seed, a device clock, the splash's length
// (introSeconds) and a page that starts held (hold).
// clang-format off
EM_JS(char*, fw_config_text, (const char* key), {
  const config = Module.fwConfig || {};
  const value = config[UTF8ToString(key)];
  if (value === undefined || value === null) return 0;
  const text = String(value);
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, fw_storage_sync, (), { Module.fwStorage.sync(); });
EM_JS(char*, fw_content_pending_names, (), {
  const text = Module.fwContent.pendingNames();
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, fw_content_prioritise, (const char* name),
      { Module.fwContent.prioritise(UTF8ToString(name)); });
EM_JS(void, fw_content_load_rest, (), { Module.fwContent.loadRest(); });
EM_JS(void, fw_content_show_progress, (int shown), { Module.fwContent.showProgress(!!shown); });
EM_JS(void, fw_page_needs_internet, (const char* language),
      { Module.fwPage.needsInternet(UTF8ToString(language)); });
EM_JS(void, fw_page_close_notice, (), { Module.fwPage.closeNotice(); });
// clang-format on

std::string configText(const char* key) {
  char* text = fw_config_text(key);
  if (!text) return {};
  std::string value(text);
  std::free(text);
  return value;
}

struct Services {
  std::unique_ptr<WebHost> host;
  std::unique_ptr<WebPage> page;
  Trace trace;
  std::uint64_t delivered = 0;  // HTTP completions delivered up to the last frame
  bool running = false;         // the game has started
};
Services* services = nullptr;

// The packs still on their way become pending content; a screen that waits for one shows
// the page's progress bar until it is there.
void startContent() {
  char* text = fw_content_pending_names();
  std::set<std::string> names;
  std::string all(text);
  std::free(text);
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    if (comma > start) names.insert(all.substr(start, comma - start));
    start = comma + 1;
  }
  kiln::ContentGate::instance().setPending(
      std::move(names), [](const std::string& name) { fw_content_prioritise(name.c_str()); });
  kiln::Engine::instance().addFrameStartHook([] {
    static bool shown = false;
    bool waiting = kiln::ContentGate::instance().isWaiting();
    if (waiting != shown) fw_content_show_progress(waiting);
    shown = waiting;
  });
  fw_content_load_rest();
}

// Players of other languages than English and Chinese need their language's pack from the
// first screen on: the game starts once it is in. A pack that cannot come (no network) drops
// the wait; the page asks again when the network is back (fw_network_back).
void runWhenLanguagesReady() {
  std::vector<std::string> languages;
  const std::string first = GameLanguage::firstLanguage(), second = GameLanguage::secondLanguage();
  if (first != "en") languages.push_back("locale-" + first);
  if (second != "zh") languages.push_back("locale-" + second);
  if (!languages.empty()) languages.push_back("locale-pairs");
  kiln::ContentGate::instance().whenReady(languages, [] {
    services->running = true;
    fw_content_show_progress(0);
    fw_page_close_notice();
    services->page->run();
  });
}

void applyConfig() {
  std::string seed = configText("seed");
  if (!seed.empty()) kiln::seedAllRandom(std::strtoull(seed.c_str(), nullptr, 10));
  std::string clock = configText("clock");
  if (!clock.empty()) kiln::setDeviceClock(std::strtod(clock.c_str(), nullptr));
  std::string server = configText("recommendServerUrl");
  if (!server.empty()) {
    std::string refusal = kiln::httpAddressRefusal(server);
    if (refusal.empty())
      kiln::Settings::instance().setString("recommendServerUrl", server);
    else
      kiln::log("web: config.json: recommendServerUrl refused: %s", refusal.c_str());
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void fw_touch(int phase, int id, float x, float y) {
  if (WebPage* page = WebPage::current()) {
    page->touch(static_cast<WebPage::TouchPhase>(phase & 3), id, x, y);
  }
}
EMSCRIPTEN_KEEPALIVE void fw_key_back() {
  if (WebPage* page = WebPage::current()) page->keyBack();
}
EMSCRIPTEN_KEEPALIVE void fw_visibility(int hidden) {
  if (WebPage* page = WebPage::current()) page->visibility(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void fw_resize(int width, int height) {
  if (WebPage* page = WebPage::current()) page->resized(width, height);
}
EMSCRIPTEN_KEEPALIVE void fw_context_lost() {
  if (WebPage* page = WebPage::current()) page->contextLost();
}
EMSCRIPTEN_KEEPALIVE void fw_context_restored() {
  if (WebPage* page = WebPage::current()) page->contextRestored();
}
EMSCRIPTEN_KEEPALIVE void fw_content_arrived(const char* name) {
  kiln::ContentGate::instance().arrived(name);
}
// The browser is online again: a start that could not have its language's pack asks again.
EMSCRIPTEN_KEEPALIVE void fw_network_back() {
  if (services && services->page && !services->running) runWhenLanguagesReady();
}
// The page cannot fetch a part now (no network). A screen that waited for it stays as it
// was, under a picture that says, in the game's language, that it needs the internet once.
EMSCRIPTEN_KEEPALIVE void fw_content_unavailable(const char* name) {
  if (!kiln::ContentGate::instance().unavailable(name)) return;
  kiln::log("web: content %s cannot be fetched now: it needs the internet once", name);
  const std::string language =
      GameLanguage::value() == 0 ? GameLanguage::secondLanguage() : GameLanguage::firstLanguage();
  fw_page_needs_internet(language.c_str());
}

// ---- the browser test's hook
EMSCRIPTEN_KEEPALIVE const char* fw_test_scene() {
  static std::string name;
  kiln::Scene* scene = kiln::Engine::exists() ? kiln::Engine::instance().runningScene() : nullptr;
  name = scene ? scene->firstLayerClassName() : "";
  return name.c_str();
}
EMSCRIPTEN_KEEPALIVE void fw_test_hold(int held) {
  if (WebPage* page = WebPage::current()) page->hold(held != 0);
}
EMSCRIPTEN_KEEPALIVE void fw_test_step(int frames) {
  if (WebPage* page = WebPage::current()) page->stepHeld(frames);
}
EMSCRIPTEN_KEEPALIVE double fw_test_frames() {
  return kiln::Engine::exists() ? static_cast<double>(kiln::Engine::instance().frameCount()) : 0;
}
EMSCRIPTEN_KEEPALIVE int fw_test_dump(const char* path) {
  std::string error;
  if (dumpRunningScene(path, error)) return 1;
  kiln::log("web: dump: %s", error.c_str());
  return 0;
}
EMSCRIPTEN_KEEPALIVE int fw_test_language() {
  return kiln::Settings::instance().getInteger("gameLanguage", 1);
}
// Reads and writes numbers through the text forms this build uses and checks them against
// the texts the standard form gives (the test passes them in); returns the mismatches.
EMSCRIPTEN_KEEPALIVE int fw_test_real_text(const double* values, const char* texts, int count) {
  int wrong = 0;
  const char* text = texts;
  for (int i = 0; i < count; ++i) {
    std::size_t length = std::strlen(text);
    char buffer[64];
    char* end = kiln::realToChars(buffer, buffer + sizeof buffer, values[i]);
    double back = 0;
    auto parsed = kiln::realFromChars(text, text + length, back);
    if (!end || std::string(buffer, end) != text || parsed.error != std::errc() ||
        back != values[i]) {
      kiln::log("web: number text %d: wrote \"%s\", expected \"%s\"", i,
                end ? std::string(buffer, end).c_str() : "", text);
      ++wrong;
    }
    text += length + 1;
  }
  return wrong;
}
// Switches to a scene as the chooser does (the benchmark visits every scene this way).
EMSCRIPTEN_KEEPALIVE void fw_test_open_scene(int value) {
  SKLoading::changeToNewScene(value);
}
EMSCRIPTEN_KEEPALIVE int fw_test_content_waiting() {
  return kiln::ContentGate::instance().isWaiting() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int fw_test_http_pending() {
  return static_cast<int>(kiln::HttpClient::instance().pendingCount());
}

}  // extern "C"

int main() {
  kiln::RuntimeConfig config = AppDelegate::runtimeConfig();
  config.resourceRoot = kResourceRoot;
  config.writableFolder = kWritableFolder;
  config.audio = std::make_unique<WebAudioBackend>();
  kiln::Runtime::start(std::move(config));
  kiln::FileSystem::createFolder(kiln::FileSystem::instance().writableFolder());
  applyConfig();

  services = new Services();
  std::string error;
  if (!services->trace.open(kTracePath, error)) kiln::log("web: %s", error.c_str());

  // The writable folder goes to IndexedDB after every settings flush and whenever a
  // download has been handed to the game (the icon cache).
  kiln::Settings::instance().addListener([](const kiln::SettingsEvent& event) {
    if (event.kind == kiln::SettingsEvent::Kind::Flush && event.succeeded) fw_storage_sync();
  });
  // The engine delivered this frame's completions just before.
  kiln::Engine::instance().addFrameStartHook([] {
    std::uint64_t delivered = kiln::HttpClient::instance().deliveredCount();
    if (delivered != services->delivered) fw_storage_sync();
    services->delivered = delivered;
  });

  std::string intro = configText("introSeconds");
  services->host = std::make_unique<WebHost>(intro.empty() ? kIntroSeconds
                                                           : std::strtod(intro.c_str(), nullptr));
  setHostChannel(services->host.get());
  services->page = WebPage::open(*services->host);
  if (!services->page) {
    kiln::log("web: this browser cannot draw the game (no WebGL)");
    return 1;
  }
  startContent();
  if (configText("hold") == "true") services->page->hold(true);
  fw_content_show_progress(1);
  runWhenLanguagesReady();
  // The page's frames go on after main returns.
  emscripten_exit_with_live_runtime();
  return 0;
}
