// Atlases: a property list naming a sheet and its frames. Every frame the cache accepts must
// make a sprite that draws and answers pixel reads.
#include <cstddef>

#include "DrawProbe.h"
#include "FuzzScratch.h"
#include "base/Value.h"
#include "render/TextureCache.h"
#include "resource/Plist.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"

namespace {
constexpr const char* kAtlas = "atlas/atlas.plist";
// Frames drawn per input, so a huge atlas does not slow the fuzzer to a crawl.
constexpr std::size_t kFramesDrawn = 32;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzScratch& scratch = FuzzScratch::instance();
  // Atlases name their sheet relative to their own folder; the seeds name "sheet.png".
  scratch.writeResource("atlas/sheet.png", testPicturePng(64, 48));
  scratch.writeResource("atlas/rotated.png", testPicturePng(17, 33));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzScratch& scratch = FuzzScratch::instance();
  scratch.writeResource(kAtlas, asText(data, size));
  kiln::SpriteFrameCache& cache = kiln::SpriteFrameCache::instance();
  if (cache.addAtlas(kAtlas)) {
    FUZZ_CHECK(cache.hasAtlas(kAtlas));
    kiln::Value atlas = kiln::parsePlist(asText(data, size), kAtlas);
    std::size_t drawn = 0;
    for (const auto& [name, entry] : atlas["frames"].asMap()) {
      if (drawn++ == kFramesDrawn) break;
      kiln::SpriteFrame* frame = cache.frame(name);
      if (!frame) continue;
      kiln::Sprite* sprite = kiln::Sprite::createWithFrame(frame);
      FUZZ_CHECK(sprite != nullptr);
      sprite->setPosition(32, 24);
      drawAndProbe(sprite);
      sprite->setFlippedX(true);
      sprite->setRotation(33);
      drawAndProbe(sprite);
    }
    cache.removeAtlas(kAtlas);
  }
  FUZZ_CHECK(!cache.hasAtlas(kAtlas));
  cache.removeAll();
  kiln::TextureCache::instance().removeAll();
  FuzzScratch::drainPool();
  return 0;
}
