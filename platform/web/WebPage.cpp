#include "WebPage.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>

#include <algorithm>

#include "WebHost.h"
#include "app/AppDelegate.h"
#include "base/Log.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "net/HttpClient.h"
#include "render/GlRenderer.h"
#include "runner/Application.h"
#include "runner/Engine.h"

namespace {

// A sleeping tab or a long stall advances the game by this many frames at most.
constexpr int kMostStepsPerAnimationFrame = 4;

WebPage* currentPage = nullptr;

// clang-format off
EM_JS(void, fw_page_start, (), { Module.fwPage.start(Module.canvas); });
EM_JS(int, fw_canvas_width, (), { return Module.canvas.width; });
EM_JS(int, fw_canvas_height, (), { return Module.canvas.height; });
// clang-format on

kiln::Engine& engine() {
  return kiln::Engine::instance();
}

std::unique_ptr<kiln::Application> makeApplication() {
  return std::make_unique<AppDelegate>();
}

}  // namespace

std::unique_ptr<WebPage> WebPage::open(WebHost& host) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = false;
  attributes.depth = false;
  attributes.stencil = false;
  attributes.antialias = false;
  attributes.premultipliedAlpha = true;
  // Screenshots of the page (the browser test) read what was last drawn.
  attributes.preserveDrawingBuffer = true;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    kiln::log("web page: no WebGL context (%d)", static_cast<int>(context));
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebPage> page(new WebPage(host));
  page->context_ = context;
  page->renderer_ = std::make_unique<kiln::GlRenderer>();
  currentPage = page.get();
  return page;
}

WebPage::WebPage(WebHost& host) : host_(host) {}

WebPage::~WebPage() {
  if (currentPage == this) currentPage = nullptr;
  if (kiln::Engine::exists() && engine().frameRenderer() == renderer_.get()) {
    engine().setFrameRenderer(nullptr);
  }
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

WebPage* WebPage::current() {
  return currentPage;
}

void WebPage::run() {
  fw_page_start();
  pixelWidth_ = std::max(1, fw_canvas_width());
  pixelHeight_ = std::max(1, fw_canvas_height());
  engine().setFrameRenderer(renderer_.get());
  engine().setDisplayDpi(160 * static_cast<float>(emscripten_get_device_pixel_ratio()));
  kiln::Application::addContextRecreatedHook([this] {
    if (renderer_) renderer_->contextLost();
  });
  kiln::Application::surfaceReady(pixelWidth_, pixelHeight_, makeApplication);
  emscripten_set_main_loop_arg(&WebPage::frameThunk, this, 0, 0);
}

void WebPage::frameThunk(void* self) {
  static_cast<WebPage*>(self)->frame(emscripten_get_now());
}

void WebPage::frame(double nowMs) {
  if (stopped_) return;
  if (engine().hasEnded()) {
    stop();
    return;
  }
  const double interval = engine().frameInterval();
  if (lastMs_ < 0) lastMs_ = nowMs - interval * 1000.0;
  owedSeconds_ += std::max(0.0, (nowMs - lastMs_) / 1000.0);
  lastMs_ = nowMs;
  // A frame a little early still counts, so a display at exactly the frame rate steps once
  // per frame instead of now and then twice.
  int steps = static_cast<int>((owedSeconds_ + interval * 0.25) / interval);
  if (steps <= 0) return;
  if (steps > kMostStepsPerAnimationFrame) {
    steps = kMostStepsPerAnimationFrame;
    owedSeconds_ = steps * interval;
  }
  owedSeconds_ = std::max(0.0, owedSeconds_ - steps * interval);
  if (!held_) advance(steps);
}

void WebPage::advance(int steps) {
  const bool drawing = !contextLost_ && !hidden_;
  if (drawing) {
    emscripten_webgl_make_context_current(context_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const auto interval = static_cast<float>(engine().frameInterval());
  for (int i = 0; i < steps && !engine().hasEnded(); ++i) {
    host_.beforeFrame();
    // Only the last step of the batch draws.
    engine().setFrameRenderer(drawing && i == steps - 1 ? renderer_.get() : nullptr);
    engine().step(interval);
  }
  engine().setFrameRenderer(contextLost_ ? nullptr : renderer_.get());
  if (engine().hasEnded()) stop();
}

void WebPage::hold(bool held) {
  held_ = held;
  lastMs_ = -1;
  owedSeconds_ = 0;
}

void WebPage::stepHeld(int frames) {
  if (!held_ || stopped_ || frames <= 0) return;
  // Frame by frame as the headless runner plays a script; only the last one is drawn.
  advance(frames);
}

void WebPage::touch(TouchPhase phase, int id, float pixelX, float pixelY) {
  if (stopped_) return;
  kiln::Vec2 point = engine().windowToDesign({pixelX, pixelY});
  auto& touches = engine().touchDispatcher();
  switch (phase) {
    case TouchPhase::Began:
      touches.touchBegan(id, point);
      break;
    case TouchPhase::Moved:
      touches.touchMoved(id, point);
      break;
    case TouchPhase::Ended:
      touches.touchEnded(id, point);
      break;
    case TouchPhase::Cancelled:
      touches.touchCancelled(id, point);
      break;
  }
}

void WebPage::keyBack() {
  if (!stopped_) engine().keyDispatcher().keyBack();
}

void WebPage::visibility(bool hidden) {
  if (hidden == hidden_ || stopped_) return;
  hidden_ = hidden;
  if (hidden) {
    kiln::Application::enterBackground();
  } else {
    // The time away is not owed to the game.
    lastMs_ = -1;
    owedSeconds_ = 0;
    kiln::Application::enterForeground();
  }
}

void WebPage::resized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  pixelWidth_ = width;
  pixelHeight_ = height;
  if (kiln::Application::shared()) {
    engine().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
  }
}

void WebPage::contextLost() {
  if (contextLost_) return;
  contextLost_ = true;
  // The GL objects are gone with the context; the renderer must not delete or reuse them.
  if (renderer_) renderer_->contextLost();
  engine().setFrameRenderer(nullptr);
  kiln::log("web page: WebGL context lost");
}

void WebPage::contextRestored() {
  if (!contextLost_) return;
  contextLost_ = false;
  emscripten_webgl_make_context_current(context_);
  kiln::log("web page: WebGL context restored");
  // The same path as a device's re-created rendering context: textures and shaders reload,
  // the running scene stays.
  kiln::Application::surfaceReady(pixelWidth_, pixelHeight_, makeApplication);
  engine().setFrameRenderer(renderer_.get());
}

void WebPage::stop() {
  if (stopped_) return;
  stopped_ = true;
  emscripten_cancel_main_loop();
  kiln::HttpClient::instance().cancelAll();
  host_.ended();
}
