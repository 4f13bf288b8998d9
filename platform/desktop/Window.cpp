/*
 * Opens an SDL window with a GL ES 2 context and drives the engine from it. Each pass of the loop
 * drains the SDL events, runs the frame callbacks, steps the engine and swaps the buffers, then
 * sleeps until the next frame is due. The left mouse button becomes a single touch, converted from
 * window units to drawable pixels to design points. The engine borrows the renderer that the
 * window owns, so the window must take it back before destroying it, and GL objects must go before
 * their context.
 */
#include "Window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "base/Log.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "render/GlRenderTarget.h"
#include "render/GlRenderer.h"
#include "render/Image.h"
#include "render/Screenshot.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"

namespace {

constexpr float kFallbackDpi = 160;
// A frame that took longer than this (a debugger stop, a suspended laptop) advances the
// game by this much only, so actions and timers do not leap.
constexpr float kLongestStep = 0.25f;
// One id is enough, because mouseTouching_ lets only one mouse touch exist at a time.
constexpr int kMouseTouch = 0;

kiln::Engine& engine() {
  return kiln::Engine::instance();
}

}  // namespace

// Gives null after one log line when the size is refused or when video, the window or the context
// cannot be had.
std::unique_ptr<DesktopWindow> DesktopWindow::open(int width, int height,
                                                   const std::string& title) {
  if (width <= 0 || height <= 0) {
    kiln::log("desktop window: refused size %dx%d", width, height);
    return nullptr;
  }
  // GL ES through EGL, so the context matches the GLES2 library the renderer calls.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    kiln::log("desktop window: SDL video cannot start: %s", SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  // From here on an early return runs the destructor, which releases whatever exists by then and
  // stops the video subsystem started above.
  std::unique_ptr<DesktopWindow> self(new DesktopWindow());
  self->window_ = SDL_CreateWindow(
      title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!self->window_) {
    kiln::log("desktop window: no window: %s", SDL_GetError());
    return nullptr;
  }
  self->glContext_ = SDL_GL_CreateContext(self->window_);
  if (!self->glContext_) {
    kiln::log("desktop window: no GL ES 2 context: %s", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(self->window_, self->glContext_);
  // Vertical sync where the display has it; the frame loop paces itself either way.
  SDL_GL_SetSwapInterval(1);

  float dpi = 0;
  int display = SDL_GetWindowDisplayIndex(self->window_);
  // The negated comparison also catches a NaN, which dpi <= 0 would let through.
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) {
    dpi = kFallbackDpi;
  }
  engine().setDisplayDpi(dpi);

  // Made only once the context is current. The engine learns the frame size before it gets the
  // renderer.
  self->renderer_ = std::make_unique<kiln::GlRenderer>();
  self->updateFrameSize();
  engine().setFrameRenderer(self->renderer_.get());
  return self;
}

DesktopWindow::~DesktopWindow() {
  // The engine may have been given another renderer since, and that one must stay.
  if (kiln::Engine::exists() && renderer_ && engine().frameRenderer() == renderer_.get()) {
    engine().setFrameRenderer(nullptr);
  }
  if (glContext_) {
    // The renderer deletes its GL objects in the context that made them.
    if (SDL_GL_MakeCurrent(window_, glContext_) == 0) {
      renderer_.reset();
    } else if (renderer_) {
      // With no current context there is nothing its GL deletions could act on, so the renderer is
      // told of the loss before it is destroyed below.
      renderer_->contextLost();
    }
    SDL_GL_DeleteContext(glContext_);
  }
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  // SDL counts the starts of a subsystem, so this undoes only the one made in open().
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Takes the size in drawable pixels, not window units; windowPointToDesign scales by the same
// stored numbers.
void DesktopWindow::updateFrameSize() {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width <= 0 || height <= 0) return;  // minimised: keep the last size
  pixelWidth_ = width;
  pixelHeight_ = height;
  engine().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
}

kiln::Vec2 DesktopWindow::windowPointToDesign(int x, int y) const {
  // Window coordinates and drawable pixels differ on high-density screens.
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  // With a window 800 units wide and 1600 pixels across, x = 100 gives 100 * 1600 / 800 = 200. The
  // cast comes first, so the division keeps its fraction, and an empty window gives 0 instead of
  // dividing by zero.
  float px = windowWidth > 0 ? static_cast<float>(x) * pixelWidth_ / windowWidth : 0;
  float py = windowHeight > 0 ? static_cast<float>(y) * pixelHeight_ / windowHeight : 0;
  return engine().windowToDesign({px, py});
}

void DesktopWindow::runLoop() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto deadline = last;
  // No time has been measured before the first frame, so it advances by one nominal interval.
  float dt = static_cast<float>(engine().frameInterval());
  while (runFrame(dt)) {
    auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(engine().frameInterval()));
    // Deadlines advance by whole intervals, so small oversleeps do not add up. At 16.7 ms, a first
    // frame of 20 ms is 3.3 ms late and the next one makes up for it; one of 40 ms is 23.3 ms
    // late, more than an interval, and the count restarts.
    deadline += interval;
    auto now = Clock::now();
    if (now < deadline) {
      std::this_thread::sleep_until(deadline);
    } else if (now - deadline > interval) {
      deadline = now;  // fell behind: start counting again instead of racing to catch up
    }
    // Read again after the sleep, so that dt covers the whole time from one frame to the next,
    // waiting included.
    now = Clock::now();
    dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestStep);
    last = now;
  }
}

// Returns false once the window is closing or the engine has ended. This is asked before drawing,
// as an event may have closed the window, and again at the end, as a callback or the step may have
// done so.
bool DesktopWindow::runFrame(float dt) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (eventFilter_ && eventFilter_(event)) continue;
    handleEvent(event);
  }
  if (closing_ || engine().hasEnded()) return false;
  SDL_GL_MakeCurrent(window_, glContext_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Callbacks may remove themselves or others while they run.
  auto callbacks = frameCallbacks_;
  for (auto& [id, callback] : callbacks) {
    // The copy keeps a callback's function alive even if it removes itself. Looking the id up in
    // the live map skips one removed earlier in this frame; one added now first runs in the next
    // frame.
    if (frameCallbacks_.count(id)) callback(dt);
  }
  engine().step(dt);
  SDL_GL_SwapWindow(window_);
  return !closing_ && !engine().hasEnded();
}

int DesktopWindow::addFrameCallback(std::function<void(float dt)> callback) {
  // Ids are not reused after a removal, so an id left in runFrame's copy cannot match a newer
  // callback.
  int id = nextCallbackId_++;
  frameCallbacks_[id] = std::move(callback);
  return id;
}

void DesktopWindow::removeFrameCallback(int id) {
  frameCallbacks_.erase(id);
}

void DesktopWindow::setEventFilter(std::function<bool(const SDL_Event&)> filter) {
  eventFilter_ = std::move(filter);
}

void DesktopWindow::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      close();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != SDL_GetWindowID(window_)) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          close();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateFrameSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The button may be released while another window has the focus, so the touch is not
          // left waiting for that release.
          cancelMouseTouch();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) mouseDown(event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.state & SDL_BUTTON_LMASK) mouseMoved(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) mouseUp(event.button.x, event.button.y);
      break;
    case SDL_KEYDOWN:
      // A held key acts once, not at the rate of the keyboard's repeat.
      if (event.key.repeat) break;
      switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
          engine().keyDispatcher().keyBack();
          break;
        case SDLK_MENU:
          engine().keyDispatcher().keyMenu();
          break;
        case SDLK_F12:
          saveScreenshot();
          break;
        case SDLK_m:
          if (muteKey_) muteKey_();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void DesktopWindow::mouseDown(int x, int y) {
  if (mouseTouching_) return;
  mouseTouching_ = true;
  // Keep receiving the mouse while it is held outside the window, as a finger slides off.
  SDL_CaptureMouse(SDL_TRUE);
  lastTouchPoint_ = windowPointToDesign(x, y);
  engine().touchDispatcher().touchBegan(kMouseTouch, lastTouchPoint_);
}

void DesktopWindow::mouseMoved(int x, int y) {
  // After a cancel the button may still be down; its motion is ignored until a new press.
  if (!mouseTouching_) return;
  lastTouchPoint_ = windowPointToDesign(x, y);
  engine().touchDispatcher().touchMoved(kMouseTouch, lastTouchPoint_);
}

void DesktopWindow::mouseUp(int x, int y) {
  if (!mouseTouching_) return;
  // Cleared before the dispatch, so a touch handler that closes the window does not also get a
  // cancel for the touch that is ending.
  mouseTouching_ = false;
  SDL_CaptureMouse(SDL_FALSE);
  lastTouchPoint_ = windowPointToDesign(x, y);
  engine().touchDispatcher().touchEnded(kMouseTouch, lastTouchPoint_);
}

void DesktopWindow::cancelMouseTouch() {
  if (!mouseTouching_) return;
  mouseTouching_ = false;
  SDL_CaptureMouse(SDL_FALSE);
  // A cancel comes with no mouse position, so the last one sent is used again.
  engine().touchDispatcher().touchCancelled(kMouseTouch, lastTouchPoint_);
}

void DesktopWindow::close() {
  if (closing_) return;
  // Set first, so a handler of the cancelled touch that calls close() again returns at once. The
  // touch is cancelled before the engine is told to end.
  closing_ = true;
  cancelMouseTouch();
  engine().end();
}

// Draws the running scene anew instead of reading what is on screen, so it needs a scene and the
// window's context, and gives nothing without them.
std::optional<kiln::Image> DesktopWindow::capture() {
  if (!engine().runningScene()) {
    kiln::log("desktop window: screenshot: no scene is running");
    return std::nullopt;
  }
  if (SDL_GL_MakeCurrent(window_, glContext_) != 0) {
    kiln::log("desktop window: screenshot: GL context lost: %s", SDL_GetError());
    return std::nullopt;
  }
  // Drawn into the back buffer and read from there; the next frame draws over it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return kiln::captureFrame(*renderer_, engine().runningScene(), engine().frameView());
}

bool DesktopWindow::saveScreenshot(const std::string& path, kiln::PngCompression compression) {
  std::optional<kiln::Image> captured = capture();
  if (!captured) return false;
  kiln::Image& frame = *captured;
  return kiln::writePng(path, frame.width, frame.height, frame.pixels.data(),
                        kiln::AlphaKind::Premultiplied, kiln::RowOrder::TopFirst, compression);
}

std::string DesktopWindow::saveScreenshot() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string folder = kiln::FileSystem::instance().writableFolder();
  kiln::FileSystem::createFolder(folder);
  // The counter keeps two pictures taken within the same second apart. Nothing is put between
  // folder and name, so the folder must end with a separator.
  std::string path =
      kiln::format("%sscreenshot-%s-%d.png", folder.c_str(), stamp, ++screenshotCount_);
  if (!saveScreenshot(path)) return "";
  kiln::log("desktop window: screenshot saved to %s", path.c_str());
  return path;
}
