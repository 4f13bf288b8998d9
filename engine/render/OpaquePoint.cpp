#include "render/OpaquePoint.h"

#include <algorithm>
#include <cmath>

#include "render/DrawList.h"
#include "render/RenderTarget.h"
#include "scene/Node.h"
#include "scene/Stage.h"

namespace kiln {

namespace {

// The smallest factor by which the linear part of `t` shrinks a distance.
double smallestStretch(const Transform& t) {
  // Singular values of [[a, c], [b, d]]: square roots of the eigenvalues of its Gram matrix.
  const double p = double(t.a) * t.a + double(t.b) * t.b;
  const double q = double(t.a) * t.c + double(t.b) * t.d;
  const double r = double(t.c) * t.c + double(t.d) * t.d;
  const double mean = (p + r) / 2;
  const double spread = std::sqrt(std::max(0.0, (p - r) * (p - r) / 4 + q * q));
  return std::sqrt(std::max(0.0, mean - spread));
}

bool allChannels(Color4 c) {
  return c.r > 0 && c.g > 0 && c.b > 0 && c.a > 0;
}

}  // namespace

std::optional<Vec2> findOpaquePoint(Node* node) {
  Rect screen({0, 0}, Stage::current() ? Stage::current()->visibleSize() : Size(1280, 768));
  return findOpaquePoint(node, screen);
}

std::optional<Vec2> findOpaquePoint(Node* node, const Rect& screen) {
  if (!node || !node->isVisible()) return std::nullopt;
  // The picture in the parent's space, as the hit test's render target sees it.
  DrawList own;
  node->draw(own, node->nodeToParentTransform());
  Rect area;
  bool any = false;
  for (const DrawCommand& command : own.commands()) {
    if (command.kind != DrawCommand::Kind::Quad) continue;
    for (const DrawVertex& v : command.quad.corners) {
      Rect point(v.x, v.y, 0, 0);
      if (!any) {
        area = point;
        any = true;
        continue;
      }
      float x0 = std::min(area.minX(), v.x), y0 = std::min(area.minY(), v.y);
      float x1 = std::max(area.maxX(), v.x), y1 = std::max(area.maxY(), v.y);
      area = Rect(x0, y0, x1 - x0, y1 - y0);
    }
  }
  if (!any) return std::nullopt;

  const Node* parent = node->getParent();
  const Transform parentToWorld = parent ? parent->nodeToWorldTransform() : Transform::identity();
  const double stretch = smallestStretch(parentToWorld);
  if (stretch <= 0) return std::nullopt;
  const Transform worldToParent = parentToWorld.inverse();
  const Rect screenInParent = worldToParent.applyToRect(screen);
  const float x0 = std::max(area.minX(), screenInParent.minX());
  const float y0 = std::max(area.minY(), screenInParent.minY());
  const float x1 = std::min(area.maxX(), screenInParent.maxX());
  const float y1 = std::min(area.maxY(), screenInParent.maxY());
  // Written so that a broken transform (not-a-number corners) ends here too.
  if (!(x0 <= x1 && y0 <= y1)) return std::nullopt;
  const int px0 = static_cast<int>(std::floor(x0)), py0 = static_cast<int>(std::floor(y0));
  const int px1 = static_cast<int>(std::floor(x1)), py1 = static_cast<int>(std::floor(y1));

  const Size content = node->getContentSize();
  const Vec2 centre = node->nodeToWorldTransform().apply({content.width / 2, content.height / 2});
  const Vec2 centreInParent = worldToParent.apply(centre);
  if (!std::isfinite(centreInParent.x) || !std::isfinite(centreInParent.y)) return std::nullopt;
  const int cx = std::clamp(static_cast<int>(std::floor(centreInParent.x)), px0, px1);
  const int cy = std::clamp(static_cast<int>(std::floor(centreInParent.y)), py0, py1);

  std::optional<Vec2> best;
  double bestDistance = 0;
  auto consider = [&](int x, int y) {
    if (x < px0 || x > px1 || y < py0 || y > py1) return;
    const Vec2 world = parentToWorld.apply({x + 0.5f, y + 0.5f});
    if (world.x < screen.minX() || world.x >= screen.maxX() || world.y < screen.minY() ||
        world.y >= screen.maxY())
      return;
    const double distance = world.distance(centre);
    if (best && distance >= bestDistance) return;
    if (!allChannels(shadePixel(own, x, y))) return;
    best = world;
    bestDistance = distance;
  };
  // Square rings outwards from the centre's pixel. Every pixel centre of ring r lies at least
  // r - 0.5 from the centre in parent space (at least `stretch` times that on screen), so the
  // search ends once a ring cannot hold anything nearer than the best point found.
  const int rings = std::max({cx - px0, px1 - cx, cy - py0, py1 - cy});
  for (int r = 0; r <= rings; ++r) {
    if (best && stretch * (r - 0.5) > bestDistance) break;
    if (r == 0) {
      consider(cx, cy);
      continue;
    }
    for (int i = -r; i <= r; ++i) {
      consider(cx + i, cy - r);
      consider(cx + i, cy + r);
    }
    for (int i = -r + 1; i <= r - 1; ++i) {
      consider(cx - r, cy + i);
      consider(cx + r, cy + i);
    }
  }
  return best;
}

}  // namespace kiln
