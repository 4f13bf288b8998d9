#include "toolkit/PixelHitTest.h"

#include "render/RenderTarget.h"
#include "runner/Engine.h"

namespace PixelHitTest {

kiln::Size windowTargetSize() {
  kiln::Size visible = kiln::Engine::instance().visibleSize();
  return {static_cast<float>(static_cast<int>(visible.width)),
          static_cast<float>(static_cast<int>(visible.height))};
}

kiln::Color4 samplePixel(kiln::Vec2 point, kiln::Node* node, kiln::Size targetSize) {
  constexpr kiln::Color4 kNothing{0, 0, 0, 0};
  if (!node) return kNothing;
  // Made and released here rather than through the autorelease pool, so that many tests
  // within one frame (a region pick, a benchmark loop) do not pile up targets.
  auto* target = new kiln::RenderTarget();
  if (!target->init(static_cast<int>(targetSize.width), static_cast<int>(targetSize.height))) {
    target->release();
    return kNothing;
  }
  target->begin();
  target->drawNode(node);
  kiln::Color4 pixel = target->readPixel(point);
  target->end();
  target->release();
  return pixel;
}

bool isHaveAlpha(kiln::Vec2 point, kiln::Node* node, kiln::Size targetSize, kiln::Color4* sample) {
  kiln::Color4 pixel = samplePixel(point, node, targetSize);
  if (sample) *sample = pixel;
  return isHit(pixel);
}

}  // namespace PixelHitTest
