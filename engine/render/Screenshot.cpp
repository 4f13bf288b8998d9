/*
 * Takes pictures of a scene by rendering a frame and reading its pixels back. One path uses the
 * caller's renderer and whatever framebuffer is bound; the other owns an off-screen context and a
 * renderer that lives inside it. That pair is made at the first capture and reused, so the context
 * has to exist before the renderer and outlive it.
 */
#include "render/Screenshot.h"

#include <cmath>

#include "base/Log.h"
#include "render/GlRenderTarget.h"
#include "render/GlRenderer.h"
#include "render/OffscreenContext.h"

namespace kiln {

namespace {

struct PixelSize {
  int width;
  int height;
};

PixelSize framePixels(const FrameView& view) {
  // Rounded, not truncated: a width of 1279.6 gives 1280 pixels.
  return {static_cast<int>(std::lround(view.pixels.width)),
          static_cast<int>(std::lround(view.pixels.height))};
}

}  // namespace

Image captureFrame(GlRenderer& renderer, Scene* scene, const FrameView& view) {
  PixelSize size = framePixels(view);
  renderer.renderFrame(scene, view);
  return readFramebufferPixels(size.width, size.height);
}

OffscreenScreenshots::OffscreenScreenshots() = default;

OffscreenScreenshots::~OffscreenScreenshots() {
  // The renderer deletes its GL objects in its own context, before that context goes.
  if (context_ && renderer_ && context_->makeCurrent()) renderer_.reset();
  // A renderer is left here only when its context could not be made current.
  if (renderer_) renderer_->contextLost();
  renderer_.reset();
  context_.reset();
}

std::optional<Image> OffscreenScreenshots::capture(Scene* scene, const FrameView& view) {
  if (!scene) {
    log("kiln: screenshot: no scene is running");
    return std::nullopt;
  }
  PixelSize size = framePixels(view);
  if (!context_) {
    // On failure context_ stays null, so the next capture tries again.
    context_ = OffscreenContext::create(size.width, size.height);
    if (!context_) {
      log("kiln: screenshot: no off-screen GL context");
      return std::nullopt;
    }
    renderer_ = std::make_unique<GlRenderer>();
  }
  // Needed even at an unchanged size: it also makes this context current, which another may have
  // replaced since the last shot.
  if (!context_->resize(size.width, size.height)) return std::nullopt;
  renderer_->renderFrame(scene, view);
  return context_->readPixels();
}

bool OffscreenScreenshots::save(const std::string& path, Scene* scene, const FrameView& view,
                                PngCompression compression) {
  std::optional<Image> frame = capture(scene, view);
  if (!frame) return false;
  return writePng(path, frame->width, frame->height, frame->pixels.data(), AlphaKind::Premultiplied,
                  RowOrder::TopFirst, compression);
}

}  // namespace kiln
