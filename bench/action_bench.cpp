#include <benchmark/benchmark.h>

#include "action/ActionManager.h"
#include "action/Actions.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "scene/Scene.h"

using namespace kiln;

namespace {

constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60;

// A running scene with kNodes nodes, each running a sequence of two actions. The first
// steps are staggered over 20 s, so that over a run of the benchmark the sequences hand
// over from the first step to the second a few at a time, as they would in a game; the
// second steps last long enough that none ends while measured.
void buildStage() {
  Runtime::restart();
  AutoreleasePool::current().drain();
  setLogToStandardError(false);
  Scene* scene = Scene::create();
  Engine::instance().runWithScene(scene);
  for (int i = 0; i < kNodes; ++i) {
    Node* node = Node::create();
    scene->addChild(node);
    float first = 0.5f + static_cast<float>(i % 200) * 0.1f;
    node->runAction(
        Sequence::create({MoveBy::create(first, {100, 50}), ScaleTo::create(100000, 2.0f)}));
  }
  Engine::instance().step(kFrame);
}

void tearDown() {
  Runtime::restart();
  AutoreleasePool::current().drain();
  setLogToStandardError(true);
}

// The actions alone: the action manager advancing every sequence by one frame.
void BM_ActionsOneFrame(benchmark::State& state) {
  buildStage();
  ActionManager& manager = Engine::instance().actionManager();
  for (auto _ : state) manager.update(kFrame);
  state.SetItemsProcessed(state.iterations() * kNodes);
  state.counters["actions"] = static_cast<double>(manager.totalActions());
  tearDown();
}
BENCHMARK(BM_ActionsOneFrame)->Unit(benchmark::kMillisecond);

// A whole engine frame of the same scene (actions, timers, pool drain; no drawing).
void BM_EngineFrame(benchmark::State& state) {
  buildStage();
  for (auto _ : state) Engine::instance().step(kFrame);
  state.SetItemsProcessed(state.iterations() * kNodes);
  tearDown();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

// Building the stage's sequences and stopping them all again (removal was once quadratic).
void BM_RunAndStopAll(benchmark::State& state) {
  buildStage();
  Scene* scene = Engine::instance().runningScene();
  for (auto _ : state) {
    for (Node* node : scene->getChildren()) node->stopAllActions();
    for (Node* node : scene->getChildren()) {
      node->runAction(Sequence::create({MoveBy::create(1, {1, 1}), ScaleTo::create(1, 2)}));
    }
    AutoreleasePool::current().drain();
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
  tearDown();
}
BENCHMARK(BM_RunAndStopAll)->Unit(benchmark::kMillisecond);

}  // namespace
