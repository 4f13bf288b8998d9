#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testsupport {

// Picture files made in memory for tests of the decoders' limits: small files whose headers
// declare large pictures.

using Bytes = std::vector<std::uint8_t>;

// The pieces a PNG is made of: a big-endian 32-bit number, and a chunk (length, type, data,
// CRC) appended to `out`.
void put32(Bytes& out, std::uint32_t v);
void pngChunk(Bytes& out, const char* type, const Bytes& data);

// A PNG signature and header chunk, nothing after it.
Bytes pngStart(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType);
// A whole, valid black-and-white PNG (1 bit a pixel, all black): a few kilobytes that decode
// to width * height * 4 bytes (16000 x 16000: 31 KB that decode to 1 GB).
Bytes blackPng(std::uint32_t width, std::uint32_t height);
// The header of a 16000 x 16000 RGBA picture and the start of its pixel data, cut off inside
// the data chunk: 334 bytes.
Bytes truncatedPngHeader();

enum class JpegScans {
  Baseline,
  Progressive,     // the usual ten scans
  EveryBandAlone,  // each band of each component in a scan of its own: 190 scans
};
// A JPEG of libjpeg's making: `components` channels a pixel in colour space `space`, row y
// being `row(y)` (width * components bytes); `adjust`, when given, changes the encoder's
// settings after their defaults (quality, progression, restart markers, scans).
Bytes encodeJpeg(int width, int height, int components, J_COLOR_SPACE space,
                 const std::function<Bytes(int y)>& row,
                 const std::function<void(jpeg_compress_struct&)>& adjust = nullptr);
// A valid JPEG of one grey colour.
Bytes jpeg(int width, int height, JpegScans scans = JpegScans::Baseline);
// A small baseline JPEG whose frame header is rewritten to declare another size: the pixel
// data that follows is far too short for it.
Bytes jpegDeclaring(std::uint16_t width, std::uint16_t height);

}  // namespace testsupport
