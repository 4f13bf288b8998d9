// One picture touch's region pick: a bounding-box filter over a coloring picture's regions,
// then the four-channel pixel test on the candidates in order, as a coloring scene runs it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "sprite/Sprite.h"
#include "toolkit/PixelHitTest.h"

using namespace kiln;

namespace {

// A w x h region shaped like a petal: an opaque ellipse with a dark outline, transparent
// outside, so the point in the middle of the overlap is a miss on some regions and a hit on
// others.
Sprite* petal(int w, int h, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
      double r = dx * dx + dy * dy;
      if (r > 1) continue;
      std::uint8_t* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
      bool outline = r > 0.85;
      p[0] = outline ? 0 : red, p[1] = outline ? 0 : green, p[2] = outline ? 0 : blue, p[3] = 255;
    }
  }
  return Sprite::createWithTexture(Texture::createFromPixels(w, h, pixels));
}

struct Picture {
  Node* holder = nullptr;
  std::vector<Sprite*> regions;
};

// Seven 260 x 160 regions. The probe point, holder (540, 360), lies in the boxes of the first
// five: on the transparent corners of three (one of them turned half round), on the black
// outline of the fourth and inside the fifth, which is picked; the last two are filtered out
// by their boxes.
Picture flower() {
  Picture picture;
  picture.holder = Node::create();
  picture.holder->retain();
  picture.holder->setPosition(100, 60);
  struct Place {
    float x, y, rotation;
  };
  const Place places[] = {{423, 288, 0}, {657, 288, 0},  {657, 432, 180}, {420, 360, 0},
                          {540, 360, 0}, {200, 600, 30}, {900, 150, 0}};
  for (const Place& p : places) {
    Sprite* region = petal(260, 160, 230, 90, 120);
    region->setPosition(p.x, p.y);
    region->setRotation(p.rotation);
    region->setOpacity(10);  // uncoloured, as the butterfly's wings start
    picture.holder->addChild(region);
    picture.regions.push_back(region);
  }
  return picture;
}

void BM_StandardRegionPick(benchmark::State& state) {
  setLogToStandardError(false);
  Picture picture = flower();
  const Vec2 touch{640, 420};  // holder (540, 360)
  const Size window = PixelHitTest::windowTargetSize();
  Sprite* picked = nullptr;
  int tested = 0;
  for (auto _ : state) {
    tested = 0;
    picked = PixelHitTest::pickRegion(touch, Color3{20, 180, 30}, picture.holder, picture.regions,
                                      [&](Vec2 p, Sprite* region) {
                                        ++tested;
                                        return PixelHitTest::isHaveAlpha(p, region, window);
                                      });
    benchmark::DoNotOptimize(picked);
  }
  if (picked != picture.regions[4]) state.SkipWithError("the probe point picked the wrong region");
  state.counters["pixel_tests"] = tested;
  picture.holder->release();
  AutoreleasePool::current().drain();
}
BENCHMARK(BM_StandardRegionPick);

}  // namespace
