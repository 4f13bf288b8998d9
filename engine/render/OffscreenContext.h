#pragma once

#include <memory>

#include "render/Image.h"

namespace kiln {

class GlRenderTarget;

// A GL ES 2.0 context with no window, for headless screenshots, tests and benchmarks. It
// draws into an off-screen colour buffer of a given size. EGL opens Mesa's surfaceless
// platform where it exists (no display server, no GPU needed: the software rasterizer), else
// the default display.
class OffscreenContext {
 public:
  // Makes the new context current. Null with one log line when EGL has no display or no
  // GL ES 2 context, or the size is refused.
  static std::unique_ptr<OffscreenContext> create(int width, int height);
  // Whether an EGL display can be opened at all (tests that need GL skip when it cannot).
  static bool available();

  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes this context current and its colour buffer the framebuffer draws go to.
  bool makeCurrent();
  // A new colour buffer of another size (its contents are lost). Makes the context current.
  bool resize(int width, int height);
  int width() const;
  int height() const;
  // Every pixel of the colour buffer, top row first. Call with this context current.
  Image readPixels() const;

 private:
  struct Egl;
  explicit OffscreenContext(std::unique_ptr<Egl> egl);

  std::unique_ptr<Egl> egl_;
  std::unique_ptr<GlRenderTarget> target_;
};

}  // namespace kiln
