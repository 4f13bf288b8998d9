// The desktop window, on SDL's off-screen video driver (a GL ES context through EGL with no
// display) and, where Xvfb is installed, as a real X11 window on a virtual screen.

#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Window.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "render/GlRenderer.h"
#include "render/Image.h"
#include "render/OffscreenContext.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp below so that Xvfb
// inherits the test's environment.
extern char** environ;

// SDL's X11 video starts D-Bus (input methods, the screen saver) and D-Bus keeps a buffer for
// the life of the process; leak checking in sanitizer builds ignores that one library.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace {

using kiln::Engine;

// Writes each touch as one line of phase, id and position, so a whole gesture can be compared with
// a list of strings.
struct TouchRecorder : kiln::TouchHandler {
  std::vector<std::string> events;
  // record returns nothing, so the comma operator is what supplies the true.
  bool touchBegan(kiln::Touch* t) override { return record("began", t), true; }
  void touchMoved(kiln::Touch* t) override { record("moved", t); }
  void touchEnded(kiln::Touch* t) override { record("ended", t); }
  void touchCancelled(kiln::Touch* t) override { record("cancelled", t); }
  void record(const char* what, kiln::Touch* t) {
    // %g drops trailing zeros, so 640.0 is written as "640", the form the expected strings use.
    events.push_back(kiln::format("%s %d %g %g", what, t->id, t->location.x, t->location.y));
  }
};

struct KeyRecorder : kiln::KeyHandler {
  int back = 0, menu = 0;
  void keyBackClicked() override { ++back; }
  void keyMenuClicked() override { ++menu; }
};

// Builds an event that the tests pass straight to handleEvent, bypassing SDL's queue. Position is
// in window units with y downwards, and the window id names the window it belongs to.
SDL_Event mouseButton(Uint32 type, Uint32 window, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(Uint32 window, int x, int y, Uint32 buttons) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  // A mask of the buttons held during the motion; zero means the mouse is hovering.
  e.motion.state = buttons;
  return e;
}

// Unlike the mouse helpers this sets no window id. The repeat flag marks the events a held key
// goes on sending.
SDL_Event keyDown(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event windowEvent(Uint32 window, Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = which;
  return e;
}

// A red lower-left quarter of the design area on black: shows the exact fit in any window.
kiln::Scene* quarterScene() {
  kiln::Scene* scene = kiln::Scene::create();
  // Half of each side of the 1280 by 768 design area, so the red edge falls at half the window's
  // width and height whatever its shape.
  scene->addChild(kiln::ColorLayer::create({255, 0, 0, 255}, 640, 384));
  return scene;
}

kiln::Color4 pixelOf(const kiln::Image& image, int x, int y) {
  // Rows run from the top, with four bytes to a pixel: in a 640 wide image (2, 1) starts at byte
  // (640 + 2) * 4 = 2568. The cast makes the product a size_t. The caller keeps x and y inside the
  // image.
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Engine, file system, log and environment belong to the whole process, so what SetUp changes
// there TearDown has to put back, or it would carry over into the next test.
class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GoogleTest still calls TearDown after a skip, and folder_ is then empty, which is how
    // TearDown knows that the writable folder was not changed.
    if (!kiln::OffscreenContext::available()) {
      GTEST_SKIP() << "no EGL display can be opened on this machine: the window is not tested";
    }
    kiln::setLogToStandardError(false);
    kiln::Runtime::restart();
    // The process id keeps test processes running side by side apart. Removing the folder first
    // clears what an earlier process with the same id may have left.
    folder_ = std::filesystem::temp_directory_path() /
              ("fennerwick-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previousWritable_ = kiln::FileSystem::instance().writableFolder();
    kiln::FileSystem::instance().setWritableFolder(folder_.string());
    // Copied, because a later setenv can invalidate the pointer from getenv. The optional keeps an
    // unset DISPLAY distinct from an empty one.
    if (const char* display = std::getenv("DISPLAY")) previousDisplay_ = display;
    // SDL picks its video driver when video starts, so this has to be set before a test opens a
    // window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }

  void TearDown() override {
    // The window goes first, while the runtime and environment it was opened under are still in
    // place.
    window_.reset();
    unsetenv("SDL_VIDEODRIVER");
    if (previousDisplay_) {
      setenv("DISPLAY", previousDisplay_->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
    if (!folder_.empty()) {
      kiln::FileSystem::instance().setWritableFolder(previousWritable_);
      std::filesystem::remove_all(folder_);
    }
    kiln::Runtime::restart();
    // Drained after the restart, so objects released into the pool during it are freed as well.
    kiln::AutoreleasePool::current().drain();
    kiln::setLogToStandardError(true);
  }

  // Held by the fixture so that TearDown closes the window even when a failed ASSERT leaves the
  // test early.
  std::unique_ptr<DesktopWindow> window_;
  std::filesystem::path folder_;
  std::string previousWritable_;
  std::optional<std::string> previousDisplay_;
};

TEST_F(DesktopWindowTest, OpensAtTheGivenSizeAndDrawsTheDesignAreaStretched) {
  // Halves the design width but quarters its height, so a fit that kept the proportions would put
  // the red area elsewhere.
  window_ = DesktopWindow::open(640, 192);
  ASSERT_NE(window_, nullptr);
  Engine& engine = Engine::instance();
  EXPECT_EQ(engine.frameSize(), kiln::Size(640, 192));
  EXPECT_EQ(engine.frameRenderer(), static_cast<kiln::FrameRenderer*>(&window_->renderer()));
  EXPECT_GT(engine.displayDpi(), 0);
  engine.runWithScene(quarterScene());
  ASSERT_TRUE(window_->runFrame(1 / 60.0f));
  EXPECT_EQ(engine.frameCount(), 1u);

  std::string path = (folder_ / "shot.png").string();
  ASSERT_TRUE(window_->saveScreenshot(path));
  auto bytes = kiln::FileSystem::instance().readFile(path);
  ASSERT_TRUE(bytes.has_value());
  auto image = kiln::decodeImage(*bytes, kiln::AlphaKind::Straight);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 640);
  ASSERT_EQ(image->height, 192);
  // Red fills columns 0 to 319 and rows 96 to 191. The three pixels sit right at its edges: the
  // last red column, the first black one, and the last black row above.
  EXPECT_EQ(pixelOf(*image, 319, 191), (kiln::Color4{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(*image, 320, 191), (kiln::Color4{0, 0, 0, 255}));
  EXPECT_EQ(pixelOf(*image, 0, 95), (kiln::Color4{0, 0, 0, 255}));

  // Closing hands the engine's drawing back.
  window_.reset();
  EXPECT_EQ(engine.frameRenderer(), nullptr);
}

TEST_F(DesktopWindowTest, TheMouseIsTouchZeroInDesignCoordinates) {
  window_ = DesktopWindow::open(640, 384);
  ASSERT_NE(window_, nullptr);
  TouchRecorder touches;
  Engine::instance().touchDispatcher().addHandler(&touches, 0, false);
  Uint32 id = SDL_GetWindowID(window_->sdlWindow());

  window_->handleEvent(mouseMotion(id, 10, 10, 0));  // hovering is no touch
  // Window (320, 96) becomes x = 320 * 2 = 640 and y = 768 - 96 * 2 = 576 in design units.
  window_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, id, 320, 96));
  window_->handleEvent(mouseMotion(id, 330, 100, SDL_BUTTON_LMASK));
  // A right press while the left button is held adds no touch and does not disturb the one in
  // progress.
  window_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, id, 5, 5, SDL_BUTTON_RIGHT));
  window_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, id, 340, 384));
  window_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, id, 340, 384));  // no touch to end
  // A press that loses the window's focus is cancelled where it last was.
  window_->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, id, 0, 0));
  window_->handleEvent(windowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
  // The touch was already cancelled when focus was lost, so this late release must not report a
  // second end.
  window_->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, id, 0, 0));

  // The window is half the design size: one window unit is two design units, y flipped.
  const std::vector<std::string> expected = {"began 0 640 576", "moved 0 660 568", "ended 0 680 0",
                                             "began 0 0 768", "cancelled 0 0 768"};
  EXPECT_EQ(touches.events, expected);
  // The recorder lives on this test's stack, so it has to leave the dispatcher before the test
  // returns.
  Engine::instance().touchDispatcher().removeHandler(&touches);
}

TEST_F(DesktopWindowTest, AResizedWindowStretchesTheDesignAreaToItsNewSize) {
  window_ = DesktopWindow::open(640, 384);
  ASSERT_NE(window_, nullptr);
  Engine& engine = Engine::instance();
  engine.runWithScene(quarterScene());
  SDL_SetWindowSize(window_->sdlWindow(), 1280, 192);
  ASSERT_TRUE(window_->runFrame(1 / 60.0f));  // the frame takes the size-changed event
  EXPECT_EQ(engine.frameSize(), kiln::Size(1280, 192));
  // Across, one window unit is now one design unit; down, it is four. The top right corner gives y
  // = 768, and the centre gives 768 - 96 * 4 = 384.
  EXPECT_EQ(window_->windowPointToDesign(1280, 0), kiln::Vec2(1280, 768));
  EXPECT_EQ(window_->windowPointToDesign(640, 96), kiln::Vec2(640, 384));
}

TEST_F(DesktopWindowTest, KeysAreTheBackAndMenuKeysAndF12SavesAScreenshot) {
  window_ = DesktopWindow::open(320, 192);
  ASSERT_NE(window_, nullptr);
  Engine::instance().runWithScene(quarterScene());
  KeyRecorder keys;
  Engine::instance().keyDispatcher().addHandler(&keys);
  std::vector<std::string> log;
  // The listener writes to the local log by reference, so it is removed before that goes out of
  // scope. The later check for a single line also shows that the other keys log nothing.
  int listener = kiln::addLogListener([&](const std::string& line) { log.push_back(line); });

  window_->handleEvent(keyDown(SDLK_ESCAPE));
  window_->handleEvent(keyDown(SDLK_BACKSPACE));
  window_->handleEvent(keyDown(SDLK_ESCAPE, /*repeat=*/true));  // a held key is one press
  window_->handleEvent(keyDown(SDLK_MENU));
  window_->handleEvent(keyDown(SDLK_a));
  // No frame has been run yet, and the saved image must still have the window's full size.
  window_->handleEvent(keyDown(SDLK_F12));
  kiln::removeLogListener(listener);
  Engine::instance().keyDispatcher().removeHandler(&keys);

  // Escape and Backspace each count once; the repeated Escape adds nothing.
  EXPECT_EQ(keys.back, 2);
  EXPECT_EQ(keys.menu, 1);
  std::vector<std::filesystem::path> shots;
  // The file's name is chosen by the window, so the test searches the folder, which SetUp left
  // empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    if (entry.path().extension() == ".png") shots.push_back(entry.path());
  }
  ASSERT_EQ(shots.size(), 1u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(shots[0].string()), std::string::npos) << log[0];
  auto bytes = kiln::FileSystem::instance().readFile(shots[0].string());
  ASSERT_TRUE(bytes.has_value());
  auto image = kiln::decodeImage(*bytes);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 192);
}

TEST_F(DesktopWindowTest, TheMKeyRunsTheHostsMuteActionOncePerPress) {
  window_ = DesktopWindow::open(320, 192);
  ASSERT_NE(window_, nullptr);
  window_->handleEvent(keyDown(SDLK_m));  // no action set: nothing happens
  int presses = 0;
  window_->setMuteKeyAction([&] { ++presses; });
  window_->handleEvent(keyDown(SDLK_m));
  window_->handleEvent(keyDown(SDLK_m, /*repeat=*/true));
  window_->handleEvent(keyDown(SDLK_n));
  window_->handleEvent(keyDown(SDLK_m));
  // M arrives four times: once before an action is set, once as a repeat and twice as a fresh
  // press, and just those two count.
  EXPECT_EQ(presses, 2);
}

TEST_F(DesktopWindowTest, FramesRunTheHostCallbacksAndClosingEndsTheEngine) {
  window_ = DesktopWindow::open(320, 192);
  ASSERT_NE(window_, nullptr);
  Engine& engine = Engine::instance();
  engine.runWithScene(quarterScene());
  std::vector<float> seen;
  // A starting value the engine's counter cannot have here, so the check for zero fails if the
  // callback never runs.
  std::uint64_t framesBeforeCallback = 99;
  int callback = window_->addFrameCallback([&](float dt) {
    seen.push_back(dt);
    framesBeforeCallback = engine.frameCount();
  });
  ASSERT_TRUE(window_->runFrame(0.02f));
  EXPECT_EQ(seen, std::vector<float>{0.02f});
  EXPECT_EQ(framesBeforeCallback, 0u) << "callbacks run before the engine steps";
  window_->removeFrameCallback(callback);
  ASSERT_TRUE(window_->runFrame(0.02f));
  EXPECT_EQ(seen.size(), 1u);

  // The loop stops at the close event it polls, and the engine ends with it.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Queued beforehand, because runLoop keeps this thread until it ends.
  SDL_PushEvent(&quit);
  window_->runLoop();
  EXPECT_TRUE(engine.hasEnded());
  EXPECT_TRUE(window_->isClosing());
  EXPECT_EQ(engine.runningScene(), nullptr);
  // Still the two frames run by hand, so the loop did not step the engine after taking the close
  // event.
  EXPECT_EQ(engine.frameCount(), 2u);
}

TEST_F(DesktopWindowTest, TheLoopStopsWhenTheGameEndsTheEngine) {
  window_ = DesktopWindow::open(320, 192);
  ASSERT_NE(window_, nullptr);
  Engine& engine = Engine::instance();
  engine.runWithScene(quarterScene());
  int frames = 0;
  window_->addFrameCallback([&](float) {
    // The engine is ended from inside a frame, and a count that stays at three shows that no
    // fourth was begun.
    if (++frames == 3) engine.end();
  });
  window_->runLoop();
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(engine.hasEnded());
}

// ---- a real X11 window on a virtual screen

// Starts Xvfb on a free display; stops it when destroyed.
class VirtualScreen {
 public:
  // A failure on the way leaves display_ empty, which the test takes as its cue to skip.
  VirtualScreen() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // The child inherits the pipe's write end under the same number. With -displayfd Xvfb picks a
    // free display itself and reports its number there.
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                     "0",    "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn.
    // The list has to end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Searches PATH and returns an error number instead of setting errno, so anything but zero is
    // a failure.
    int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      // After a failed spawn the pid is unspecified, and the destructor must not signal an
      // unrelated process.
      pid_ = 0;
      ::close(fds[0]);
      return;
    }
    // Xvfb writes the display number and a newline once it accepts connections, not always
    // in one write: ":0" came back as ":" when the newline arrived in a read of its own.
    std::string number;
    // Keeps the last byte read, so that a finished number can be told from an early end or one
    // that is too long. Since the parent closed its own write end, the read ends if Xvfb dies
    // instead of waiting for ever.
    char c = 0;
    while (number.size() < 16 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    // "99" followed by a newline becomes ":99"; without the newline the number may be cut short
    // and is not used.
    if (c == '\n' && !number.empty()) display_ = ":" + number;
  }
  ~VirtualScreen() {
    // kill with pid 0 would signal the test's own process group. Waiting afterwards keeps the
    // stopped server from staying behind as a zombie.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

TEST_F(DesktopWindowTest, ARealX11WindowDrawsThroughItsGlEsContext) {
  VirtualScreen screen;
  if (screen.display().empty()) GTEST_SKIP() << "Xvfb is not installed: no X11 window tested";
  // Replaces the off-screen driver chosen by SetUp; TearDown restores both variables.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", screen.display().c_str(), 1);
  // Declared after the screen, so the window closes before the screen goes away.
  std::unique_ptr<DesktopWindow> window = DesktopWindow::open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->pixelWidth(), DesktopWindow::kDefaultWidth);
  EXPECT_EQ(window->pixelHeight(), DesktopWindow::kDefaultHeight);
  Engine::instance().runWithScene(quarterScene());
  ASSERT_TRUE(window->runFrame(1 / 60.0f));
  std::string path = (folder_ / "x11.png").string();
  ASSERT_TRUE(window->saveScreenshot(path));
  window.reset();
  auto bytes = kiln::FileSystem::instance().readFile(path);
  ASSERT_TRUE(bytes.has_value());
  auto image = kiln::decodeImage(*bytes);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 1280);
  // Red ends at x 640, half the width, so the first point lies inside it near the bottom and the
  // second to its right.
  EXPECT_EQ(pixelOf(*image, 100, 700), (kiln::Color4{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(*image, 700, 100), (kiln::Color4{0, 0, 0, 255}));
}

}  // namespace
