// The hit points of a scene dump: findOpaquePoint for every node of a running game scene,
// with its real pictures, as the headless runner's dump writes them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "BenchResources.h"
#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "render/OpaquePoint.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "scenes/ColorEggLayer.h"
#include "scenes/DinosaurLayer.h"
#include "scenes/DrawcloudLayer.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

void visitAll(Node* node, const std::function<void(Node*)>& visit) {
  visit(node);
  for (Node* child : node->getChildren()) visitAll(child, visit);
}

// One dump's worth of hit points of the scene, four seconds after it starts.
void dumpHitPoints(benchmark::State& state, Scene* (*makeScene)()) {
  const std::filesystem::path writable =
      std::filesystem::temp_directory_path() / ("fw-hit-bench-" + std::to_string(getpid()));
  Harness harness;
  FileSystem::instance().setResourceRoot(benchResourceFolder());
  FileSystem::instance().setWritableFolder(writable.string());
  SpriteFrameCache::instance().addAtlas("pubImages.plist");
  seedAllRandom(1);
  harness.run(makeScene());
  harness.wait(4);
  Scene* scene = Engine::instance().runningScene();
  if (!scene || scene->getChildren().empty()) {
    std::filesystem::remove_all(writable);
    return state.SkipWithError("the scene did not start");
  }
  // Pictures decode at their first read: once, before the timing.
  visitAll(scene, [](Node* node) { findOpaquePoint(node); });
  int nodes = 0, hits = 0;
  for (auto _ : state) {
    nodes = hits = 0;
    visitAll(scene, [&](Node* node) {
      ++nodes;
      if (findOpaquePoint(node)) ++hits;
    });
    AutoreleasePool::current().drain();
  }
  state.counters["nodes"] = nodes;
  state.counters["hits"] = hits;
  std::filesystem::remove_all(writable);
}

void BM_DumpHitPointsEggs(benchmark::State& state) {
  dumpHitPoints(state, &ColorEggLayer::scene);
}
BENCHMARK(BM_DumpHitPointsEggs)->Unit(benchmark::kMillisecond);

void BM_DumpHitPointsDinosaur(benchmark::State& state) {
  dumpHitPoints(state, &DinosaurLayer::scene);
}
BENCHMARK(BM_DumpHitPointsDinosaur)->Unit(benchmark::kMillisecond);

void BM_DumpHitPointsClouds(benchmark::State& state) {
  dumpHitPoints(state, &DrawcloudLayer::scene);
}
BENCHMARK(BM_DumpHitPointsClouds)->Unit(benchmark::kMillisecond);

}  // namespace
