#include "render/FastPng.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace kiln {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature and a whole header chunk.
constexpr std::size_t kHeaderEnd = 8 + 8 + 13 + 4;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;

std::uint32_t read32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool isChunk(const std::uint8_t* type, const char* name) {
  return std::memcmp(type, name, 4) == 0;
}

// Chunks libpng reads before the image data without changing the pixels decodeImage asks
// it for: it corrects no gamma or colour, composes on no background and shifts no
// significant bits unless told to, and its handlers make a malformed one a warning at
// most. A transparency chunk does change them (tRNS), a palette (PLTE) may be refused, and
// chunks unknown here are left to libpng too.
bool leavesPixelsAlone(const std::uint8_t* type) {
  static const char* const kNames[] = {"bKGD", "cHRM", "gAMA", "iCCP", "sRGB", "sBIT",
                                       "pHYs", "tIME", "tEXt", "zTXt", "iTXt"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [type](const char* name) { return isChunk(type, name); });
}

// A whole chunk at `at` whose CRC is right: its data length, or nothing.
std::optional<std::uint32_t> wholeChunk(const std::uint8_t* data, std::size_t size,
                                        std::size_t at) {
  if (size - at < 12) return std::nullopt;
  const std::uint32_t length = read32(data + at);
  if (length > kMaxChunkLength || length > size - at - 12) return std::nullopt;
  const std::uint8_t* type = data + at + 4;
  if (libdeflate_crc32(0, type, std::size_t{length} + 4) != read32(type + 4 + length))
    return std::nullopt;
  return length;
}

// ---- unfiltering
//
// Each row is unfiltered into the picture's pixel buffer, RGBA, over the filtered data it
// was inflated into: the output of a row starts at or before its input and never passes
// the input not yet read, as long as every pixel is read before it is written (the loops
// below load a pixel's bytes, or a block's, before storing any).

using U8x4 = std::uint8_t __attribute__((vector_size(4)));
using U8x16 = std::uint8_t __attribute__((vector_size(16)));

template <int Channels>
U8x4 loadPixel(const std::uint8_t* p) {
  U8x4 v = {0, 0, 0, 0};
  std::memcpy(&v, p, Channels);
  return v;
}

template <int Channels>
void storePixel(std::uint8_t* p, U8x4 v) {
  if (Channels == 3) v[3] = 0xFF;
  std::memcpy(p, &v, 4);
}

U8x4 load4(const std::uint8_t* p) {
  U8x4 v;
  std::memcpy(&v, p, 4);
  return v;
}

template <int Channels>
void unfilterNone(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  if (Channels == 4) {
    std::memmove(out, in, width * 4);
    return;
  }
  for (std::size_t x = 0; x < width; ++x)
    storePixel<Channels>(out + x * 4, loadPixel<Channels>(in + x * Channels));
}

template <int Channels>
void unfilterSub(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  U8x4 a = {0, 0, 0, 0};
  for (std::size_t x = 0; x < width; ++x) {
    a += loadPixel<Channels>(in + x * Channels);
    storePixel<Channels>(out + x * 4, a);
  }
}

template <int Channels>
void unfilterUp(const std::uint8_t* in, const std::uint8_t* prev, std::uint8_t* out,
                std::size_t width) {
  std::size_t x = 0;
  if (Channels == 4) {
    for (; x + 4 <= width; x += 4) {
      U8x16 f, b;
      std::memcpy(&f, in + x * 4, 16);
      std::memcpy(&b, prev + x * 4, 16);
      f += b;
      std::memcpy(out + x * 4, &f, 16);
    }
  }
  for (; x < width; ++x)
    storePixel<Channels>(out + x * 4, loadPixel<Channels>(in + x * Channels) + load4(prev + x * 4));
}

template <int Channels>
void unfilterAverage(const std::uint8_t* in, const std::uint8_t* prev, std::uint8_t* out,
                     std::size_t width) {
  U8x4 a = {0, 0, 0, 0};
  for (std::size_t x = 0; x < width; ++x) {
    const U8x4 b = load4(prev + x * 4);
    // (a + b) / 2 without the ninth bit.
    a = loadPixel<Channels>(in + x * Channels) + ((a & b) + ((a ^ b) >> 1));
    storePixel<Channels>(out + x * 4, a);
  }
}

// The Paeth predictor picks whichever of a (left), b (up) and c (up left) is nearest to
// a + b - c, preferring a, then b, on ties. Written as it is defined, every pixel waits for
// the one before it through three distances and two comparisons. But everything except a
// comes from the row above, and for given b and c the choice depends only on where a lies:
// with q = 3c - 2b, a is taken when a <= min(b, q) or a >= max(b, q); between them, the
// smaller of b and c when a is below the midpoint (b + q) / 2, the larger above it, and b
// on it. So the thresholds and the candidates are worked out apart from the chain of
// pixels, which is left with three comparisons and two selections a pixel.
//
// Four channels of 16 bits in the low half of a 128-bit vector (SSE2, WebAssembly's SIMD):
// narrower vectors cost a round trip through the general registers on each widening.
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using I16x8 = std::int16_t __attribute__((vector_size(16)));

template <int Channels>
I16x8 loadWide(const std::uint8_t* p) {
  U8x8 v = {};
  std::memcpy(&v, p, Channels);
  return __builtin_convertvector(v, I16x8);
}

template <int Channels>
void storeNarrow(std::uint8_t* p, I16x8 v) {
  U8x8 bytes = __builtin_convertvector(v, U8x8);
  if (Channels == 3) bytes[3] = 0xFF;
  std::memcpy(p, &bytes, 4);
}

template <int Channels>
void unfilterPaeth(const std::uint8_t* in, const std::uint8_t* prev, std::uint8_t* out,
                   std::size_t width) {
  const I16x8 one = {1, 1, 1, 1, 1, 1, 1, 1};
  const I16x8 low8 = one * 0xFF;
  I16x8 a = {};
  I16x8 c = {};
  // Where the pixels above are alike (the flat and the transparent parts of a picture), up
  // and up left are equal in every channel and a is the nearest: such pixels are Sub's,
  // one byte addition. `left` is a as bytes; `a` lags behind it through such a stretch.
  U8x4 left = {0, 0, 0, 0};
  std::uint32_t upLeft = 0;
  bool wideIsCurrent = true;
  for (std::size_t x = 0; x < width; ++x) {
    std::uint32_t up;
    std::memcpy(&up, prev + x * 4, 4);
    if (up == upLeft) {
      left += loadPixel<Channels>(in + x * Channels);
      storePixel<Channels>(out + x * 4, left);
      wideIsCurrent = false;
      continue;
    }
    if (!wideIsCurrent) {
      a = loadWide<4>(reinterpret_cast<const std::uint8_t*>(&left));
      wideIsCurrent = true;
    }
    c = loadWide<4>(reinterpret_cast<const std::uint8_t*>(&upLeft));
    upLeft = up;
    const I16x8 b = loadWide<4>(prev + x * 4);
    const I16x8 f = loadWide<Channels>(in + x * Channels);
    const I16x8 c3minusB = c + c + c - b;
    const I16x8 q = c3minusB - b;
    const I16x8 lowest = b < q ? b : q;
    const I16x8 highest = b < q ? q : b;
    // The largest a still nearer the smaller of b and c: (b + q) / 2, less one when that is
    // the midpoint itself and c the smaller.
    const I16x8 lowerUpTo = (c3minusB - one - (b < c)) >> 1;
    const I16x8 lowerSum = ((b < c ? b : c) + f) & low8;
    const I16x8 sumsDiffer = lowerSum ^ (((b < c ? c : b) + f) & low8);

    const I16x8 leftSum = (a + f) & low8;
    const I16x8 between = (a > lowest) & (a < highest);
    const I16x8 other = lowerSum ^ (sumsDiffer & (a > lowerUpTo));
    a = leftSum ^ ((leftSum ^ other) & between);
    const U8x8 bytes = __builtin_convertvector(a, U8x8);
    std::memcpy(&left, &bytes, 4);
    storePixel<Channels>(out + x * 4, left);
  }
}

// False for a filter type that does not exist (libpng refuses the file).
template <int Channels>
bool unfilterRow(std::uint8_t filter, const std::uint8_t* in, const std::uint8_t* prev,
                 std::uint8_t* out, std::size_t width) {
  switch (filter) {
    case 0:
      unfilterNone<Channels>(in, out, width);
      return true;
    case 1:
      unfilterSub<Channels>(in, out, width);
      return true;
    case 2:
      unfilterUp<Channels>(in, prev, out, width);
      return true;
    case 3:
      unfilterAverage<Channels>(in, prev, out, width);
      return true;
    case 4:
      unfilterPaeth<Channels>(in, prev, out, width);
      return true;
    default:
      return false;
  }
}

// The row above the first.
const std::uint8_t kZeroRow[4 * kMaxImageSide] = {};

// Unfilters `height` rows inflated to the end of `pixels` into RGBA from its start,
// premultiplying each row once the row below it no longer needs its straight values.
template <int Channels>
bool unfilterRows(std::uint8_t* pixels, std::size_t bufferSize, std::size_t width,
                  std::size_t height, AlphaKind output) {
  const std::size_t inStride = width * Channels + 1;
  const std::size_t outStride = width * 4;
  const std::uint8_t* filtered = pixels + bufferSize - inStride * height;
  const bool premultiply = Channels == 4 && output == AlphaKind::Premultiplied;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = filtered + y * inStride;
    std::uint8_t* out = pixels + y * outStride;
    const std::uint8_t* prev = y == 0 ? kZeroRow : out - outStride;
    if (!unfilterRow<Channels>(in[0], in + 1, prev, out, width)) return false;
    if (premultiply && y > 0) premultiplyRow(out - outStride, width);
  }
  if (premultiply) premultiplyRow(pixels + (height - 1) * outStride, width);
  return true;
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

}  // namespace

void premultiplyRow(std::uint8_t* rgba, std::size_t pixels) {
  // Two pixels at a time: in pictures with alpha, most are opaque or wholly transparent.
  constexpr std::uint64_t kAlphas = 0xFF000000FF000000ull;  // on either byte order
  std::size_t x = 0;
  for (; x + 2 <= pixels; x += 2) {
    std::uint64_t two;
    std::memcpy(&two, rgba + x * 4, 8);
    const std::uint64_t alphas = two & kAlphas;
    if (alphas == kAlphas) continue;
    if (alphas == 0) {
      if (two != 0) std::memset(rgba + x * 4, 0, 8);
      continue;
    }
    for (std::size_t i = x * 4; i < x * 4 + 8; i += 4) {
      const std::uint8_t alpha = rgba[i + 3];
      if (alpha == 255) continue;
      rgba[i + 0] = premultiply(rgba[i + 0], alpha);
      rgba[i + 1] = premultiply(rgba[i + 1], alpha);
      rgba[i + 2] = premultiply(rgba[i + 2], alpha);
    }
  }
  for (; x < pixels; ++x) {
    std::uint8_t* p = rgba + x * 4;
    if (p[3] == 255) continue;
    p[0] = premultiply(p[0], p[3]);
    p[1] = premultiply(p[1], p[3]);
    p[2] = premultiply(p[2], p[3]);
  }
}

std::optional<Image> decodeFastPng(const std::vector<std::uint8_t>& bytes, AlphaKind output) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  if (size < kHeaderEnd || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;
  if (read32(data + 8) != 13 || !isChunk(data + 12, "IHDR") || !wholeChunk(data, size, 8))
    return std::nullopt;
  const std::uint32_t width = read32(data + 16), height = read32(data + 20);
  const std::uint8_t depth = data[24], colourType = data[25];
  const bool plain = data[26] == 0 && data[27] == 0 && data[28] == 0;  // compression, filter,
                                                                       // interlace methods
  if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxImageSide) ||
      height > static_cast<std::uint32_t>(kMaxImageSide) || depth != 8 ||
      (colourType != 2 && colourType != 6) || !plain) {
    return std::nullopt;
  }
  const std::size_t channels = colourType == 6 ? 4 : 3;

  // The chunks before the image data.
  std::size_t at = kHeaderEnd;
  std::optional<std::uint32_t> length;
  for (;;) {
    length = wholeChunk(data, size, at);
    if (!length) return std::nullopt;
    const std::uint8_t* type = data + at + 4;
    if (isChunk(type, "IDAT")) break;
    // libpng skips larger ones with a warning (Image.cpp's chunk allocation limit).
    if (!leavesPixelsAlone(type) || *length > kMaxPngChunkBytes) return std::nullopt;
    at += std::size_t{*length} + 12;
  }
  // The image data: the run of IDAT chunks. libpng reads no further than the end of the
  // zlib stream, so what follows the run does not matter.
  const std::size_t first = at;
  std::size_t streamSize = 0;
  std::size_t chunks = 0;
  while (size - at >= 8 && isChunk(data + at + 4, "IDAT")) {
    length = wholeChunk(data, size, at);
    if (!length) return std::nullopt;
    streamSize += *length;
    ++chunks;
    at += std::size_t{*length} + 12;
  }
  std::vector<std::uint8_t> joined;
  const std::uint8_t* stream = data + first + 8;
  if (chunks > 1) {
    try {
      joined.resize(streamSize);
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
    std::size_t filled = 0;
    for (std::size_t chunk = first; chunk < at;) {
      const std::uint32_t part = read32(data + chunk);
      std::memcpy(joined.data() + filled, data + chunk + 8, part);
      filled += part;
      chunk += std::size_t{part} + 12;
    }
    stream = joined.data();
  }

  const std::size_t inStride = width * channels + 1;
  const std::size_t filteredSize = inStride * height;
  const std::size_t pixelBytes = std::size_t{width} * height * 4;
  // zlib refuses a match reaching past the window the stream declares, which libdeflate
  // does not look at: a stream declaring less than the largest window is read here only
  // when the whole image data fits in it.
  if (streamSize < 2 || (stream[0] >> 4) > 7 ||
      ((stream[0] >> 4) < 7 && filteredSize > (std::size_t{1} << ((stream[0] >> 4) + 8)))) {
    return std::nullopt;
  }

  Image image;
  const std::size_t bufferSize = std::max(filteredSize, pixelBytes);
  try {
    image.pixels.resize(bufferSize);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return std::nullopt;
  std::size_t consumed = 0;
  // Exactly the filtered rows, ending where the image data ends: a stream that is short,
  // long (a bomb among them), corrupt or followed by more data is left to libpng.
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      decompressor.get(), stream, streamSize, image.pixels.data() + bufferSize - filteredSize,
      filteredSize, &consumed, nullptr);
  if (result != LIBDEFLATE_SUCCESS || consumed != streamSize) return std::nullopt;
  const bool unfiltered =
      channels == 4 ? unfilterRows<4>(image.pixels.data(), bufferSize, width, height, output)
                    : unfilterRows<3>(image.pixels.data(), bufferSize, width, height, output);
  if (!unfiltered) return std::nullopt;
  image.pixels.resize(pixelBytes);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  return image;
}

}  // namespace kiln
