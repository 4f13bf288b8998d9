// The CPU side of a particle effect: one frame's update and the draw list it records.

#include <benchmark/benchmark.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Value.h"
#include "particle/ParticleSystem.h"
#include "render/DrawList.h"
#include "render/Texture.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "scene/Scene.h"

namespace {

using namespace kiln;

constexpr float kFrame = 1.0f / 60;
// Both the cap given to the effect and the number of items reported per iteration.
constexpr int kParticles = 500;

// A busy gravity effect that uses every per-particle term: variances, radial and tangential
// acceleration, changing size, turn and colour.
ValueMap busyEffect() {
  return ValueMap{{"maxParticles", kParticles},
                  {"particleLifespan", 1.5},
                  {"particleLifespanVariance", 0.3},
                  {"angle", 90.0},
                  {"angleVariance", 60.0},
                  {"speed", 200.0},
                  {"speedVariance", 60.0},
                  {"gravityy", -150.0},
                  {"sourcePositionVariancex", 40.0},
                  {"radialAcceleration", -20.0},
                  {"tangentialAcceleration", 30.0},
                  {"tangentialAccelerationVariance", 20.0},
                  {"startParticleSize", 30.0},
                  {"startParticleSizeVariance", 10.0},
                  {"finishParticleSize", 8.0},
                  {"rotationStart", 0.0},
                  {"rotationEnd", 360.0},
                  {"rotationEndVariance", 90.0},
                  {"startColorGreen", 0.7},
                  {"startColorVarianceBlue", 0.5},
                  {"finishColorAlpha", 0.0},
                  {"blendFuncSource", 770},
                  {"blendFuncDestination", 1}};
}

// The pointers own nothing: the engine keeps the running scene and the scene keeps the system as
// its child, so both are good only until the destructor restarts the runtime.
struct Stage {
  Scene* scene = nullptr;
  ParticleSystem* system = nullptr;

  // The warm-up at the end is 180 steps of 1/60 s, or 3 s, against a longest lifespan of 1.5 + 0.3
  // = 1.8 s. A longer lifespan in busyEffect needs more steps.
  Stage() {
    Runtime::restart();
    AutoreleasePool::current().drain();
    setLogToStandardError(false);
    // Seeded before the system exists, so the variances draw the same numbers in every run and
    // timings can be compared.
    seedAllRandom(1);
    scene = Scene::create();
    Engine::instance().runWithScene(scene);
    system = ParticleSystem::createWithDictionary(busyEffect());
    system->setTexture(Texture::createFromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)));
    system->setPosition(640, 200);
    scene->addChild(system);
    // Past the first lifespan, into the steady state where the system stays full.
    for (int i = 0; i < 180; ++i) Engine::instance().step(kFrame);
  }
  // Logging comes back last, so whatever the restart and the drain write stays off standard error.
  ~Stage() {
    Runtime::restart();
    AutoreleasePool::current().drain();
    setLogToStandardError(true);
  }
};

// One frame of a full system: age, move and emit, then record its quads.
void BM_ParticleUpdateAndDraw(benchmark::State& state) {
  // Built outside the timed loop, so the warm-up is not measured.
  Stage stage;
  DrawList list;
  for (auto _ : state) {
    // Called on the system directly, not through the engine's step, which would add actions,
    // timers and the pool drain to the time.
    stage.system->update(kFrame);
    // Without this the list would grow by a frame's quads on each pass, and the quads counter
    // would no longer show one frame.
    list.clear();
    stage.scene->visit(list, Transform::identity());
    benchmark::DoNotOptimize(list.commands().data());
  }
  // Counts the cap of 500 per iteration, not the live particles; the particles counter shows how
  // many there were after the last update.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kParticles));
  state.counters["particles"] = static_cast<double>(stage.system->particleCount());
  state.counters["quads"] = static_cast<double>(list.commands().size());
}
BENCHMARK(BM_ParticleUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// The two halves apart.
void BM_ParticleUpdate(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) stage.system->update(kFrame);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kParticles));
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state) {
  Stage stage;
  DrawList list;
  // Nothing updates the system between passes, so each one records the same particles as the
  // warm-up left them.
  for (auto _ : state) {
    list.clear();
    stage.scene->visit(list, Transform::identity());
    benchmark::DoNotOptimize(list.commands().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kParticles));
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
