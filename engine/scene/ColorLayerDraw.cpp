/*
 * Records a colour layer's content rectangle as one quad, with its corners taken to world space
 * and its colour premultiplied by the layer's opacity.
 */
#include "render/DrawList.h"
#include "render/Image.h"
#include "scene/Layer.h"

namespace kiln {

void ColorLayer::draw(DrawList& list, const Transform& nodeToWorld) {
  const std::uint8_t opacity = getOpacity();
  if (opacity == 0) return;
  const Size size = getContentSize();
  DrawQuad quad;
  const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = nodeToWorld.apply(corners[i]);
    quad.corners[i] = {p.x, p.y, 0, 0};
  }
  const Color3 color = getColor();
  // Full red at opacity 128 becomes (128, 0, 0, 128).
  quad.color = {premultiply(color.r, opacity), premultiply(color.g, opacity),
                premultiply(color.b, opacity), opacity};
  list.addQuad(quad);
}

}  // namespace kiln
