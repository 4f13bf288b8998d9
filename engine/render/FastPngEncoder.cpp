#include "render/FastPngEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace kiln {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void putBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Writes a chunk at `p`: length, type, data, and the CRC of type and data. Returns its end.
std::uint8_t* putChunk(std::uint8_t* p, const char* type, const std::uint8_t* data,
                       std::size_t size) {
  putBigEndian32(p, static_cast<std::uint32_t>(size));
  std::memcpy(p + 4, type, 4);
  if (size) std::memcpy(p + 8, data, size);
  putBigEndian32(p + 8 + size, libdeflate_crc32(0, p + 4, 4 + size));
  return p + 12 + size;
}

// What one encoding needs besides its result, kept for the next one on the same thread: a
// run's screenshots are all one size, and fresh buffers of megabytes cost more in page faults
// and zeroing than the compression itself.
struct Scratch {
  std::vector<std::uint8_t> filtered;
  std::vector<std::uint8_t> deflated;
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor;
};

Scratch& scratch() {
  thread_local Scratch kept;
  return kept;
}

}  // namespace

void unpremultiplyRow(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
    const unsigned a = in[3];
    if (a == 255) {  // most of a rendered frame: c * 255 / 255 is c
      std::memmove(out, in, 4);
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      const unsigned value = a == 0 ? 0 : (in[c] * 255u + a / 2) / a;
      out[c] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
    }
    out[3] = static_cast<std::uint8_t>(a);
  }
}

std::vector<std::uint8_t> encodeFastPng(int width, int height, const std::uint8_t* rgba,
                                        AlphaKind input, RowOrder rows) {
  // PNG sizes are below 2^31 on a side; the filtered rows must fit in memory's sizes too.
  if (width <= 0 || height <= 0 || !rgba) return {};
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t stride = w * 4;
  if (w > (std::numeric_limits<std::size_t>::max() / h - 1) / 4) return {};
  try {
    Scratch& kept = scratch();
    // Each row: filter type 0 (none), then the straight pixels.
    std::vector<std::uint8_t>& filtered = kept.filtered;
    filtered.resize(h * (stride + 1));
    for (std::size_t y = 0; y < h; ++y) {
      const std::size_t source = rows == RowOrder::TopFirst ? y : h - 1 - y;
      const std::uint8_t* in = rgba + source * stride;
      std::uint8_t* out = filtered.data() + y * (stride + 1);
      out[0] = 0;
      if (input == AlphaKind::Premultiplied) {
        unpremultiplyRow(in, out + 1, w);
      } else {
        std::memcpy(out + 1, in, stride);
      }
    }

    if (!kept.compressor) kept.compressor.reset(libdeflate_alloc_compressor(1));
    if (!kept.compressor) return {};
    libdeflate_compressor* compressor = kept.compressor.get();
    std::vector<std::uint8_t>& deflated = kept.deflated;
    deflated.resize(libdeflate_zlib_compress_bound(compressor, filtered.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(),
                                                      deflated.data(), deflated.size());
    if (size == 0) return {};

    std::uint8_t header[13];
    putBigEndian32(header, static_cast<std::uint32_t>(width));
    putBigEndian32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;   // bits a channel
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // the five filter types
    header[12] = 0;  // not interlaced
    const std::size_t chunks = (size + kFastPngChunkBytes - 1) / kFastPngChunkBytes;
    std::vector<std::uint8_t> png(sizeof kSignature + 25 + size + 12 * chunks + 12);
    std::uint8_t* p = png.data();
    std::memcpy(p, kSignature, sizeof kSignature);
    p = putChunk(p + sizeof kSignature, "IHDR", header, sizeof header);
    for (std::size_t at = 0; at < size; at += kFastPngChunkBytes)
      p = putChunk(p, "IDAT", deflated.data() + at, std::min(kFastPngChunkBytes, size - at));
    putChunk(p, "IEND", nullptr, 0);
    return png;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace kiln
