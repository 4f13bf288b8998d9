#include "render/OpaquePoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/DrawList.h"
#include "render/DrawListPixels.h"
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

// A bound on how far a screen distance computed in floats (a pixel centre taken to the screen,
// less the centre, its length) can be from the exact one, for points of the parent space
// within `reach` of its origin on each axis. Each float operation is off by at most 2^-24 of
// its result; a millionth of all the magnitudes involved covers the few of them many times.
double distanceSlack(const Transform& t, double reach, Vec2 centre, double distance) {
  const double terms = (std::fabs(t.a) + std::fabs(t.b) + std::fabs(t.c) + std::fabs(t.d)) * reach +
                       std::fabs(t.tx) + std::fabs(t.ty) + std::fabs(centre.x) +
                       std::fabs(centre.y) + distance + 1;
  return terms * 1e-6;
}

// The pixels of one row of the parent space (or one column, `rows` false) whose centre may lie
// within `limit` of `centre` on the screen: those from *first to *last. False when none.
// Along the line the screen point is q + s * along, so its distance to the centre is least at
// one point of the line and grows on both sides of it.
bool nearWindow(const Transform& t, Vec2 centre, bool rows, int line, double limit, int* first,
                int* last) {
  const double fixed = line + 0.5;
  const double ax = rows ? t.a : t.c, ay = rows ? t.b : t.d;  // the step along the line
  const double qx = (rows ? t.c : t.a) * fixed + t.tx - centre.x;
  const double qy = (rows ? t.d : t.b) * fixed + t.ty - centre.y;
  const double step2 = ax * ax + ay * ay;
  const double nearest = -(qx * ax + qy * ay) / step2;                 // where along the line
  const double gap = std::fabs(qx * ay - qy * ax) / std::sqrt(step2);  // how far, at least
  if (!std::isfinite(nearest) || !std::isfinite(gap)) return true;     // no bound: all of them
  if (gap >= limit) return false;
  const double half = std::sqrt(limit * limit - gap * gap) / std::sqrt(step2);
  // Pixel i's centre is at i + 0.5; one pixel more on each side for the rounding here.
  constexpr double kIntLimit = 1e9;
  *first =
      static_cast<int>(std::clamp(std::floor(nearest - half - 0.5) - 1, -kIntLimit, kIntLimit));
  *last = static_cast<int>(std::clamp(std::ceil(nearest + half - 0.5) + 1, -kIntLimit, kIntLimit));
  return true;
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

  // Every pixel the search may try, made ready for reading many of them. A pixel it proves
  // fails the test is passed over: it could not have become the best point.
  const DrawListPixels pixels(own, PixelBox{px0, py0, px1 + 1, py1 + 1});
  std::optional<Vec2> best;
  double bestDistance = 0;
  auto consider = [&](int x, int y) {
    const Vec2 world = parentToWorld.apply({x + 0.5f, y + 0.5f});
    if (world.x < screen.minX() || world.x >= screen.maxX() || world.y < screen.minY() ||
        world.y >= screen.maxY())
      return;
    const double distance = world.distance(centre);
    if (best && distance >= bestDistance) return;
    if (!allChannels(pixels.pixel(x, y))) return;
    best = world;
    bestDistance = distance;
  };
  // Past the best point found, a pixel whose screen distance is surely no smaller is passed
  // over: the test above would turn it down.
  const double reach = std::max({std::fabs(double(px0)), std::fabs(double(px1) + 1),
                                 std::fabs(double(py0)), std::fabs(double(py1) + 1)});
  // Two rows (or columns) of a ring walked together, in step, from `from` to `to`: at each
  // step the first line's pixel, then the second's, as long as it lies in the search area.
  auto walk = [&](int from, int to, int first, int second, bool rows, int low, int high) {
    from = std::max(from, rows ? px0 : py0);
    to = std::min(to, rows ? px1 : py1);
    struct Line {
      int at;
      bool in;
      int first = std::numeric_limits<int>::min(), last = std::numeric_limits<int>::max();
    } lines[2] = {{first, first >= low && first <= high},
                  {second, second != first && second >= low && second <= high}};
    if (best) {
      const double limit = bestDistance + distanceSlack(parentToWorld, reach, centre, bestDistance);
      for (Line& line : lines)
        if (line.in)
          line.in =
              nearWindow(parentToWorld, centre, rows, line.at, limit, &line.first, &line.last);
    }
    auto next = [&](int along, const Line& line) {
      if (!line.in) return to + 1;
      const int start = std::max(along, line.first), end = std::min(to, line.last);
      if (start > end) return to + 1;
      const int found =
          rows ? pixels.nextInRow(start, line.at, end) : pixels.nextInColumn(line.at, start, end);
      return found > end ? to + 1 : found;
    };
    for (int along = from; along <= to;) {
      const int a = next(along, lines[0]);
      const int b = next(along, lines[1]);
      along = std::min(a, b);
      if (along > to) break;
      if (a == along) rows ? consider(along, first) : consider(first, along);
      if (b == along) rows ? consider(along, second) : consider(second, along);
      ++along;
    }
  };
  // Square rings outwards from the centre's pixel. Every pixel centre of ring r lies at least
  // r - 0.5 from the centre in parent space (at least `stretch` times that on screen), so the
  // search ends once a ring cannot hold anything nearer than the best point found.
  const int rings = std::max({cx - px0, px1 - cx, cy - py0, py1 - cy});
  for (int r = 0; r <= rings; ++r) {
    if (best && stretch * (r - 0.5) > bestDistance) break;
    walk(cx - r, cx + r, cy - r, cy + r, true, py0, py1);
    if (r > 0) walk(cy - r + 1, cy + r - 1, cx - r, cx + r, false, px0, px1);
  }
  return best;
}

}  // namespace kiln
