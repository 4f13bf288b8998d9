#include "render/RenderTarget.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "scene/Node.h"

namespace kiln {

RenderTarget* RenderTarget::create(int width, int height) {
  return createAutoreleased<RenderTarget>(width, height);
}

bool RenderTarget::init(int width, int height) {
  if (width < 1 || height < 1) {
    log("kiln: render target refused: %d x %d", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void RenderTarget::begin() {
  list_.clear();
  drawing_ = true;
}

void RenderTarget::drawNode(Node* node) {
  if (!drawing_) {
    log("kiln: render target: drawNode outside begin and end");
    return;
  }
  if (node) node->visit(list_, Transform::identity());
}

void RenderTarget::end() {
  drawing_ = false;
}

Color4 RenderTarget::readPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return shadePixel(list_, x, y);
}

Color4 RenderTarget::readPixel(Vec2 point) const {
  // A NaN has no pixel, and turning it into an int is undefined.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
    log("kiln: pixel read refused: the point (%g, %g) is not finite", static_cast<double>(point.x),
        static_cast<double>(point.y));
    return {0, 0, 0, 0};
  }
  // Truncation, not floor: a point at -0.5 reads pixel 0, as the hit test expects.
  auto truncate = [](float v) { return static_cast<int>(std::clamp(std::trunc(v), -1e9f, 1e9f)); };
  return readPixel(truncate(point.x), truncate(point.y));
}

}  // namespace kiln
