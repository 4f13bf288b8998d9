#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Geometry.h"

namespace kiln {

class Texture;

// GL blend factors (the GL enum values), applied to premultiplied colours.
struct BlendFunc {
  std::uint32_t source = 1;         // GL_ONE
  std::uint32_t destination = 771;  // GL_ONE_MINUS_SRC_ALPHA
  constexpr bool operator==(const BlendFunc&) const = default;
  static constexpr BlendFunc normal() { return {1, 771}; }
  static constexpr BlendFunc additive() { return {1, 1}; }
};

// A corner of a quad: position in window design coordinates (origin bottom left) and
// texture coordinates (0..1, origin top left of the picture).
struct DrawVertex {
  float x, y;
  float u, v;
};

// One textured (or, with no texture, solid) quad. `color` is the premultiplied colour the
// picture is multiplied with: (r*a, g*a, b*a, a) / 255 of tint and opacity.
struct DrawQuad {
  const Texture* texture = nullptr;
  DrawVertex corners[4];  // bottom left, bottom right, top left, top right
  Color4 color;
  BlendFunc blend;
};

struct DrawCommand {
  enum class Kind { Quad, PushClip, PopClip };
  Kind kind = Kind::Quad;
  DrawQuad quad;  // Kind::Quad
  Rect clip;      // Kind::PushClip: in window design coordinates, intersected with the outer clip
};

// Pixels [x0, x1) x [y0, y1), y up from the bottom row.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  constexpr bool operator==(const PixelBox&) const = default;
};

// The pixels a clip rectangle lets through when one design unit is `scaleX` x `scaleY`
// pixels: those whose centre lies in [minX, maxX) x [minY, maxY). Both the GL scissor box and
// the CPU pixel read use this, so that they agree on the pixels at a clip's edge.
inline PixelBox clipPixels(const Rect& clip, float scaleX = 1, float scaleY = 1) {
  auto edge = [](float v) {
    return static_cast<int>(std::ceil(std::fmin(std::fmax(v - 0.5f, -1e9f), 1e9f)));
  };
  return {edge(clip.minX() * scaleX), edge(clip.minY() * scaleY), edge(clip.maxX() * scaleX),
          edge(clip.maxY() * scaleY)};
}

// The draw commands of one frame, recorded by walking the scene tree in drawing order;
// a back end turns them into GL calls, batching consecutive quads of one texture and blend.
class DrawList {
 public:
  void addQuad(const DrawQuad& quad) { commands_.push_back({DrawCommand::Kind::Quad, quad, {}}); }
  void pushClip(const Rect& rect) { commands_.push_back({DrawCommand::Kind::PushClip, {}, rect}); }
  void popClip() { commands_.push_back({DrawCommand::Kind::PopClip, {}, {}}); }
  void clear() { commands_.clear(); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  std::vector<DrawCommand>& commands() { return commands_; }

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace kiln
