#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Value.h"
#include "render/Image.h"
#include "render/RenderTarget.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrame.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

// A 150 x 150 region sprite, turned and scaled, with a soft edge so that reads near its rim
// go through the filter.
Sprite* regionSprite() {
  std::vector<std::uint8_t> pixels(150 * 150 * 4);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 150; ++x) {
      double r = std::hypot(x - 74.5, y - 74.5) / 75;
      auto a = static_cast<std::uint8_t>(r >= 1 ? 0 : 255 * (1 - r * r));
      std::uint8_t* p = &pixels[(y * 150 + x) * 4];
      p[0] = premultiply(240, a), p[1] = premultiply(120, a), p[2] = premultiply(30, a), p[3] = a;
    }
  }
  Sprite* sprite = Sprite::createWithTexture(Texture::createFromPixels(150, 150, pixels));
  sprite->setPosition(640, 384);
  sprite->setRotation(30);
  sprite->setScale(1.2f);
  sprite->setOpacity(200);
  return sprite;
}

// The one-pixel read alone, on a window-sized target with one sprite drawn.
void BM_RenderTargetReadPixel(benchmark::State& state) {
  Retained<Sprite> sprite = regionSprite();
  Retained<RenderTarget> target = RenderTarget::create(1280, 768);
  target->begin();
  target->drawNode(sprite.get());
  target->end();
  int i = 0;
  for (auto _ : state) {
    // Walk a small square around the centre so that the reads are not all one pixel.
    int x = 600 + (i & 63), y = 350 + ((i >> 6) & 63);
    benchmark::DoNotOptimize(target->readPixel(x, y));
    ++i;
  }
  AutoreleasePool::current().drain();
}
BENCHMARK(BM_RenderTargetReadPixel)->Unit(benchmark::kNanosecond);

// The whole pixel hit test as a coloring scene runs it per touch: a new window-sized target,
// begin, draw the region alone, read one pixel, end, let the target go.
void BM_PixelHitTest(benchmark::State& state) {
  Retained<Sprite> sprite = regionSprite();
  for (auto _ : state) {
    RenderTarget* target = RenderTarget::create(1280, 768);
    target->begin();
    target->drawNode(sprite.get());
    benchmark::DoNotOptimize(target->readPixel(Vec2(650.7f, 390.2f)));
    target->end();
    AutoreleasePool::current().drain();
  }
}
BENCHMARK(BM_PixelHitTest)->Unit(benchmark::kNanosecond);

// A 2048 x 2048 atlas of 256 frames of 128 x 128, written once to a temporary folder.
class AtlasFolder {
 public:
  AtlasFolder() {
    char pattern[] = "/tmp/kiln-atlas-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    constexpr int kSide = 2048, kFrame = 128;
    std::vector<std::uint8_t> sheet(std::size_t{kSide} * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Flat areas with outlines and a gradient, as drawn pictures have.
        int fx = x % kFrame, fy = y % kFrame;
        bool outline = fx < 3 || fy < 3 || std::abs(fx - fy) < 2;
        std::uint8_t* p = &sheet[(std::size_t(y) * kSide + x) * 4];
        p[0] = outline ? 0 : static_cast<std::uint8_t>((x / kFrame) * 16);
        p[1] = outline ? 0 : static_cast<std::uint8_t>((y / kFrame) * 16);
        p[2] = outline ? 0 : static_cast<std::uint8_t>(fx + fy);
        p[3] = (fx > 120 || fy > 120) ? 0 : 255;
      }
    }
    writePng(folder_ + "/big.png", kSide, kSide, sheet.data());
    ValueMap frames;
    for (int i = 0; i < 256; ++i) {
      frames.set("frame" + std::to_string(i) + ".png", ValueMap{{"x", (i % 16) * kFrame},
                                                                {"y", (i / 16) * kFrame},
                                                                {"w", kFrame},
                                                                {"h", kFrame},
                                                                {"rotated", false},
                                                                {"offsetX", 0.0},
                                                                {"offsetY", 0.0},
                                                                {"originalWidth", kFrame},
                                                                {"originalHeight", kFrame}});
    }
    std::string plist = writePlist(ValueMap{{"picture", "big.png"}, {"frames", frames}});
    FileSystem::writeFileAtomically(folder_ + "/big.plist",
                                    std::vector<std::uint8_t>(plist.begin(), plist.end()));
  }
  ~AtlasFolder() { std::filesystem::remove_all(folder_); }
  std::string plist() const { return folder_ + "/big.plist"; }

 private:
  std::string folder_;
};

// Loading the atlas (reading the sheet and the frame list), decoding the sheet (as its first
// draw does) and unloading it again (frames removed, the texture dropped from the cache).
void BM_LoadAndUnloadAtlas2048(benchmark::State& state) {
  Harness harness;
  AtlasFolder folder;
  SpriteFrameCache& frames = SpriteFrameCache::instance();
  for (auto _ : state) {
    if (!frames.addAtlas(folder.plist())) {
      state.SkipWithError("the atlas did not load");
      break;
    }
    benchmark::DoNotOptimize(frames.frame("frame0.png")->texture()->pixels().data());
    frames.removeAtlas(folder.plist());
    AutoreleasePool::current().drain();
    TextureCache::instance().removeUnusedTextures();
  }
  state.counters["cached textures"] = static_cast<double>(TextureCache::instance().size());
}
BENCHMARK(BM_LoadAndUnloadAtlas2048)->Unit(benchmark::kMillisecond);

}  // namespace
