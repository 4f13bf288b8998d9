/*
 * Opens an EGL display without a window and makes GL ES 2 contexts on it that draw into a render
 * target. create() builds the EGL objects step by step in an Egl holder, then calls resize(),
 * which makes the context current and allocates the target. The display is shared by the whole
 * process, while context, surface and target belong to one object. GL work needs the context
 * current, so call makeCurrent() after another context has been in use on the thread.
 */
#include "render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <string>

#include "base/Log.h"
#include "render/GlRenderTarget.h"

namespace kiln {

namespace {

// Matches whole names in a space-separated list, since one extension name can be the start of
// another. Looking for "EGL_A" in "EGL_A_b EGL_A", the first hit is followed by '_' and skipped,
// and the second ends at the terminator and counts. `name` must not be empty: the search advances
// by its length.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  std::size_t length = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + length, name)) {
    bool starts = p == list || p[-1] == ' ';
    bool ends = p[length] == ' ' || p[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

// Tries Mesa's surfaceless platform first, which needs no window system. If any step of that
// fails, control falls through to the default display. The client extension query may return null,
// which hasExtension takes as an empty list.
EGLDisplay openDisplay() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay display =
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    }
  }
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  return EGL_NO_DISPLAY;
}

// One EGL display for the process, opened on first use and kept open: eglTerminate would
// destroy the contexts of every other user, and unloading the driver on each screenshot
// context would only cost time (and hides its own bookkeeping from leak checkers).
EGLDisplay sharedDisplay() {
  // Initialised once, even with several threads calling. A failure is kept too: later calls get
  // EGL_NO_DISPLAY without another try.
  static EGLDisplay display = openDisplay();
  return display;
}

}  // namespace

struct OffscreenContext::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  // Only where the display cannot make a context current without a surface: a tiny pbuffer
  // that is never drawn to (drawing goes to the colour buffer).
  EGLSurface surface = EGL_NO_SURFACE;

  // Also cleans up after a create() that stopped halfway, so each handle may still be unset. The
  // context is released first because EGL puts off destroying one that is current. The display
  // stays open, being shared.
  ~Egl() {
    if (display == EGL_NO_DISPLAY) return;
    if (eglGetCurrentContext() == context) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  }
};

bool OffscreenContext::available() {
  return sharedDisplay() != EGL_NO_DISPLAY;
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height) {
  auto egl = std::make_unique<Egl>();
  egl->display = sharedDisplay();
  if (egl->display == EGL_NO_DISPLAY) {
    log("kiln: off-screen GL: no EGL display can be opened (error 0x%x)", eglGetError());
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    log("kiln: off-screen GL: EGL has no OpenGL ES");
    return nullptr;
  }
  // The pbuffer bit is asked for even where no surface will be needed, because the fallback below
  // uses this same configuration.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, so the count is checked as well.
  if (!eglChooseConfig(egl->display, configAttributes, &config, 1, &count) || count < 1) {
    log("kiln: off-screen GL: no EGL configuration for GL ES 2 with 8-bit RGBA");
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  egl->context = eglCreateContext(egl->display, config, EGL_NO_CONTEXT, contextAttributes);
  if (egl->context == EGL_NO_CONTEXT) {
    log("kiln: off-screen GL: no GL ES 2 context (EGL error 0x%x)", eglGetError());
    return nullptr;
  }
  if (!hasExtension(eglQueryString(egl->display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    egl->surface = eglCreatePbufferSurface(egl->display, config, pbufferAttributes);
    if (egl->surface == EGL_NO_SURFACE) {
      log("kiln: off-screen GL: no pbuffer surface (EGL error 0x%x)", eglGetError());
      return nullptr;
    }
  }
  std::unique_ptr<OffscreenContext> context(new OffscreenContext(std::move(egl)));
  // On success the new context is left current on the calling thread. On failure, destroying
  // `context` frees the EGL objects it now owns.
  if (!context->resize(width, height)) return nullptr;
  return context;
}

OffscreenContext::OffscreenContext(std::unique_ptr<Egl> egl) : egl_(std::move(egl)) {}

OffscreenContext::~OffscreenContext() {
  // The colour buffer's GL objects belong to this context: delete them while it is current.
  if (target_ && !eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context)) {
    target_->abandon();  // the context dies next and takes the objects with it
  }
  target_.reset();
}

bool OffscreenContext::makeCurrent() {
  if (!eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context)) {
    log("kiln: off-screen GL: the context cannot be made current (EGL error 0x%x)", eglGetError());
    return false;
  }
  // There is no target yet when create() makes its first call to resize().
  if (target_) target_->bind();
  return true;
}

bool OffscreenContext::resize(int width, int height) {
  if (!makeCurrent()) return false;
  // An unchanged size keeps the existing target, which makeCurrent() has just bound.
  if (target_ && target_->width() == width && target_->height() == height) return true;
  // The old target goes before the new one is allocated, so the two never take memory together. If
  // allocation then fails there is no target: width() and height() give 0, readPixels() gives an
  // empty image, and a later resize() tries again.
  target_.reset();
  target_ = GlRenderTarget::create(width, height);
  if (!target_) return false;
  target_->bind();
  return true;
}

int OffscreenContext::width() const {
  return target_ ? target_->width() : 0;
}
int OffscreenContext::height() const {
  return target_ ? target_->height() : 0;
}

Image OffscreenContext::readPixels() const {
  return target_ ? target_->readPixels() : Image{};
}

}  // namespace kiln
