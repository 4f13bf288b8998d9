#include <benchmark/benchmark.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "render/DrawList.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "sprite/BatchNode.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrame.h"

using namespace kiln;

namespace {

// A scene-like tree of 1,000 sprites: ten batch nodes of one 1024 x 1024 atlas, each holding
// 90 sprites of its frames, ten of which carry a child sprite; every sprite moved, turned,
// scaled, some flipped, tinted or faded.
Node* thousandSprites() {
  Texture* sheet =
      Texture::createFromPixels(1024, 1024, std::vector<std::uint8_t>(1024 * 1024 * 4, 255));
  std::vector<SpriteFrame*> frames;
  for (int i = 0; i < 64; ++i) {
    frames.push_back(SpriteFrame::create(sheet, Rect((i % 8) * 128.f, (i / 8) * 128.f, 120, 110),
                                         i % 5 == 0, Vec2(2, -3), Size(128, 128)));
  }
  Node* root = Node::create();
  int count = 0;
  for (int b = 0; b < 10; ++b) {
    BatchNode* batch = BatchNode::createWithTexture(sheet, 100);
    root->addChild(batch, b);
    for (int s = 0; s < 90; ++s, ++count) {
      Sprite* sprite = Sprite::createWithFrame(frames[count % frames.size()]);
      sprite->setPosition(static_cast<float>(count % 40) * 32, static_cast<float>(count / 40) * 30);
      sprite->setRotation(static_cast<float>(count % 360));
      sprite->setScale(0.5f + static_cast<float>(count % 7) * 0.1f);
      sprite->setFlippedX(count % 3 == 0);
      if (count % 4 == 0) sprite->setColor({255, 128, 64});
      if (count % 6 == 0) sprite->setOpacity(128);
      if (s % 9 == 0) {
        Sprite* child = Sprite::createWithFrame(frames[(count + 1) % frames.size()]);
        child->setPosition(20, 10);
        sprite->addChild(child);
        ++count;
      }
      batch->addChild(sprite, s % 3);
    }
  }
  return root;
}

// The engine's CPU work per frame for drawing: walk the tree in drawing order and record the
// quads (transforms, trimmed and rotated frames, premultiplied colours).
void BM_DrawList1000Sprites(benchmark::State& state) {
  Retained<Node> root = thousandSprites();
  AutoreleasePool::current().drain();
  DrawList list;
  for (auto _ : state) {
    list.clear();
    root->visit(list, Transform::identity());
    benchmark::DoNotOptimize(list.commands().data());
  }
  state.counters["quads"] = static_cast<double>(list.commands().size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.commands().size()));
}
BENCHMARK(BM_DrawList1000Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace
