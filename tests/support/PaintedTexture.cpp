/*
 * Fills a test texture by asking a painter for one straight colour per pixel, row by row from the
 * top, then giving the premultiplied bytes to the engine.
 */
#include "support/PaintedTexture.h"

#include <cstdint>
#include <vector>

#include "render/Image.h"

namespace testsupport {

kiln::Texture* makeTexture(int width, int height,
                           const std::function<kiln::Color4(int x, int y)>& paint) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const kiln::Color4 c = paint(x, y);
      // Alpha is stored unscaled; only red, green and blue go through premultiply.
      pixels.insert(pixels.end(), {kiln::premultiply(c.r, c.a), kiln::premultiply(c.g, c.a),
                                   kiln::premultiply(c.b, c.a), c.a});
    }
  }
  return kiln::Texture::createFromPixels(width, height, std::move(pixels));
}

}  // namespace testsupport
