#pragma once

#include "base/Geometry.h"
#include "base/Object.h"
#include "render/DrawList.h"
#include "render/DrawListPixels.h"

namespace kiln {

class Node;

// An off-screen picture of width x height pixels (RGBA, 8 bits a channel) that nodes are
// drawn into; one design unit is one pixel, origin at the bottom left.
//
// Drawing records draw commands; `readPixel` evaluates the one pixel asked for on the CPU
// from those commands and the textures' decoded pixels, so it needs no GL context and costs
// a few quads' worth of arithmetic, not a render. A GL back end that renders `drawList()`
// into a width x height target (orthographic projection 0..width, 0..height) gets the same
// pixels (see shadePixel).
//
//   target->begin();            // fully transparent
//   target->drawNode(sprite);   // as if the sprite's parent sat at the origin
//   Color4 c = target->readPixel(x, y);
//   target->end();
class RenderTarget : public Object {
 public:
  // Null with a log line for a size below 1 x 1.
  static RenderTarget* create(int width, int height);
  bool init(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Starts a new picture, fully transparent.
  void begin();
  // Draws the node and its subtree with the node's own position, scale and rotation, as if
  // its parent sat at the target's origin. Refused with a log line outside begin / end.
  void drawNode(Node* node);
  void end();
  bool isDrawing() const { return drawing_; }

  // The pixel (x, y), y counted from the bottom row: red, green, blue, alpha, premultiplied.
  // Transparent black outside the target. Valid after end() too, until the next begin().
  Color4 readPixel(int x, int y) const;
  // The pixel under a point: its coordinates truncated towards zero.
  Color4 readPixel(Vec2 point) const;

  // What was drawn since the last begin(), in target pixels.
  const DrawList& drawList() const { return list_; }

 private:
  int width_ = 0;
  int height_ = 0;
  bool drawing_ = false;
  DrawList list_;
};

}  // namespace kiln
