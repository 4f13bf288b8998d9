#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Object.h"

namespace kiln {

// A picture. The pixels are premultiplied RGBA, 8 bits a channel, row 0 at the top: the
// one-pixel read of a render target evaluates them on the CPU, and the GL back end uploads
// them (again after a lost context). A texture made from a file keeps the file's compressed
// bytes and decodes them at the first read of its pixels, then drops them; from then on the
// pixels stay. A picture never drawn nor read costs only the size of its file. Like the rest
// of the scene, a texture is used from the engine's thread only.
class Texture : public Object {
 public:
  // Reads a PNG or JPEG resource and checks it without decoding it: the size its header
  // declares (within kMaxImageSide) and its structure. Null with one log line naming the file
  // when it is missing or refused. A file that passes but whose compressed pixels turn out
  // corrupt writes that one line at the first read instead, and reads as fully transparent
  // at its declared size.
  static Texture* createFromFile(const std::string& name);
  // Premultiplied RGBA pixels, width * height * 4 bytes.
  static Texture* createFromPixels(int width, int height, std::vector<std::uint8_t> pixels,
                                   const std::string& name = "");

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  const std::string& name() const { return name_; }
  // width * height * 4 bytes; the first call decodes a file's pixels.
  const std::vector<std::uint8_t>& pixels() const {
    if (!encoded_.empty()) decodePixels();
    return pixels_;
  }
  // Premultiplied RGBA at (x, y), row 0 at the top; transparent outside the picture.
  Color4 pixelAt(int x, int y) const;
  // The bytes of picture held now: the file's until the first read, the pixels after it.
  std::size_t heldBytes() const { return encoded_.capacity() + pixels_.capacity(); }

  // Owned by the GL back end: the GL texture name and the context generation it belongs
  // to (a new generation after a lost context means "upload again").
  mutable std::uint32_t glName = 0;
  mutable std::uint64_t glGeneration = 0;

  bool init(int width, int height, std::vector<std::uint8_t> pixels, const std::string& name);

 protected:
  ~Texture() override;

 private:
  bool initFromFile(int width, int height, std::vector<std::uint8_t> encoded,
                    const std::string& name);
  void decodePixels() const;

  int width_ = 0;
  int height_ = 0;
  // Until the first read of a file's texture: the file; empty afterwards.
  mutable std::vector<std::uint8_t> encoded_;
  mutable std::vector<std::uint8_t> pixels_;
  std::string name_;
};

// Called when a texture dies, so the GL back end can delete its GL name. Set by the back end.
using TextureReleaseHook = void (*)(std::uint32_t glName, std::uint64_t glGeneration);
void setTextureReleaseHook(TextureReleaseHook hook);

// The generation of the rendering context. It starts at 1 and grows by one each time the
// context is lost (TextureCache::reloadAll); a texture whose `glGeneration` differs from it
// has no valid GL name and must be uploaded again.
std::uint64_t renderContextGeneration();
// Starts a new generation; returns it.
std::uint64_t beginRenderContextGeneration();

}  // namespace kiln
