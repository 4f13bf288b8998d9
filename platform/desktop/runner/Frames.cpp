/*
 * Takes headless pictures of the running scene through one shared off-screen renderer. The first
 * picture makes it, later ones reuse it, and releaseFrameResources must drop it before the
 * engine's runtime stops.
 */
#include "runner/Frames.h"

#include <cstdlib>
#include <memory>

#include "render/Screenshot.h"
#include "runner/Engine.h"

namespace {
std::unique_ptr<kiln::OffscreenScreenshots>& shots() {
  static std::unique_ptr<kiln::OffscreenScreenshots> s;
  return s;
}
}  // namespace

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wayland && *wayland);
}

bool frameToPng(const std::string& path, std::string& error, kiln::PngCompression compression) {
  if (!shots()) shots() = std::make_unique<kiln::OffscreenScreenshots>();
  kiln::Engine& engine = kiln::Engine::instance();
  if (!shots()->save(path, engine.runningScene(), engine.frameView(), compression)) {
    error = "cannot take the screenshot \"" + path + "\"";
    return false;
  }
  return true;
}

std::optional<kiln::Image> frameImage() {
  if (!shots()) shots() = std::make_unique<kiln::OffscreenScreenshots>();
  kiln::Engine& engine = kiln::Engine::instance();
  return shots()->capture(engine.runningScene(), engine.frameView());
}

void releaseFrameResources() {
  // Does nothing when no picture was taken; a later picture would make a new renderer.
  shots().reset();
}
