/*
 * Renders a node into one 64 by 64 target, made on the first call and reused, then reads pixels
 * back and discards their values.
 */
#include "DrawProbe.h"

#include "base/Object.h"
#include "render/RenderTarget.h"
#include "scene/Node.h"

void drawAndProbe(kiln::Node* node) {
  static kiln::Retained<kiln::RenderTarget> target = kiln::RenderTarget::create(64, 64);
  target->begin();
  target->drawNode(node);
  target->end();
  kiln::Rect box = node->boundingBox();
  target->readPixel(
      kiln::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
  // Coordinates run 0, 9, up to 63: 64 reads, reaching the last row and column.
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 64; x += 9) target->readPixel(x, y);
}
