#include "runner/Runner.h"

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Window.h"
#include "app/AppDelegate.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Random.h"
#include "bridge/NativeEntries.h"
#include "corner/CornerRequests.h"
#include "corner/CornerSound.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "net/HttpClient.h"
#include "render/SceneCapture.h"
#include "resource/FileSystem.h"
#include "runner/Application.h"
#include "runner/DesktopHost.h"
#include "runner/Dump.h"
#include "runner/Engine.h"
#include "runner/Frames.h"
#include "runner/Runtime.h"
#include "runner/Script.h"
#include "runner/Trace.h"
#include "storage/Settings.h"

#ifndef FW_DEFAULT_RESOURCES
#define FW_DEFAULT_RESOURCES "Resources"
#endif
#ifndef FW_BUILD_DIR
#define FW_BUILD_DIR ""
#endif
#ifndef FW_INSTALLED_RESOURCES
#define FW_INSTALLED_RESOURCES "../share/games/fennerwick"
#endif

namespace {

constexpr float kFrame = 1.0f / 60;
// How long a headless frame waits for a request in flight before giving up on it.
constexpr double kNetworkWaitSeconds = 60;

// The resource root when no flag names one: "Resources" beside the program (a build tree),
// then the installed layout relative to the program (so an unpacked package works from any
// root), then the build's own content folder, which only the program the build made may use:
// an installed copy never reads a developer's tree. Empty when none exists.
std::string defaultResources(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  const auto folder = exe.parent_path();
  for (const auto& candidate : {folder / "Resources", folder / FW_INSTALLED_RESOURCES}) {
    if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  const fs::path buildDir = FW_BUILD_DIR;
  if (!buildDir.empty() && fs::equivalent(folder, buildDir, ec) &&
      fs::is_directory(FW_DEFAULT_RESOURCES, ec))
    return FW_DEFAULT_RESOURCES;
  return {};
}

std::string resolveOutput(const RunnerOptions& o, const std::string& file) {
  if (o.output.empty() || file.empty() || file.front() == '/') return file;
  return o.output + "/" + file;
}

// One headless run of a script on virtual time.
// With a window, the same commands play on the window's frames.
class ScriptSession {
 public:
  ScriptSession(const RunnerOptions& options, DesktopHost& host, DesktopWindow* window)
      : options_(options), host_(host), window_(window) {}

  void frame() {
    if (window_) {
      if (!window_->runFrame(kFrame)) kiln::Engine::instance().end();
      return;
    }
    host_.beforeFrame();
    kiln::Engine::instance().step(kFrame);
    // A request in flight holds the frame, so network latency takes no virtual time.
    kiln::HttpClient::instance().waitForInFlight(kNetworkWaitSeconds);
  }
  void frames(long n) {
    for (long i = 0; i < n && !kiln::Engine::instance().hasEnded(); ++i) frame();
  }

  // Returns an exit status when the run must stop, or -1 to go on.
  int run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    auto& touches = kiln::Engine::instance().touchDispatcher();
    switch (c.kind) {
      case Kind::Wait:
        frames(std::lround(c.seconds * 60));
        break;
      case Kind::Frames:
        frames(c.count);
        break;
      case Kind::Tap:
        touches.touchBegan(0, {c.x1, c.y1});
        frame();
        touches.touchEnded(0, {c.x1, c.y1});
        frame();
        break;
      case Kind::Down:
        touches.touchBegan(static_cast<int>(c.count), {c.x1, c.y1});
        frame();
        break;
      case Kind::Move:
        touches.touchMoved(static_cast<int>(c.count), {c.x1, c.y1});
        frame();
        break;
      case Kind::Up:
        touches.touchEnded(static_cast<int>(c.count), {c.x1, c.y1});
        frame();
        break;
      case Kind::Cancel:
        touches.touchCancelled(static_cast<int>(c.count), {c.x1, c.y1});
        frame();
        break;
      case Kind::Drag: {
        long n = std::max(1L, std::lround(c.seconds * 60));
        touches.touchBegan(0, {c.x1, c.y1});
        frame();
        for (long i = 1; i <= n; ++i) {
          float f = static_cast<float>(i) / static_cast<float>(n);
          touches.touchMoved(0, {c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f});
          frame();
        }
        touches.touchEnded(0, {c.x2, c.y2});
        frame();
        break;
      }
      case Kind::Key:
        if (c.word == "back")
          kiln::Engine::instance().keyDispatcher().keyBack();
        else
          kiln::Engine::instance().keyDispatcher().keyMenu();
        break;
      case Kind::Host:
        hostCall(c);
        break;
      case Kind::Background:
        kiln::Application::enterBackground();
        break;
      case Kind::Foreground:
        kiln::Application::enterForeground();
        break;
      case Kind::Network:
        host_.setNetwork(c.word == "on");
        break;
      case Kind::ContextLost: {
        kiln::Size size = kiln::Engine::instance().frameSize();
        kiln::Application::surfaceReady(static_cast<int>(size.width), static_cast<int>(size.height),
                                        [] { return std::make_unique<AppDelegate>(); });
        break;
      }
      case Kind::Screenshot: {
        std::string path = resolveOutput(options_, c.word);
        std::string error;
        const kiln::PngCompression compression = options_.pngCompression;
        if (!(window_ ? window_->saveScreenshot(path, compression)
                      : frameToPng(path, error, compression))) {
          std::fprintf(stderr, "fennerwick: line %d: %s\n", c.line, error.c_str());
          return 1;
        }
        break;
      }
      case Kind::Dump: {
        std::string path = resolveOutput(options_, c.word);
        std::string error;
        if (!dumpRunningScene(path, error)) {
          std::fprintf(stderr, "fennerwick: line %d: %s\n", c.line, error.c_str());
          return 1;
        }
        break;
      }
    }
    return -1;
  }

 private:
  void hostCall(const ScriptCommand& c) {
    if (c.word == "playMovieEnd")
      native_entries::playMovieEnd();
    else if (c.word == "closeApp")
      native_entries::closeApp();
    else if (c.word == "cancelCloseApp")
      native_entries::cancelCloseApp();
    else if (c.word == "openLevel")
      native_entries::openLevel(static_cast<int>(c.count));
    else if (c.word == "toStarGame")
      native_entries::toStarGame();
  }

  const RunnerOptions& options_;
  DesktopHost& host_;
  DesktopWindow* window_;
};

// Once the game has ended the rest of the script is skipped; a screenshot or dump among it
// that was asked for and will not be written is worth a line.
void warnUnwrittenFiles(const std::vector<ScriptCommand>& script, std::size_t next) {
  using Kind = ScriptCommand::Kind;
  const ScriptCommand* first = nullptr;
  int more = 0;
  for (std::size_t i = next; i < script.size(); ++i) {
    if (script[i].kind != Kind::Screenshot && script[i].kind != Kind::Dump) continue;
    if (first)
      ++more;
    else
      first = &script[i];
  }
  if (!first) return;
  std::string others = more ? kiln::format(" and %d more file%s", more, more > 1 ? "s" : "") : "";
  std::fprintf(stderr, "fennerwick: warning: the game ended before line %d: \"%s\"%s not written\n",
               first->line, first->word.c_str(), others.c_str());
}

int runScript(const RunnerOptions& options, DesktopHost& host, DesktopWindow* window,
              const std::vector<ScriptCommand>& script) {
  ScriptSession session(options, host, window);
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (kiln::Engine::instance().hasEnded()) {
      warnUnwrittenFiles(script, i);
      break;
    }
    int result = session.run(script[i]);
    if (result >= 0) return result;
  }
  return 0;
}

// The longest line a driver may write on standard input; a longer one is a broken driver.
constexpr std::size_t kLongestStreamedLine = 4096;

// One line of standard input without its end of line, at most kLongestStreamedLine bytes
// (`tooLong` is set and the rest of the line is skipped past that). False at the end of input.
bool readInputLine(std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  int ch = 0;
  while ((ch = std::getchar()) != EOF && ch != '\n') {
    if (line.size() < kLongestStreamedLine)
      line.push_back(static_cast<char>(ch));
    else
      tooLong = true;
  }
  return ch != EOF || !line.empty() || tooLong;
}

// `--script -`: each line of standard input runs as soon as it has been read, and "ok N" (N
// its line number, counted from 1, blank and comment lines included) goes to standard output
// once it is done. A driver can so read a dump the game has just written and choose what to
// send next, in one run. A malformed line stops the run there with status 2; the end of
// input ends the run like the end of a script, and so does the game ending (the line that
// ended it is the last one read).
int runStreamedScript(const RunnerOptions& options, DesktopHost& host, DesktopWindow* window) {
  ScriptSession session(options, host, window);
  std::string line;
  bool tooLong = false;
  for (int number = 1; readInputLine(line, tooLong); ++number) {
    std::optional<ScriptCommand> command;
    std::string error;
    if (tooLong) {
      error = kiln::format("standard input:%d: a line is at most %zu characters", number,
                           kLongestStreamedLine);
    }
    if (tooLong || !parseScriptLine(line, number, "standard input", command, error)) {
      std::fprintf(stderr, "fennerwick: %s\n", error.c_str());
      return 2;
    }
    if (command) {
      int result = session.run(*command);
      if (result >= 0) return result;
    }
    std::printf("ok %d\n", number);
    std::fflush(stdout);
    // Nothing more can happen in an ended game; waiting for more input would only keep a
    // driver that has more to send from seeing that the game is over.
    if (kiln::Engine::instance().hasEnded()) break;
  }
  return 0;
}

bool askYesNo(const std::string& question) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  SDL_MessageBoxData box{
      SDL_MESSAGEBOX_INFORMATION, nullptr, "Fennerwick", question.c_str(), 2, buttons, nullptr};
  int answer = 0;
  if (SDL_ShowMessageBox(&box, &answer) != 0) return false;
  return answer == 1;
}

// Keeps the engine's log off standard error while it lives.
class QuietLog {
 public:
  explicit QuietLog(bool quiet) : quiet_(quiet) {
    if (quiet_) kiln::setLogToStandardError(false);
  }
  ~QuietLog() {
    if (quiet_) kiln::setLogToStandardError(true);
  }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  bool quiet_;
};

}  // namespace

int runGame(const RunnerOptions& options, const char* argv0) {
  // Read the script before anything starts, so bad input changes nothing.
  std::vector<ScriptCommand> script;
  const bool streamed = options.script == "-";
  if (!options.script.empty() && !streamed) {
    auto text = kiln::FileSystem::readPath(options.script);
    if (!text) {
      std::fprintf(stderr, "fennerwick: cannot read the script \"%s\"\n", options.script.c_str());
      return 2;
    }
    std::string error;
    auto parsed = parseScript(std::string(text->begin(), text->end()), options.script, error);
    if (!parsed) {
      std::fprintf(stderr, "fennerwick: %s\n", error.c_str());
      return 2;
    }
    script = std::move(*parsed);
  }
  bool headless = options.headless || !hasDisplay();
  // A headless terminal carries what was asked for and the runner's own errors; the engine's
  // log still reaches the trace and the other listeners. A window keeps it on standard error.
  QuietLog quiet(headless && !options.log);
  if (!options.output.empty() && !kiln::FileSystem::createFolder(options.output)) {
    std::fprintf(stderr, "fennerwick: cannot create the output folder \"%s\"\n",
                 options.output.c_str());
    return 1;
  }

  std::string resources = options.resources.empty() ? defaultResources(argv0) : options.resources;
  if (resources.empty()) {
    std::fprintf(stderr,
                 "fennerwick: no resources beside the program nor in \"%s\" beside it; "
                 "name them with --resources DIR\n",
                 FW_INSTALLED_RESOURCES);
    return 1;
  }
  kiln::RuntimeConfig config = AppDelegate::runtimeConfig();
  config.resourceRoot = resources;
  config.writableFolder = options.writable;
  kiln::Runtime::start(std::move(config));
  kiln::FileSystem& fs = kiln::FileSystem::instance();
  if (!kiln::FileSystem::createFolder(fs.writableFolder()) ||
      ::access(fs.writableFolder().c_str(), W_OK) != 0) {
    std::fprintf(stderr, "fennerwick: the writable folder \"%s\" cannot be written\n",
                 fs.writableFolder().c_str());
    kiln::Runtime::stop();
    return 1;
  }
  if (options.seed) kiln::seedAllRandom(*options.seed);
  if (options.clock) kiln::setDeviceClock(*options.clock);
  if (options.language) {
    kiln::Settings::instance().setInteger("gameLanguage", *options.language);
    kiln::Settings::instance().flush();
  }
  if (options.firstLanguage && options.secondLanguage) {
    GameLanguage::setLanguages(*options.firstLanguage, *options.secondLanguage);
  }
  if (!options.recommendUrl.empty()) {
    kiln::Settings::instance().setString("recommendServerUrl", options.recommendUrl);
  }
  if (!options.moreAppsUrl.empty()) {
    kiln::Settings::instance().setString(CornerRequests::kMoreAppsKey, options.moreAppsUrl);
  }

  Trace trace;
  if (!options.trace.empty()) {
    std::string error;
    if (!trace.open(options.trace, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      kiln::Runtime::stop();
      return 1;
    }
  }

  DesktopHost::Config hostConfig;
  hostConfig.holdIntro = options.holdIntro;
  hostConfig.network = options.network;
  hostConfig.exitPage = options.exitDialog;
  DesktopHost host(hostConfig);
  setHostChannel(&host);

  int status = 0;
  if (headless) {
    kiln::setSceneCapturer([] { return frameImage(); });
    CornerRequests::setUrlOpener([](const std::string& url) {
      kiln::log("desktop host: headless, no browser is started for %s", url.c_str());
      return true;
    });
    kiln::Application::surfaceReady(options.width, options.height,
                                    [] { return std::make_unique<AppDelegate>(); });
    status = streamed ? runStreamedScript(options, host, nullptr)
                      : runScript(options, host, nullptr, script);
  } else {
    auto window = DesktopWindow::open(options.width, options.height);
    if (!window) {
      std::fprintf(stderr, "fennerwick: cannot open a window; use --headless\n");
      kiln::Runtime::stop();
      setHostChannel(nullptr);
      return 1;
    }
    kiln::AudioEngine::instance().openDevice();
    host.setWindowed(askYesNo, 1.0);
    int hostHook = window->addFrameCallback([&host](float) { host.beforeFrame(); });
    DesktopWindow* shown = window.get();
    kiln::setSceneCapturer([shown] { return shown->capture(); });
    CornerRequests::setUrlOpener(DesktopHost::openInBrowser);
    window->setMuteKeyAction([] {
      CornerSound::toggleMute();
      kiln::log("desktop window: sound %s", CornerSound::isMuted() ? "muted" : "on");
    });
    // The drawable may have more pixels than the window has points (high-density screens).
    kiln::Application::surfaceReady(window->pixelWidth(), window->pixelHeight(),
                                    [] { return std::make_unique<AppDelegate>(); });
    if (streamed)
      status = runStreamedScript(options, host, window.get());
    else if (!script.empty())
      status = runScript(options, host, window.get(), script);
    else
      window->runLoop();
    window->removeFrameCallback(hostHook);
    kiln::setSceneCapturer(nullptr);
  }
  kiln::setSceneCapturer(nullptr);
  CornerRequests::setUrlOpener(nullptr);
  releaseFrameResources();
  // The last scene says goodbye to the host (analytics) while it is destroyed.
  kiln::Runtime::stop();
  setHostChannel(nullptr);
  return status;
}
