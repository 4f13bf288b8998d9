/*
 * Small value types for 2D positions, sizes, rectangles, colours and affine transforms, all passed
 * and returned by value. Transforms combine by multiplication, map points with apply(), and turn a
 * rectangle into the upright box around its mapped corners. Equality throughout is exact, member
 * by member, with no tolerance for float rounding.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace kiln {

// Points and vectors in design units (origin bottom left, y up).
struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr bool operator==(const Rect&) const = default;

  constexpr float minX() const { return origin.x; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  // Edges included, as a finger on the border of a picture touches it.
  constexpr bool containsPoint(Vec2 p) const {
    // A rectangle of zero size still contains its own origin; one with a negative width or height
    // contains nothing.
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr bool intersects(const Rect& o) const {
    // True unless a gap separates the two on some axis. Touching counts: x ranges 0 to 10 and 10
    // to 20 intersect if the y ranges meet too.
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
};

struct Color3 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  constexpr bool operator==(const Color4&) const = default;
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
  // The defaults leave points unchanged, which is why identity() can return an empty initializer.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Transform identity() { return {}; }
  static constexpr Transform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Transform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive degrees turn clockwise on screen (y up).
  static Transform rotationClockwise(float degrees) {
    // Negated because a positive angle turns counter-clockwise when y points up. At 90 degrees the
    // cosine is about 0 and the sine -1, so (0, 1) lands on (1, 0).
    float r = -degrees * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  // this * other: apply `other` first, then this.
  constexpr Transform operator*(const Transform& o) const {
    // Order matters: translation(10, 0) * scaling(2, 2) takes (1, 1) to (2, 2) and then to (12,
    // 2).
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Transform inverse() const {
    float det = a * d - b * c;
    // A transform that flattens an axis, such as a scale of 0, cannot be undone; identity avoids
    // the division by zero, but callers do not get a true inverse.
    if (det == 0) return identity();
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old shift goes through the inverted matrix and is negated. For scale 2 and shift 10 the
    // inverse has scale 0.5 and shift -5, so 12 returns to 1.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Bounding box of a rectangle after this transform.
  Rect applyToRect(const Rect& r) const;
};

inline Rect Transform::applyToRect(const Rect& r) const {
  // All four corners are needed, since a rotation can make any of them the extreme one. A 4 by 2
  // rectangle at the origin turned 90 degrees clockwise spans x 0 to 2 and y -4 to 0.
  Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
               apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::fmin(x0, q.x);
    x1 = std::fmax(x1, q.x);
    y0 = std::fmin(y0, q.y);
    y1 = std::fmax(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace kiln
