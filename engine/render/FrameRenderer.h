#pragma once

#include "base/Geometry.h"

namespace kiln {

class Scene;

// The frame's size in pixels and the design area that fills it.
struct FrameView {
  Size pixels;
  Size design;
};

// Draws a frame of the running scene. The GL renderer is one; headless runs that take no
// screenshot set none and draw nothing.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void renderFrame(Scene* scene, const FrameView& view) = 0;
};

}  // namespace kiln
