// One picture touch on the butterfly scene, with its real wing parts and pictures: the part
// pick (bounding boxes, then the pixel test of each candidate in list order) and the whole
// touch (the pick, the paint flight and the landing queued on the part).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchResources.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "coloring/ColorCatalogue.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "scenes/MQButterflyLayer.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

// A running butterfly scene, the palette slid in and a colour picked as a child would.
class ButterflyStage {
 public:
  ButterflyStage() {
    FileSystem::instance().setResourceRoot(benchResourceFolder());
    FileSystem::instance().setWritableFolder(writable_.string());
    SpriteFrameCache::instance().addAtlas("pubImages.plist");
    harness_.run(MQButterflyLayer::scene());
    harness_.wait(2);
    Scene* scene = Engine::instance().runningScene();
    layer_ = scene && !scene->getChildren().empty()
                 ? dynamic_cast<MQButterflyLayer*>(scene->getChildren().front())
                 : nullptr;
    if (!layer_) return;
    harness_.tap({80, 103});  // the red pot
    harness_.wait(1.1);
  }
  ~ButterflyStage() { std::filesystem::remove_all(writable_); }

  MQButterflyLayer* layer() const { return layer_; }

  // Where a part's own centre is on the screen.
  Vec2 centreOf(int tag) const {
    Node* part = layer_->wingBackground()->getChildByTag(tag);
    return layer_->wingBackground()->convertToWorldSpace(part->getPosition());
  }

  // The point of the picture inside the most part boxes, each box holding it costing a pixel
  // test unless an earlier part passes.
  Vec2 busiestPoint(int* boxes) const {
    Vec2 best;
    *boxes = 0;
    for (float x = 170; x < 1110; x += 4) {
      for (float y = 172; y < 612; y += 4) {
        Vec2 p = layer_->wingBackground()->convertToNodeSpace({x, y});
        int n = 0;
        for (const Retained<Sprite>& part : layer_->wingParts()) {
          if (part->boundingBox().containsPoint(p)) ++n;
        }
        if (n > *boxes) *boxes = n, best = {x, y};
      }
    }
    return best;
  }

 private:
  std::filesystem::path writable_ =
      std::filesystem::temp_directory_path() / ("fw-butterfly-bench-" + std::to_string(getpid()));
  Harness harness_;
  MQButterflyLayer* layer_ = nullptr;
};

void removePaintCopies(Node* layer) {
  for (std::size_t i = layer->getChildrenCount(); i-- > 0;) {
    Node* child = layer->getChildren()[i];
    if (std::string(child->className()) == "MQColorSprite") child->removeFromParentAndCleanup(true);
  }
}

// The small spot of the forewing: its box lies inside the forewing middle's box, which has a
// hole there, so the pick tests two pictures and takes the second.
void BM_ButterflyPartPick(benchmark::State& state) {
  ButterflyStage stage;
  if (!stage.layer()) return state.SkipWithError("the butterfly scene did not build");
  Vec2 point = stage.centreOf(104);
  Node* expected = stage.layer()->wingBackground()->getChildByTag(104);
  for (auto _ : state) {
    Sprite* picked = stage.layer()->partAt(point);
    if (picked != expected) return state.SkipWithError("the pick missed the small spot");
    benchmark::DoNotOptimize(picked);
    AutoreleasePool::current().drain();
  }
}
BENCHMARK(BM_ButterflyPartPick)->Unit(benchmark::kMicrosecond);

// The worst point of the picture: the most boxes over one point.
void BM_ButterflyPartPickBusiestPoint(benchmark::State& state) {
  ButterflyStage stage;
  if (!stage.layer()) return state.SkipWithError("the butterfly scene did not build");
  int boxes = 0;
  Vec2 point = stage.busiestPoint(&boxes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(stage.layer()->partAt(point));
    AutoreleasePool::current().drain();
  }
  state.counters["boxes"] = boxes;
}
BENCHMARK(BM_ButterflyPartPickBusiestPoint)->Unit(benchmark::kMicrosecond);

// The whole touch as the base hands it over: the pick, the paint copy flying from the pot and
// the landing queued on the part. The copy and the queued landing are taken away again each
// time, so every touch finds the same scene.
void BM_ButterflyPictureTouch(benchmark::State& state) {
  ButterflyStage stage;
  MQButterflyLayer* layer = stage.layer();
  if (!layer) return state.SkipWithError("the butterfly scene did not build");
  Vec2 point = stage.centreOf(104);
  Node* part = layer->wingBackground()->getChildByTag(104);
  const std::size_t children = layer->getChildrenCount();
  const int tag = layer->currentColorTag();
  const Color3 tint = ColorCatalogue::tintOf(tag);
  for (auto _ : state) {
    if (!layer->isShouldRemove(point, tint, tag)) {
      return state.SkipWithError("the touch painted nothing");
    }
    removePaintCopies(layer);
    part->stopAllActions();
    AutoreleasePool::current().drain();
  }
  if (layer->getChildrenCount() != children) state.SkipWithError("a paint copy was left behind");
}
BENCHMARK(BM_ButterflyPictureTouch)->Unit(benchmark::kMicrosecond);

}  // namespace
