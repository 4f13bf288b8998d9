#pragma once

#include <memory>
#include <optional>
#include <string>

#include "render/FrameRenderer.h"
#include "render/Image.h"

namespace kiln {

class GlRenderer;
class OffscreenContext;
class Scene;

// Draws `scene` through `renderer` into the framebuffer bound in the current GL context, at
// the view's size on opaque black, and reads it back (top row first). The window uses this
// for its own screenshots.
Image captureFrame(GlRenderer& renderer, Scene* scene, const FrameView& view);

// Screenshots with no window. Nothing touches GL until the first shot: that makes an
// off-screen context the size of the frame and a renderer in it, kept for the shots that
// follow (and resized if the frame size changes).
class OffscreenScreenshots {
 public:
  OffscreenScreenshots();
  ~OffscreenScreenshots();
  OffscreenScreenshots(const OffscreenScreenshots&) = delete;
  OffscreenScreenshots& operator=(const OffscreenScreenshots&) = delete;

  // The scene as it is now, the size of the view. Nothing, with one log line, when there is
  // no scene or no GL context can be had.
  std::optional<Image> capture(Scene* scene, const FrameView& view);
  // `capture()` written as PNG to a file-system path (through a temporary file and a
  // rename). False, with one log line, on failure.
  bool save(const std::string& path, Scene* scene, const FrameView& view,
            PngCompression compression = PngCompression::Small);

  // The renderer of the off-screen context; null before the first shot.
  GlRenderer* renderer() const { return renderer_.get(); }

 private:
  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace kiln
