/*
 * Holds the one capture callback of the process, which the host installs and captureRunningScene
 * calls, and shrinks pictures by averaging blocks of pixels on the CPU.
 */
#include "render/SceneCapture.h"

#include <algorithm>

namespace kiln {

namespace {
// The static inside the function is built on first use, so a capturer can be installed even from
// another file's static initialiser.
SceneCapturer& installed() {
  static SceneCapturer capturer;
  return capturer;
}
}  // namespace

void setSceneCapturer(SceneCapturer capturer) {
  installed() = std::move(capturer);
}

std::optional<Image> captureRunningScene() {
  if (!installed()) return std::nullopt;
  return installed()();
}

Image downscaleImage(const Image& image, int maxWidth, int maxHeight) {
  if (image.width <= 0 || image.height <= 0 || maxWidth <= 0 || maxHeight <= 0) return {};
  if (image.width <= maxWidth && image.height <= maxHeight) return image;
  // The tighter side decides: 1000 x 500 into 250 x 250 gives min(0.25, 0.5), so 250 x 125.
  double scale = std::min(static_cast<double>(maxWidth) / image.width,
                          static_cast<double>(maxHeight) / image.height);
  Image out;
  out.width = std::max(1, static_cast<int>(image.width * scale));
  out.height = std::max(1, static_cast<int>(image.height * scale));
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y) {
    // Each box ends where the next begins: 5 rows shrunk to 2 give rows 0-1, then 2-4.
    int y0 = y * image.height / out.height;
    int y1 = std::max(y0 + 1, (y + 1) * image.height / out.height);
    for (int x = 0; x < out.width; ++x) {
      int x0 = x * image.width / out.width;
      int x1 = std::max(x0 + 1, (x + 1) * image.width / out.width);
      unsigned sum[4] = {0, 0, 0, 0};
      unsigned count = 0;
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* row = &image.pixels[(static_cast<std::size_t>(sy) * image.width) * 4];
        for (int sx = x0; sx < x1; ++sx) {
          for (int c = 0; c < 4; ++c) sum[c] += row[sx * 4 + c];
          ++count;
        }
      }
      std::uint8_t* px = &out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4];
      // Half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
      for (int c = 0; c < 4; ++c) px[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace kiln
