#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Object.h"

namespace kiln {

// A decoded picture. The pixels stay in memory as premultiplied RGBA, 8 bits a channel,
// row 0 at the top: the one-pixel read of a render target evaluates them on the CPU, and
// the GL back end uploads them (again after a lost context).
class Texture : public Object {
 public:
  // Decodes a PNG or JPEG resource; null with one log line naming the file on failure.
  static Texture* createFromFile(const std::string& name);
  // Premultiplied RGBA pixels, width * height * 4 bytes.
  static Texture* createFromPixels(int width, int height, std::vector<std::uint8_t> pixels,
                                   const std::string& name = "");

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  const std::string& name() const { return name_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Premultiplied RGBA at (x, y), row 0 at the top; transparent outside the picture.
  Color4 pixelAt(int x, int y) const;

  // Owned by the GL back end: the GL texture name and the context generation it belongs
  // to (a new generation after a lost context means "upload again").
  mutable std::uint32_t glName = 0;
  mutable std::uint64_t glGeneration = 0;

  bool init(int width, int height, std::vector<std::uint8_t> pixels, const std::string& name);

 protected:
  ~Texture() override;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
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
