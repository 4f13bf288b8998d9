#pragma once

#include <iterator>
#include <type_traits>

#include "base/Geometry.h"
#include "scene/Node.h"

// Whether a finger lands on a region's own picture rather than only in its bounding box: the
// region alone is drawn into an off-screen target and the one pixel under the point is read.
namespace PixelHitTest {

// The visible window in design units, each side truncated: the usual target size.
kiln::Size windowTargetSize();

// The pixel of `node` drawn alone (with its position, scale and rotation, its parent at the
// origin) into a fresh width x height target, at the point (in the parent's space) truncated
// towards zero. Red, green, blue, alpha, premultiplied.
kiln::Color4 samplePixel(kiln::Vec2 point, kiln::Node* node, kiln::Size targetSize);

// All four channels non-zero: an opaque pure black, red or any colour with a zero channel
// does not count as hit.
constexpr bool isHit(kiln::Color4 pixel) {
  return pixel.r > 0 && pixel.g > 0 && pixel.b > 0 && pixel.a > 0;
}

// The four-channel test; `sample`, when given, receives the pixel read.
bool isHaveAlpha(kiln::Vec2 point, kiln::Node* node, kiln::Size targetSize,
                 kiln::Color4* sample = nullptr);

// The standard region pick: nothing for tint (0, 0, 0); otherwise the touch point (in the
// coordinates of the scene's layer, which sits at the origin) is converted into the node
// space of `holder`, the node whose children the regions are, and the regions are walked in
// order; the first whose bounding box contains the converted point and whose
// `hitTest(converted point, region)` passes is returned. Null when none passes.
template <class Regions, class HitTest>
auto pickRegion(kiln::Vec2 layerPoint, kiln::Color3 tint, const kiln::Node* holder,
                const Regions& regions, HitTest&& hitTest)
    -> std::remove_cvref_t<decltype(*std::begin(regions))> {
  using Region = std::remove_cvref_t<decltype(*std::begin(regions))>;
  static_assert(std::is_pointer_v<Region>, "regions hold node pointers");
  if (tint.r == 0 && tint.g == 0 && tint.b == 0) return nullptr;
  kiln::Vec2 p = holder->convertToNodeSpace(layerPoint);
  for (Region region : regions) {
    if (region && region->boundingBox().containsPoint(p) && hitTest(p, region)) return region;
  }
  return nullptr;
}

}  // namespace PixelHitTest
