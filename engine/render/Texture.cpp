/*
 * Builds textures from picture files or raw pixels and puts off decoding a file until its pixels
 * are first read. A file is checked up front, and its declared size and compressed bytes are
 * stored; decodePixels later swaps those bytes for pixels. Whatever the decoding gives, the buffer
 * ends up matching the declared size. The release hook and the context generation are shared by
 * all textures and tie them to the GL back end.
 */
#include "render/Texture.h"

#include <utility>

#include "base/Log.h"
#include "render/Image.h"
#include "resource/FileSystem.h"

namespace kiln {

namespace {
TextureReleaseHook releaseHook = nullptr;
// Starts above the 0 of a new texture's glGeneration, so a texture never uploaded does not match
// it.
std::uint64_t contextGeneration = 1;
}  // namespace

void setTextureReleaseHook(TextureReleaseHook hook) {
  releaseHook = hook;
}

std::uint64_t renderContextGeneration() {
  return contextGeneration;
}

std::uint64_t beginRenderContextGeneration() {
  return ++contextGeneration;
}

Texture* Texture::createFromFile(const std::string& name) {
  // tryReadFile: the line below is the only one a missing picture writes.
  std::optional<std::vector<std::uint8_t>> bytes = FileSystem::instance().tryReadFile(name);
  if (!bytes) {
    log("kiln: cannot load picture \"%s\" (no such file)", name.c_str());
    return nullptr;
  }
  std::string error;
  std::optional<ImageSize> size = checkImageFile(*bytes, &error);
  if (!size) {
    log("kiln: cannot load picture \"%s\" (%s)", name.c_str(), error.c_str());
    return nullptr;
  }
  return createAutoreleasedWith<Texture>(
      [](Texture* texture, ImageSize declared, std::vector<std::uint8_t> encoded,
         const std::string& file) {
        return texture->initFromFile(declared.width, declared.height, std::move(encoded), file);
      },
      *size, std::move(*bytes), name);
}

Texture* Texture::createFromPixels(int width, int height, std::vector<std::uint8_t> pixels,
                                   const std::string& name) {
  return createAutoreleased<Texture>(width, height, std::move(pixels), name);
}

bool Texture::init(int width, int height, std::vector<std::uint8_t> pixels,
                   const std::string& name) {
  // The signs are tested first because a negative side would turn into a huge std::size_t.
  // Widening before the product matters too: 50000 x 50000 x 4 does not fit in a 32-bit int.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    log("kiln: texture \"%s\" refused: %d x %d with %zu bytes of pixels", name.c_str(), width,
        height, pixels.size());
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  name_ = name;
  return true;
}

// Makes no checks of its own: createFromFile has already run checkImageFile on these bytes and
// passes the size it returned.
bool Texture::initFromFile(int width, int height, std::vector<std::uint8_t> encoded,
                           const std::string& name) {
  width_ = width;
  height_ = height;
  encoded_ = std::move(encoded);
  name_ = name;
  return true;
}

void Texture::decodePixels() const {
  std::string error;
  // Declared outside the block so that the picture outlives it, while the compressed bytes are
  // freed at its end, before the fallback allocates its buffer.
  std::optional<Image> image;
  {
    // Taken out first: whatever happens below, a file is decoded once and logged once.
    std::vector<std::uint8_t> encoded = std::exchange(encoded_, {});
    image = decodeImage(encoded, AlphaKind::Premultiplied, &error);
  }
  // Both sides must match, not just the byte count: 20 x 10 in place of 10 x 20 would fill the
  // same buffer with rows of the wrong length.
  if (image && image->width == width_ && image->height == height_) {
    pixels_ = std::move(image->pixels);
    return;
  }
  if (image) {
    error = format("decoded %d x %d, not the %d x %d its header declares", image->width,
                   image->height, width_, height_);
    image.reset();
  }
  log("kiln: cannot load picture \"%s\" (%s)", name_.c_str(), error.c_str());
  // The readers take width * height * 4 bytes for granted. Should even these not fit in
  // memory, std::bad_alloc leaves here as from any other allocation of the engine.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

Texture::~Texture() {
  // A zero name means there is nothing to delete. The generation goes along because a name from a
  // lost context may since have been given to another texture.
  if (glName != 0 && releaseHook) releaseHook(glName, glGeneration);
}

Color4 Texture::pixelAt(int x, int y) const {
  // Tested before pixels() is called, so a read outside the picture does not set off the decoding.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = pixels().data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace kiln
