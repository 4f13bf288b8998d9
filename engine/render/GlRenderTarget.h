#pragma once

#include <memory>

#include "render/Image.h"

namespace kiln {

class GlRenderer;
class Node;

// An off-screen colour buffer of width x height pixels (a GL framebuffer with an RGBA
// texture) in the GL context current when it is created. That context must be current for
// every call and when it is destroyed.
class GlRenderTarget {
 public:
  // Null with one log line when GL refuses the size or the framebuffer.
  static std::unique_ptr<GlRenderTarget> create(int width, int height);
  ~GlRenderTarget();
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Forgets the GL objects without deleting them, for when their context is gone.
  void abandon() { framebuffer_ = texture_ = 0; }
  // Makes this the framebuffer that draws go to.
  void bind() const;

  // Every pixel, top row first (premultiplied, as drawn).
  Image readPixels() const;

  // Renders `node` as a render target of this size shows it: fully transparent to begin
  // with, the node's parent at the origin, one design unit a pixel; then reads every pixel
  // back. The full-render counterpart of the CPU one-pixel read.
  Image render(GlRenderer& renderer, Node* node);

 private:
  GlRenderTarget(int width, int height, unsigned framebuffer, unsigned texture);

  int width_;
  int height_;
  unsigned framebuffer_;
  unsigned texture_;
};

// Reads the pixels of the bound framebuffer from its bottom-left corner, top row first.
Image readFramebufferPixels(int width, int height);

}  // namespace kiln
