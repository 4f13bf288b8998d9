// A headless screenshot of a running game scene, as the runner takes one: the off-screen GL
// render (Mesa's software rasterizer where there is no GPU), the read-back and the PNG file in
// the tests' fast compression.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchResources.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "render/OffscreenContext.h"
#include "render/Screenshot.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "scenes/ColorEggLayer.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

void BM_OffscreenScreenshotEggs(benchmark::State& state) {
  if (!OffscreenContext::available()) return state.SkipWithError("no EGL display");
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fw-shot-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "writable");
  {
    Harness harness;
    FileSystem::instance().setResourceRoot(benchResourceFolder());
    FileSystem::instance().setWritableFolder((folder / "writable").string());
    SpriteFrameCache::instance().addAtlas("pubImages.plist");
    seedAllRandom(1);
    harness.run(ColorEggLayer::scene());
    harness.wait(4);
    Engine& engine = Engine::instance();
    OffscreenScreenshots shots;
    const std::string path = (folder / "shot.png").string();
    // The first shot makes the context and uploads the textures.
    if (!shots.save(path, engine.runningScene(), engine.frameView(), PngCompression::Fast)) {
      state.SkipWithError("the screenshot failed");
    } else {
      for (auto _ : state) {
        if (!shots.save(path, engine.runningScene(), engine.frameView(), PngCompression::Fast))
          return state.SkipWithError("the screenshot failed");
      }
      state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    }
    AutoreleasePool::current().drain();
  }
  std::filesystem::remove_all(folder);
}
// The rasterizer works on threads of its own: wall-clock time is what a shot costs.
BENCHMARK(BM_OffscreenScreenshotEggs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
