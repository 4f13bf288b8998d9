/*
 * Makes PNG and JPEG files in memory for decoder tests. The PNG makers write the signature and
 * chunks by hand, starting from pngStart, while zlib supplies the packed pixel rows and the
 * checksums. The JPEG makers share encodeJpeg, whose callbacks supply the rows and change the
 * encoder's settings; jpegDeclaring then patches the bytes of a finished file.
 */
#include "support/PictureFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <zlib.h>

namespace testsupport {

namespace {

// zlib data of `size` zero bytes, made a piece at a time.
Bytes deflatedZeros(std::size_t size) {
  z_stream stream = {};
  EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
  const Bytes zeros(1 << 16, 0);
  Bytes out;
  std::uint8_t buffer[1 << 14];
  std::size_t left = size;
  int flush = Z_NO_FLUSH;
  // Input is refilled only once deflate has used up the last piece, and the piece that empties
  // `left` switches to Z_FINISH: 100000 bytes go in as 65536, then 34464. Spare room in the output
  // after a finishing call means nothing is pending. A size of 0 finishes at once with a valid
  // empty stream.
  do {
    if (stream.avail_in == 0 && flush == Z_NO_FLUSH) {
      std::size_t n = std::min(left, zeros.size());
      stream.next_in = const_cast<Bytef*>(zeros.data());
      stream.avail_in = static_cast<uInt>(n);
      left -= n;
      if (left == 0) flush = Z_FINISH;
    }
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    deflate(&stream, flush);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
  } while (!(flush == Z_FINISH && stream.avail_out != 0));
  deflateEnd(&stream);
  return out;
}

// Every band of every component in a scan of its own: 190 scans.
std::vector<jpeg_scan_info> everyBandAlone() {
  std::vector<jpeg_scan_info> scans;
  // The DC coefficients of all three components may share a scan, but a progressive AC scan may
  // hold one component only, which gives 1 + 3 x 63 = 190.
  jpeg_scan_info dc = {};
  dc.comps_in_scan = 3;
  for (int c = 0; c < 3; ++c) dc.component_index[c] = c;
  scans.push_back(dc);
  for (int c = 0; c < 3; ++c) {
    for (int band = 1; band < 64; ++band) {
      jpeg_scan_info ac = {};
      ac.comps_in_scan = 1;
      ac.component_index[0] = c;
      ac.Ss = band;
      ac.Se = band;
      scans.push_back(ac);
    }
  }
  return scans;
}

}  // namespace

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void pngChunk(Bytes& out, const char* type, const Bytes& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so those two are joined first. `type`
  // must point to at least four characters.
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(out, static_cast<std::uint32_t>(::crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

Bytes pngStart(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth),
                               static_cast<std::uint8_t>(colorType), 0, 0, 0});
  pngChunk(out, "IHDR", header);
  return out;
}

Bytes blackPng(std::uint32_t width, std::uint32_t height) {
  Bytes out = pngStart(width, height, 1, 0);
  // A row is one filter byte plus its pixels packed eight to a byte, rounded up: 2001 bytes for a
  // width of 16000, 3 for a width of 9. Zero means both "no filter" and black, so zeros make valid
  // rows.
  pngChunk(out, "IDAT", deflatedZeros(std::size_t{height} * (1 + (width + 7) / 8)));
  pngChunk(out, "IEND", {});
  return out;
}

Bytes truncatedPngHeader() {
  Bytes out = pngStart(16000, 16000, 8, 6);
  Bytes packed = deflatedZeros(std::size_t{64} * (1 + 16000 * 4));
  // The chunk is written by hand so that its length announces all the packed data. Signature,
  // header chunk, length and type take 41 bytes, so the cut at 334 keeps 293 bytes of that data
  // and no CRC.
  put32(out, static_cast<std::uint32_t>(packed.size()));
  out.insert(out.end(), {'I', 'D', 'A', 'T'});
  out.insert(out.end(), packed.begin(), packed.end());
  out.resize(334);
  return out;
}

Bytes encodeJpeg(int width, int height, int components, J_COLOR_SPACE space,
                 const std::function<Bytes(int y)>& row,
                 const std::function<void(jpeg_compress_struct&)>& adjust) {
  jpeg_compress_struct encoder;
  jpeg_error_mgr errors;
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The null buffer makes libjpeg allocate the output itself. Pointer and size are final only
  // after jpeg_finish_compress, and the memory is the caller's to free.
  jpeg_mem_dest(&encoder, &buffer, &size);
  encoder.image_width = static_cast<JDIMENSION>(width);
  encoder.image_height = static_cast<JDIMENSION>(height);
  encoder.input_components = components;
  encoder.in_color_space = space;
  // The defaults depend on the input colour space, so that is set before; `adjust` comes after, or
  // the defaults would overwrite its changes.
  jpeg_set_defaults(&encoder);
  if (adjust) adjust(encoder);
  jpeg_start_compress(&encoder, TRUE);
  while (encoder.next_scanline < encoder.image_height) {
    Bytes pixels = row(static_cast<int>(encoder.next_scanline));
    JSAMPROW pointer = pixels.data();
    jpeg_write_scanlines(&encoder, &pointer, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Bytes jpeg(int width, int height, JpegScans kind) {
  // The encoder keeps only a pointer to the scan list, so the list must live here until encodeJpeg
  // returns.
  const std::vector<jpeg_scan_info> scans =
      kind == JpegScans::EveryBandAlone ? everyBandAlone() : std::vector<jpeg_scan_info>{};
  const Bytes grey(static_cast<std::size_t>(width) * 3, 90);
  return encodeJpeg(
      width, height, 3, JCS_RGB, [&](int) { return grey; },
      [&](jpeg_compress_struct& encoder) {
        if (kind == JpegScans::Progressive) jpeg_simple_progression(&encoder);
        if (!scans.empty()) {
          encoder.scan_info = scans.data();
          encoder.num_scans = static_cast<int>(scans.size());
        }
      });
}

Bytes jpegDeclaring(std::uint16_t width, std::uint16_t height) {
  Bytes out = jpeg(16, 16);
  // Starts behind the two-byte start marker and looks for the baseline frame header, FF C0. Length
  // (2 bytes) and precision (1) follow the marker, so height is at offset 5 and width at 7, high
  // byte first: 16000 is written as 3E 80.
  for (std::size_t i = 2; i + 9 < out.size(); ++i) {
    if (out[i] == 0xFF && out[i + 1] == 0xC0) {
      out[i + 5] = static_cast<std::uint8_t>(height >> 8);
      out[i + 6] = static_cast<std::uint8_t>(height);
      out[i + 7] = static_cast<std::uint8_t>(width >> 8);
      out[i + 8] = static_cast<std::uint8_t>(width);
      return out;
    }
  }
  ADD_FAILURE() << "no baseline frame header";
  return out;
}

}  // namespace testsupport
