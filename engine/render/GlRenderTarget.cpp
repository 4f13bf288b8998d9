/*
 * Builds an off-screen framebuffer backed by a texture, draws nodes into it through a GlRenderer
 * and copies the result back into an Image. Creation does all its checks before an object exists,
 * so a constructed target starts with a complete framebuffer. Drawing and reading both bind the
 * target first and leave it bound; the shared read function works on whatever framebuffer is bound
 * at the time.
 */
#include "render/GlRenderTarget.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "base/Log.h"
#include "render/GlRenderer.h"

namespace kiln {

std::unique_ptr<GlRenderTarget> GlRenderTarget::create(int width, int height) {
  if (width <= 0 || height <= 0) {
    log("kiln: GL render target refused: %dx%d", width, height);
    return nullptr;
  }
  GLint limit = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
  GLint textureLimit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
  // The texture is the colour attachment, so the smaller of the two limits decides.
  if (textureLimit < limit) limit = textureLimit;
  if (width > limit || height > limit) {
    log("kiln: GL render target refused: %dx%d is over this GL's limit of %d", width, height,
        limit);
    return nullptr;
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL's default minifying filter expects mipmaps. This texture has one level, so a plain filter
  // is needed for it to count as complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Restored before the status is looked at, so the caller's framebuffer is bound again on failure
  // as well as on success.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log("kiln: GL render target of %dx%d is incomplete (status 0x%x)", width, height, status);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return nullptr;
  }
  return std::unique_ptr<GlRenderTarget>(new GlRenderTarget(width, height, framebuffer, texture));
}

GlRenderTarget::GlRenderTarget(int width, int height, unsigned framebuffer, unsigned texture)
    : width_(width), height_(height), framebuffer_(framebuffer), texture_(texture) {}

GlRenderTarget::~GlRenderTarget() {
  GLuint framebuffer = framebuffer_, texture = texture_;
  // Both names are zero after abandon(), and then no GL call is made.
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (texture) glDeleteTextures(1, &texture);
}

void GlRenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

Image GlRenderTarget::readPixels() const {
  bind();
  return readFramebufferPixels(width_, height_);
}

Image GlRenderTarget::render(GlRenderer& renderer, Node* node) {
  bind();
  // The design area equals the pixel size, so the scale is 1: a point at x = 10 lands at pixel
  // edge 10.
  GlViewport viewport{width_, height_,
                      Size(static_cast<float>(width_), static_cast<float>(height_))};
  renderer.renderNode(node, viewport, Color4{0, 0, 0, 0});
  return readFramebufferPixels(width_, height_);
}

Image readFramebufferPixels(int width, int height) {
  Image image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  std::size_t row = static_cast<std::size_t>(width) * 4;
  image.pixels.resize(row * static_cast<std::size_t>(height));
  // Rows are packed without padding, to match `row`. Under an alignment of 8, a 3-pixel row of 12
  // bytes would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // GL's rows start at the bottom; pictures start at the top.
  std::vector<std::uint8_t> swap(row);
  // Rows are swapped in pairs from the outside in: with 5 rows, 0 and 4, then 1 and 3, while row 2
  // stays.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = &image.pixels[static_cast<std::size_t>(top) * row];
    std::uint8_t* b = &image.pixels[static_cast<std::size_t>(bottom) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return image;
}

}  // namespace kiln
