// The PNG decoder of the common kind of PNG against libpng: the same pixels for every filter,
// size and layout of the image data, and for everything out of the ordinary the file is left
// to libpng, so that decodeImage's result and error are libpng's.

#include "render/FastPng.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "render/Image.h"
#include "support/PictureFiles.h"

namespace kiln {
namespace {

using testsupport::Bytes;
using testsupport::pngChunk;
using testsupport::put32;

// ---- a PNG writer of the test's own: every filter type, chosen row by row

int paethReference(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Straight pixels, `channels` (3 or 4) bytes each, filtered with `filters[y % size]`.
Bytes filterRows(int width, int height, int channels, const Bytes& pixels,
                 const std::vector<int>& filters) {
  const std::size_t stride = std::size_t(width) * channels;
  Bytes out;
  out.reserve((stride + 1) * height);
  for (int y = 0; y < height; ++y) {
    const int filter = filters[y % filters.size()];
    out.push_back(static_cast<std::uint8_t>(filter));
    const std::uint8_t* row = pixels.data() + y * stride;
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= std::size_t(channels) ? row[i - channels] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= std::size_t(channels) ? up[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = paethReference(a, b, c);
          break;
        default:
          break;
      }
      out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
    }
  }
  return out;
}

enum class Deflate { Zlib9, Zlib1, Stored, Libdeflate12 };

Bytes compress(const Bytes& raw, Deflate how) {
  if (how == Deflate::Libdeflate12) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(12);
    Bytes out(libdeflate_zlib_compress_bound(compressor, raw.size()));
    out.resize(
        libdeflate_zlib_compress(compressor, raw.data(), raw.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
  }
  const int level = how == Deflate::Zlib9 ? 9 : how == Deflate::Zlib1 ? 1 : 0;
  uLongf size = compressBound(raw.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), raw.size(), level), Z_OK);
  out.resize(size);
  return out;
}

struct PngParts {
  int width = 1, height = 1;
  int colourType = 6;
  int depth = 8;
  int interlace = 0;
  std::vector<std::pair<std::string, Bytes>> before;  // chunks between IHDR and IDAT
  Bytes stream;                                       // the zlib stream
  std::size_t split = 0;                              // IDAT chunk size, 0: one chunk
  bool zeroLengthChunks = false;                      // an empty IDAT between the others
  bool end = true;                                    // IEND
};

Bytes assemble(const PngParts& parts) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32(header, parts.width);
  put32(header, parts.height);
  header.insert(header.end(), {static_cast<std::uint8_t>(parts.depth),
                               static_cast<std::uint8_t>(parts.colourType), 0, 0,
                               static_cast<std::uint8_t>(parts.interlace)});
  pngChunk(out, "IHDR", header);
  for (const auto& [type, data] : parts.before) pngChunk(out, type.c_str(), data);
  const std::size_t split =
      parts.split ? parts.split : std::max<std::size_t>(parts.stream.size(), 1);
  for (std::size_t at = 0; at < parts.stream.size(); at += split) {
    const std::size_t n = std::min(split, parts.stream.size() - at);
    pngChunk(out, "IDAT",
             Bytes(parts.stream.begin() + static_cast<long>(at),
                   parts.stream.begin() + static_cast<long>(at + n)));
    if (parts.zeroLengthChunks) pngChunk(out, "IDAT", {});
  }
  if (parts.end) pngChunk(out, "IEND", {});
  return out;
}

// Pixels with flat areas, edges, gradients and noise, alpha 0 and 255 most of the time.
Bytes somePixels(int width, int height, int channels, unsigned seed) {
  std::mt19937 random(seed);
  Bytes pixels(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * channels];
      const int kind = (x / 7 + y / 5 + static_cast<int>(seed)) % 4;
      for (int c = 0; c < channels; ++c) {
        switch (kind) {
          case 0:
            p[c] = static_cast<std::uint8_t>(40 * c + 20);
            break;
          case 1:
            p[c] = static_cast<std::uint8_t>(x * 9 + y * 3 + c * 50);
            break;
          default:
            p[c] = static_cast<std::uint8_t>(random());
            break;
        }
      }
      if (channels == 4) {
        const unsigned roll = random() % 8;
        p[3] = roll < 3 ? 255 : roll < 5 ? 0 : static_cast<std::uint8_t>(random());
      }
    }
  }
  return pixels;
}

Bytes toRgba(const Bytes& pixels, int channels) {
  if (channels == 4) return pixels;
  Bytes rgba;
  for (std::size_t i = 0; i < pixels.size(); i += 3)
    rgba.insert(rgba.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 255});
  return rgba;
}

struct Picture {
  const char* what;
  int width, height, channels;
  std::vector<int> filters;
  Deflate deflate = Deflate::Zlib9;
  std::size_t split = 0;
  bool zeroLengthChunks = false;
  std::vector<std::pair<std::string, Bytes>> before = {};
  bool end = true;
};

TEST(FastPng, EveryFilterSizeAndLayoutDecodesToLibpngsPixels) {
  const std::vector<int> all = {0, 1, 2, 3, 4};
  const Bytes gamma = {0, 0, 0xB1, 0x8F};
  const Bytes background = {0, 1, 0, 2, 0, 3};
  const Bytes physical = {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1};
  const Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'x'};
  const Bytes profile = {'p', 0, 0, 0x78, 0x9C, 3, 0, 0, 0, 0, 1};  // not a real profile
  const Picture pictures[] = {
      {"1 x 1 RGBA", 1, 1, 4, {0}},
      {"1 x 1 RGB", 1, 1, 3, {4}},
      {"a column, every filter", 1, 9, 4, all},
      {"a row of Paeth", 33, 1, 4, {4}},
      {"None", 17, 6, 4, {0}},
      {"Sub", 17, 6, 4, {1}},
      {"Up", 17, 6, 4, {2}},
      {"Average", 17, 6, 4, {3}},
      {"Paeth", 17, 6, 4, {4}},
      {"RGB None", 13, 5, 3, {0}},
      {"RGB Sub", 13, 5, 3, {1}},
      {"RGB Up", 13, 5, 3, {2}},
      {"RGB Average", 13, 5, 3, {3}},
      {"RGB Paeth", 13, 5, 3, {4}},
      {"odd width, every filter in turn", 255, 11, 4, all},
      {"RGB odd width, every filter in turn", 101, 11, 3, {4, 3, 2, 1, 0}},
      {"Paeth after Up after Average", 64, 9, 4, {3, 2, 4}},
      {"stored blocks", 40, 7, 4, all, Deflate::Stored},
      {"zlib's fastest level", 40, 7, 4, all, Deflate::Zlib1},
      {"libdeflate's smallest", 300, 20, 4, all, Deflate::Libdeflate12},
      {"image data in chunks of 7 bytes", 50, 8, 4, all, Deflate::Zlib9, 7},
      {"image data in 1-byte chunks with empty ones", 9, 4, 4, all, Deflate::Zlib9, 1, true},
      {"chunks that leave the pixels alone",
       20,
       5,
       4,
       all,
       Deflate::Zlib9,
       0,
       false,
       {{"gAMA", gamma},
        {"sRGB", {0}},
        {"bKGD", background},
        {"pHYs", physical},
        {"tEXt", text},
        {"iCCP", profile}}},
      {"no IEND after the image data", 12, 3, 3, all, Deflate::Zlib9, 0, false, {}, false},
  };
  unsigned seed = 1;
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.what);
    const Bytes pixels = somePixels(picture.width, picture.height, picture.channels, seed++);
    PngParts parts;
    parts.width = picture.width;
    parts.height = picture.height;
    parts.colourType = picture.channels == 4 ? 6 : 2;
    parts.before = picture.before;
    parts.stream = compress(
        filterRows(picture.width, picture.height, picture.channels, pixels, picture.filters),
        picture.deflate);
    parts.split = picture.split;
    parts.zeroLengthChunks = picture.zeroLengthChunks;
    parts.end = picture.end;
    const Bytes file = assemble(parts);
    Bytes expected = toRgba(pixels, picture.channels);
    for (AlphaKind kind : {AlphaKind::Straight, AlphaKind::Premultiplied}) {
      SCOPED_TRACE(kind == AlphaKind::Straight ? "straight" : "premultiplied");
      if (kind == AlphaKind::Premultiplied) premultiplyPixels(expected);
      std::optional<Image> fast = decodeFastPng(file, kind);
      std::string error;
      std::optional<Image> general = decodeImageThroughLibpng(file, kind, &error);
      ASSERT_TRUE(fast) << "left to libpng";
      ASSERT_TRUE(general) << error;
      EXPECT_EQ(fast->width, picture.width);
      EXPECT_EQ(fast->height, picture.height);
      EXPECT_EQ(general->pixels, expected);
      EXPECT_EQ(fast->pixels, expected);
      std::optional<Image> decoded = decodeImage(file, kind);
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->pixels, expected);
    }
  }
}

// Paeth on every (left, up, up-left) triple: rows of None (up-left and up) and Paeth (left)
// in turn. Each channel of a pair of rows holds one left value a and one stretch of a
// sequence in which every pair of byte values follows one another once (de Bruijn's), so
// that all 256 x 65536 triples occur.
TEST(FastPng, PaethPicksThePredictorForEveryTriple) {
  constexpr int kWidth = 4096;
  Bytes pairs;  // every (c, b) as neighbours: 65536 of them in 65537 bytes
  for (int i = 0; i < 256; ++i) {
    pairs.push_back(static_cast<std::uint8_t>(i));
    for (int j = i + 1; j < 256; ++j) pairs.insert(pairs.end(), {std::uint8_t(i), std::uint8_t(j)});
  }
  pairs.push_back(0);
  ASSERT_EQ(pairs.size(), 65537u);
  // Stretches of kWidth bytes overlapping by one, so no pair falls between two.
  const std::size_t stretches = (pairs.size() - 1 + kWidth - 2) / (kWidth - 1);
  const std::size_t slots = stretches * 256;
  const int height = static_cast<int>((slots + 3) / 4) * 2;
  Bytes pixels(std::size_t(kWidth) * height * 4, 0);
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const std::size_t a = slot / stretches, from = slot % stretches * (kWidth - 1);
    std::uint8_t* upper = &pixels[slot / 4 * 2 * kWidth * 4 + slot % 4];
    std::uint8_t* lower = upper + kWidth * 4;
    for (std::size_t x = 0; x < kWidth; ++x) {
      upper[x * 4] = from + x < pairs.size() ? pairs[from + x] : 0;
      lower[x * 4] = static_cast<std::uint8_t>(a);
    }
  }
  PngParts parts;
  parts.width = kWidth;
  parts.height = height;
  parts.stream = compress(filterRows(kWidth, height, 4, pixels, {0, 4}), Deflate::Stored);
  const Bytes file = assemble(parts);
  std::optional<Image> fast = decodeFastPng(file, AlphaKind::Straight);
  ASSERT_TRUE(fast);
  EXPECT_TRUE(fast->pixels == pixels);
}

// Files out of the ordinary: the fast decoder leaves each to libpng, and decodeImage gives
// libpng's result, a picture or the same one-line error.
TEST(FastPng, AnythingOutOfTheOrdinaryIsLeftToLibpngWithItsResult) {
  const Bytes pixels = somePixels(24, 6, 4, 7);
  const Bytes filtered = filterRows(24, 6, 4, pixels, {0, 1, 2, 3, 4});
  PngParts plain;
  plain.width = 24;
  plain.height = 6;
  plain.stream = compress(filtered, Deflate::Zlib9);
  const Bytes good = assemble(plain);
  ASSERT_TRUE(decodeFastPng(good, AlphaKind::Premultiplied));

  auto with = [&](auto change) {
    PngParts parts = plain;
    change(parts);
    return assemble(parts);
  };
  Bytes badIdatCrc = good;
  badIdatCrc[good.size() - 12 - 1] ^= 0x40;  // the last byte of the image data's CRC
  Bytes badAncillaryCrc = with([](PngParts& p) { p.before = {{"tEXt", {'a', 0, 'b'}}}; });
  badAncillaryCrc[33 + 12 + 3 - 1] ^= 0x01;  // the CRC of the text chunk
  Bytes badHeaderCrc = good;
  badHeaderCrc[32] ^= 0x01;
  Bytes badFilter = filtered;
  badFilter[(24 * 4 + 1) * 2] = 5;
  Bytes shortData(filtered.begin(), filtered.end() - 10);
  Bytes longData = filtered;
  longData.insert(longData.end(), 300, 0x55);
  Bytes bombData = filtered;
  bombData.resize(filtered.size() + (3u << 20), 0);
  Bytes trailing = compress(filtered, Deflate::Zlib9);
  trailing.insert(trailing.end(), {1, 2, 3});
  // A stream declaring a 256-byte window: zlib holds its matches to it, libdeflate does not.
  Bytes smallWindow = compress(filtered, Deflate::Stored);
  smallWindow[0] = 0x08;
  smallWindow[1] = static_cast<std::uint8_t>(31 - (0x08 * 256) % 31);
  Bytes rgb = filterRows(24, 6, 3, somePixels(24, 6, 3, 9), {4});
  Bytes interlaced;  // Adam7's seven passes, unfiltered
  const int passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                            {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
  for (const auto& pass : passes) {
    for (int y = pass[2]; y < 6; y += pass[3]) {
      interlaced.push_back(0);
      for (int x = pass[0]; x < 24; x += pass[1]) {
        interlaced.insert(interlaced.end(), pixels.begin() + (y * 24 + x) * 4,
                          pixels.begin() + (y * 24 + x) * 4 + 4);
      }
    }
  }
  Bytes grey(6 * 25, 0);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = i % 25 ? std::uint8_t(i * 7) : 0;

  struct Case {
    const char* what;
    Bytes file;
    std::string error;  // libpng's, empty: it decodes
  };
  const Case cases[] = {
      {"cut short in the image data", Bytes(good.begin(), good.begin() + 60),
       "corrupt PNG file: truncated file"},
      {"cut short in the CRC of the image data", Bytes(good.begin(), good.end() - 14),
       "corrupt PNG file: truncated file"},
      {"cut short in the header, after the size", Bytes(good.begin(), good.begin() + 25),
       "corrupt PNG file: truncated file"},
      {"a wrong CRC on the image data", badIdatCrc, "corrupt PNG file: IDAT: CRC error"},
      {"a wrong CRC on the header", badHeaderCrc, "corrupt PNG file: IHDR: CRC error"},
      {"a wrong CRC on a text chunk (skipped)", badAncillaryCrc, ""},
      {"a filter type that does not exist",
       with([&](PngParts& p) { p.stream = compress(badFilter, Deflate::Zlib9); }),
       "corrupt PNG file: bad adaptive filter value"},
      {"image data too short",
       with([&](PngParts& p) { p.stream = compress(shortData, Deflate::Zlib9); }),
       "corrupt PNG file: Not enough image data"},
      {"image data a little too long",
       with([&](PngParts& p) { p.stream = compress(longData, Deflate::Zlib9); }), ""},
      {"image data inflating to 3 MiB more than the picture",
       with([&](PngParts& p) { p.stream = compress(bombData, Deflate::Zlib9); }),
       "picture refused: its image data inflates far past its size"},
      {"bytes after the zlib stream", with([&](PngParts& p) { p.stream = trailing; }), ""},
      {"a small window declared", with([&](PngParts& p) { p.stream = smallWindow; }), ""},
      {"no image data", with([](PngParts& p) { p.stream.clear(); }),
       "corrupt PNG file: IEND: out of place"},
      {"a transparent colour", with([&](PngParts& p) {
         p.colourType = 2;
         p.stream = compress(rgb, Deflate::Zlib9);
         p.before = {{"tRNS", {0, 10, 0, 20, 0, 30}}};
       }),
       ""},
      {"a suggested palette", with([&](PngParts& p) {
         p.colourType = 2;
         p.stream = compress(rgb, Deflate::Zlib9);
         p.before = {{"PLTE", {1, 2, 3, 4, 5, 6}}};
       }),
       ""},
      {"an unknown chunk", with([](PngParts& p) {
         p.before = {{"zzZz", {1, 2}}};
       }),
       ""},
      {"an unknown critical chunk", with([](PngParts& p) {
         p.before = {{"ZZZZ", {1, 2}}};
       }),
       "corrupt PNG file: ZZZZ: unhandled critical chunk"},
      {"16 bits a channel", with([&](PngParts& p) {
         p.depth = 16;
         p.width = 12;
         p.stream = compress(filtered, Deflate::Zlib9);
       }),
       ""},
      {"grey", with([&](PngParts& p) {
         p.colourType = 0;
         p.stream = compress(grey, Deflate::Zlib9);
       }),
       ""},
      {"interlaced", with([&](PngParts& p) {
         p.interlace = 1;
         p.stream = compress(interlaced, Deflate::Zlib9);
       }),
       ""},
      {"huge header", with([](PngParts& p) { p.width = p.height = 1 << 20; }),
       "picture too large: 1048576 x 1048576 (at most 4096 x 4096)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decodeFastPng(c.file, AlphaKind::Premultiplied));
    for (AlphaKind kind : {AlphaKind::Straight, AlphaKind::Premultiplied}) {
      std::string error, generalError;
      std::optional<Image> decoded = decodeImage(c.file, kind, &error);
      std::optional<Image> general = decodeImageThroughLibpng(c.file, kind, &generalError);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(generalError, c.error);
      ASSERT_EQ(decoded.has_value(), c.error.empty());
      ASSERT_EQ(general.has_value(), c.error.empty());
      if (decoded) {
        EXPECT_TRUE(decoded->pixels == general->pixels);
      }
      if (decoded && std::string(c.what) == "interlaced") {
        Bytes expected = pixels;
        if (kind == AlphaKind::Premultiplied) premultiplyPixels(expected);
        EXPECT_TRUE(decoded->pixels == expected);
      }
    }
  }
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// Every picture of the game's content is of the fast kind and decodes to libpng's pixels.
TEST(FastPng, EveryContentPictureDecodesToLibpngsPixels) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FW_RESOURCES_DIR)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 1000u) << "no generated content in " << FW_RESOURCES_DIR;
  // The sanitizer build checks memory, not pixels again: a tenth of the pictures and the
  // largest there.
  const std::size_t step = sanitized() ? 10 : 1;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const bool largest = files[i].filename() == "pubImages.png";
    if (i % step != 0 && !largest) continue;
    SCOPED_TRACE(files[i].string());
    std::ifstream in(files[i], std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Image> general = decodeImageThroughLibpng(bytes, AlphaKind::Straight);
    ASSERT_TRUE(general);
    std::optional<Image> straight = decodeFastPng(bytes, AlphaKind::Straight);
    ASSERT_TRUE(straight) << "left to libpng";
    ASSERT_TRUE(straight->pixels == general->pixels);
    std::optional<Image> premultiplied = decodeFastPng(bytes, AlphaKind::Premultiplied);
    ASSERT_TRUE(premultiplied);
    premultiplyPixels(general->pixels);
    ASSERT_TRUE(premultiplied->pixels == general->pixels);
  }
}

}  // namespace
}  // namespace kiln
