/*
 * Holds the single application object and a table of context hooks, and forwards the host's calls
 * to them. The first usable surface creates and launches the application; a later one reloads the
 * textures and then runs the hooks. Background and foreground calls do nothing while no
 * application exists.
 */
#include "runner/Application.h"

#include <map>

#include "base/Log.h"
#include "render/TextureCache.h"
#include "runner/Engine.h"

namespace kiln {

namespace {
std::unique_ptr<Application>& current() {
  static std::unique_ptr<Application> app;
  return app;
}
std::map<int, std::function<void()>>& contextHooks() {
  static std::map<int, std::function<void()>> hooks;
  return hooks;
}
int nextHook = 1;
}  // namespace

Application::~Application() = default;

Application* Application::shared() {
  return current().get();
}

void Application::surfaceReady(int width, int height, const Factory& factory) {
  if (width <= 0 || height <= 0) {
    log("kiln: renderer initialisation refused: surface %dx%d", width, height);
    return;
  }
  Engine& engine = Engine::instance();
  engine.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
  // A factory that returns null leaves the slot empty, so the next surface tries to create the
  // application again.
  if (!current()) {
    current() = factory();
    if (current() && !current()->launchFinished()) log("kiln: the application failed to launch");
    return;
  }
  // A re-created context: every texture uploads again, the renderers rebuild their GL state;
  // the running scene stays as it is.
  TextureCache::instance().reloadAll();
  // Iterates over a copy, so a hook may add or remove hooks without invalidating the loop; such
  // changes count from the next re-creation.
  auto hooks = contextHooks();
  for (auto& [id, hook] : hooks) hook();
}

void Application::enterBackground() {
  if (current()) current()->enteredBackground();
}

void Application::enterForeground() {
  if (current()) current()->willEnterForeground();
}

int Application::addContextRecreatedHook(std::function<void()> hook) {
  int id = nextHook++;
  contextHooks()[id] = std::move(hook);
  return id;
}

void Application::removeContextRecreatedHook(int id) {
  contextHooks().erase(id);
}

void Application::reset() {
  current().reset();
}

}  // namespace kiln
