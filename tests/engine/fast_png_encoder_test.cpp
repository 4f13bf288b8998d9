#include "render/FastPngEncoder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/Image.h"

using namespace kiln;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Chunk {
  std::string type;
  std::size_t size;
  bool crcRight;
};

// The chunks of a PNG file, read plainly (zlib's CRC, not the encoder's).
std::vector<Chunk> chunksOf(const Bytes& png) {
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t size = bigEndian32(&png[at]);
    if (at + 12 + size > png.size()) break;
    const uLong crc = crc32(0, &png[at + 4], 4 + size);
    chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4), size,
                      crc == bigEndian32(&png[at + 8 + size])});
    at += 12 + size;
  }
  return chunks;
}

// Premultiplied pixels (c <= a) of many alphas and colours, noisy enough not to shrink much.
Bytes premultipliedNoise(int width, int height, unsigned seed) {
  Bytes pixels;
  for (int i = 0; i < width * height; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const unsigned a = (seed >> 24) % 4 == 0 ? 255 : (seed >> 24);
    pixels.push_back(static_cast<std::uint8_t>((seed >> 8) % (a + 1)));
    pixels.push_back(static_cast<std::uint8_t>((seed >> 16) % (a + 1)));
    pixels.push_back(static_cast<std::uint8_t>((seed >> 4) % (a + 1)));
    pixels.push_back(static_cast<std::uint8_t>(a));
  }
  return pixels;
}

// Fast PNGs of odd sizes, both row orders and both alpha kinds decode, through libpng and
// through our own decoder, to the pixels the libpng encoder's files decode to.
TEST(FastPngEncoderTest, OddSizesDecodeAsTheLibpngEncodersFilesDo) {
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {3, 7}, {7, 3}, {1, 300}, {300, 1}, {33, 17}, {1281, 5}};
  for (const auto& size : sizes) {
    const Bytes pixels = premultipliedNoise(size.width, size.height, 77u + size.width);
    for (AlphaKind input : {AlphaKind::Premultiplied, AlphaKind::Straight}) {
      for (RowOrder rows : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
        SCOPED_TRACE(testing::Message()
                     << size.width << " x " << size.height
                     << (input == AlphaKind::Straight ? ", straight" : ", premultiplied")
                     << (rows == RowOrder::TopFirst ? ", top first" : ", bottom first"));
        const Bytes fast = encodeFastPng(size.width, size.height, pixels.data(), input, rows);
        const Bytes small =
            encodePng(size.width, size.height, pixels.data(), input, rows, PngCompression::Small);
        ASSERT_FALSE(fast.empty());
        EXPECT_EQ(
            encodePng(size.width, size.height, pixels.data(), input, rows, PngCompression::Fast),
            fast);
        std::string error;
        std::optional<Image> reference = decodeImageThroughLibpng(small, input, &error);
        ASSERT_TRUE(reference) << error;
        for (bool ours : {false, true}) {
          std::optional<Image> image = ours ? decodeImage(fast, input, &error)
                                            : decodeImageThroughLibpng(fast, input, &error);
          ASSERT_TRUE(image) << error;
          EXPECT_EQ(image->width, size.width);
          EXPECT_EQ(image->height, size.height);
          EXPECT_EQ(image->pixels, reference->pixels) << (ours ? "our decoder" : "libpng");
        }
      }
    }
  }
}

// Colours above their alpha are not premultiplied; dividing them back saturates at 255, as
// the libpng encoder's rows do; a transparent pixel is written as transparent black.
TEST(FastPngEncoderTest, UnpremultipliesAsTheLibpngPathDoes) {
  const Bytes pixels = {10,  20, 30,  40,  200, 100, 0, 100, 0,  0,  0,  0,  9,   9, 9, 0,
                        255, 0,  128, 255, 1,   1,   1, 1,   60, 61, 62, 63, 128, 0, 0, 127};
  Bytes out(pixels.size());
  unpremultiplyRow(pixels.data(), out.data(), pixels.size() / 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    for (int c = 0; c < 3; ++c) {
      unsigned expected = a == 0 ? 0 : (pixels[i + c] * 255u + a / 2) / a;
      if (expected > 255) expected = 255;
      EXPECT_EQ(out[i + c], expected) << "pixel " << i / 4 << " channel " << c;
    }
    EXPECT_EQ(out[i + 3], a);
  }
  Bytes inPlace = pixels;
  unpremultiplyRow(inPlace.data(), inPlace.data(), inPlace.size() / 4);
  EXPECT_EQ(inPlace, out);
}

// The file is plain: signature, header, image data in chunks of at most kFastPngChunkBytes,
// end; every CRC right. Noise that does not shrink needs several image data chunks.
TEST(FastPngEncoderTest, FilesAreHeaderDataChunksAndEndWithRightCrcs) {
  const int width = 700, height = 500;
  const Bytes pixels = premultipliedNoise(width, height, 5);
  const Bytes png =
      encodeFastPng(width, height, pixels.data(), AlphaKind::Straight, RowOrder::TopFirst);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
            (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  const std::vector<Chunk> chunks = chunksOf(png);
  ASSERT_GE(chunks.size(), 4u) << "a header, two image data chunks or more, an end";
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.front().size, 13u);
  EXPECT_EQ(bigEndian32(&png[16]), std::uint32_t(width));
  EXPECT_EQ(bigEndian32(&png[20]), std::uint32_t(height));
  EXPECT_EQ(Bytes(png.begin() + 24, png.begin() + 29), (Bytes{8, 6, 0, 0, 0}));
  EXPECT_EQ(chunks.back().type, "IEND");
  EXPECT_EQ(chunks.back().size, 0u);
  std::size_t total = 8;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(chunks[i].crcRight);
    if (i > 0 && i + 1 < chunks.size()) {
      EXPECT_EQ(chunks[i].type, "IDAT");
      EXPECT_LE(chunks[i].size, kFastPngChunkBytes);
      if (i + 2 < chunks.size()) {
        EXPECT_EQ(chunks[i].size, kFastPngChunkBytes);
      }
    }
    total += 12 + chunks[i].size;
  }
  EXPECT_EQ(total, png.size()) << "nothing after the end";
  std::optional<Image> image = decodeImageThroughLibpng(png, AlphaKind::Straight);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, pixels);
}

TEST(FastPngEncoderTest, NoPictureNoFile) {
  const Bytes pixel = {1, 2, 3, 4};
  EXPECT_TRUE(encodeFastPng(0, 1, pixel.data(), AlphaKind::Straight, RowOrder::TopFirst).empty());
  EXPECT_TRUE(encodeFastPng(1, -1, pixel.data(), AlphaKind::Straight, RowOrder::TopFirst).empty());
  EXPECT_TRUE(encodeFastPng(1, 1, nullptr, AlphaKind::Straight, RowOrder::TopFirst).empty());
}

}  // namespace
