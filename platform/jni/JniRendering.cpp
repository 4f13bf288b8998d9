#include "JniRendering.h"

#include <EGL/egl.h>

#include <memory>

#include "base/Log.h"
#include "render/GlRenderer.h"
#include "runner/Application.h"
#include "runner/Engine.h"

namespace {
std::unique_ptr<kiln::GlRenderer> renderer;
}

void attachRendererIfContextCurrent() {
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
    if (!renderer) kiln::log("jni: no GL context is current; running without drawing");
    return;
  }
  if (renderer) return;  // a re-created context: the context hook makes it rebuild
  renderer = std::make_unique<kiln::GlRenderer>();
  kiln::Engine::instance().setFrameRenderer(renderer.get());
  kiln::Application::addContextRecreatedHook([] {
    if (renderer) renderer->contextLost();
  });
}
