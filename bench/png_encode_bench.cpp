/*
 * Measures how long encodePng takes on one synthetic 1280 x 768 frame, and how large its output
 * is, at the two compression settings. The frame is painted once before the timed loop, so a pass
 * covers the encoding and the freeing of its result.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/Image.h"

using namespace kiln;

namespace {

constexpr int kWidth = 1280, kHeight = 768;

// A window-sized frame as the game draws one (premultiplied, opaque): a vertical gradient,
// flat cards with dark outlines, soft-edged discs over them and a band of fine detail.
std::vector<std::uint8_t> frameLikePixels() {
  std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &pixels[(std::size_t(y) * kWidth + x) * 4];
      double r = 90 + 100.0 * y / kHeight, g = 160 + 60.0 * y / kHeight, b = 230;
      // The picture repeats in 320 x 256 tiles, four across and three down; cx and cy are the
      // position inside one tile.
      int cx = x % 320, cy = y % 256;
      if (cx > 20 && cx < 300 && cy > 20 && cy < 236) {
        // The card covers cx 21 to 299, so the outline is three pixels wide: 21 to 23 on the left,
        // 297 to 299 on the right.
        bool outline = cx < 24 || cx > 296 || cy < 24 || cy > 232;
        r = outline ? 30 : 250, g = outline ? 20 : 200 - (x / 320) * 30, b = outline ? 10 : 60;
      }
      double d = std::hypot(cx - 160.0, cy - 128.0) / 70;
      if (d < 1.2) {
        // Full cover up to 70 pixels from the tile's centre, then a linear fade to none at 84; at
        // 77 pixels d is 1.1 and the cover one half.
        double cover = d < 1 ? 1 : (1.2 - d) / 0.2;
        r = r * (1 - cover) + 220 * cover, g *= 1 - cover, b = b * (1 - cover) + 90 * cover;
      }
      if (y > 700 && ((x * 7 + y * 13) % 11) < 4) r = g = b = 255;
      p[0] = static_cast<std::uint8_t>(r), p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b), p[3] = 255;
    }
  }
  return pixels;
}

// One screenshot's encoding at each compression; "bytes" is the file's size.
void BM_EncodeFramePng(benchmark::State& state) {
  const auto compression = static_cast<PngCompression>(state.range(0));
  const std::vector<std::uint8_t> pixels = frameLikePixels();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> png = encodePng(
        kWidth, kHeight, pixels.data(), AlphaKind::Premultiplied, RowOrder::TopFirst, compression);
    // The input is the same in each pass, so the size kept from the last one stands for the run.
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetLabel(compression == PngCompression::Fast ? "fast" : "small");
}
BENCHMARK(BM_EncodeFramePng)
    ->Arg(static_cast<int>(PngCompression::Small))
    ->Arg(static_cast<int>(PngCompression::Fast))
    ->Unit(benchmark::kMillisecond);

}  // namespace
