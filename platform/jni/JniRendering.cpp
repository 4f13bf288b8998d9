/*
 * Creates one renderer the first time an EGL context is current and hands it to the engine; later
 * calls reuse it, so the context hook is added only once.
 */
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
  // A re-created context keeps the renderer: the context hook makes it rebuild.
  if (!renderer) {
    renderer = std::make_unique<kiln::GlRenderer>();
    kiln::Application::addContextRecreatedHook([] {
      if (renderer) renderer->contextLost();
    });
  }
  // The engine gets a raw pointer; ownership stays here.
  kiln::Engine::instance().setFrameRenderer(renderer.get());
}
