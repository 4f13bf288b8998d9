// Picture decoding (PNG and JPEG, told by signature). Whatever the bytes, decoding either
// refuses them or gives a picture within the size limit whose pixels are all defined: the
// same bytes decode to the same pixels every time, the header tells their size, and a PNG of
// them reads back unchanged. decodeImage's own PNG decoder and libpng give the same result,
// the same pixels or the same error, both for the bytes as they are and for the bytes taken
// as the filtered rows of an RGB or RGBA PNG (whose image data a mutation would otherwise
// rarely leave with a right checksum). The texture loader checks the same bytes without
// decoding them and decodes at the first read: it refuses what the decoder refuses (but for
// data the decoder never reaches), and a texture it makes reads the decoded pixels, or
// transparent ones after one log line when the decoder fails.
#include <libdeflate.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "base/Log.h"
#include "base/Object.h"
#include "render/FastPng.h"
#include "render/Image.h"
#include "render/Texture.h"

namespace {
using kiln::AlphaKind;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
           std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  put32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

// Bytes 0-3: width, colour type, compression level, IDAT chunk size; the rest the filtered
// rows, filter bytes included (values past 4 are refused). Empty when too short.
std::vector<std::uint8_t> pngOfRows(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return {};
  const std::size_t width = 1 + data[0] % 48;
  const bool alpha = data[1] & 1;
  const std::size_t stride = width * (alpha ? 4 : 3) + 1;
  const std::size_t height = std::min<std::size_t>((size - 4) / stride, 64);
  if (height == 0) return {};
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(data[2] % 13);
  if (!compressor) return {};
  std::vector<std::uint8_t> stream(libdeflate_zlib_compress_bound(compressor, stride * height));
  stream.resize(libdeflate_zlib_compress(compressor, data + 4, stride * height, stream.data(),
                                         stream.size()));
  libdeflate_free_compressor(compressor);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
  chunk(png, "IHDR", header.data(), header.size());
  const std::size_t split = 1 + data[3];
  for (std::size_t at = 0; at < stream.size(); at += split)
    chunk(png, "IDAT", stream.data() + at, std::min(split, stream.size() - at));
  chunk(png, "IEND", nullptr, 0);
  return png;
}

// Refusals of the file check that the decoder may not share: the pieces they are about lie
// past what the decoder reads (image data chunks after the end of the compressed stream, the
// segments after a JPEG's last scan).
bool aboutDataPastTheDecoder(const std::string& error) {
  return error == "corrupt PNG file: truncated file" ||
         error == "corrupt PNG file: IDAT: CRC error" ||
         error == "corrupt PNG file: bad chunk length" ||
         error == "corrupt JPEG file: truncated file";
}

// decodeImage and libpng agree on `bytes`, in both kinds of alpha.
void checkBothDecoders(const std::vector<std::uint8_t>& bytes) {
  for (AlphaKind kind : {AlphaKind::Straight, AlphaKind::Premultiplied}) {
    std::string error, generalError;
    std::optional<kiln::Image> image = kiln::decodeImage(bytes, kind, &error);
    std::optional<kiln::Image> general = kiln::decodeImageThroughLibpng(bytes, kind, &generalError);
    FUZZ_CHECK(image.has_value() == general.has_value());
    FUZZ_CHECK(error == generalError);
    if (image) {
      FUZZ_CHECK(image->width == general->width && image->height == general->height);
      FUZZ_CHECK(image->pixels == general->pixels);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzScratch& scratch = FuzzScratch::instance();
  std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  std::optional<kiln::Image> straight = kiln::decodeImage(bytes, AlphaKind::Straight, &error);
  // The header's size, read without decoding, is the size a decoded picture has.
  std::optional<kiln::ImageSize> declared = kiln::readImageSize(bytes);
  checkBothDecoders(bytes);
  std::vector<std::uint8_t> rows = pngOfRows(data, size);
  if (!rows.empty()) {
    checkBothDecoders(rows);
    // Its rows are all the fast decoder looks at: it reads the file when the filter bytes
    // are valid.
    bool validFilters = true;
    const std::size_t stride = (1 + data[0] % 48) * (data[1] & 1 ? 4 : 3) + 1;
    for (std::size_t at = 4; at + stride <= size && at < 4 + 64 * stride; at += stride)
      validFilters = validFilters && data[at] <= 4;
    FUZZ_CHECK(kiln::decodeFastPng(rows, AlphaKind::Straight).has_value() == validFilters);
  }
  if (straight) {
    FUZZ_CHECK(declared && declared->width == straight->width &&
               declared->height == straight->height);
  }
  std::string refusal;
  std::optional<kiln::ImageSize> checked = kiln::checkImageFile(bytes, &refusal);
  if (checked) {
    FUZZ_CHECK(declared && declared->width == checked->width &&
               declared->height == checked->height);
    FUZZ_CHECK(checked->width >= 1 && checked->height >= 1);
    FUZZ_CHECK(checked->width <= kiln::kMaxImageSide && checked->height <= kiln::kMaxImageSide);
  } else {
    FUZZ_CHECK(!refusal.empty());
    FUZZ_CHECK(!straight || aboutDataPastTheDecoder(refusal));
  }

  std::optional<kiln::Image> premultiplied;
  if (!straight) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(!kiln::decodeImage(bytes, AlphaKind::Premultiplied));
  } else {
    FUZZ_CHECK(straight->width >= 1 && straight->height >= 1);
    FUZZ_CHECK(straight->width <= kiln::kMaxImageSide && straight->height <= kiln::kMaxImageSide);
    FUZZ_CHECK(straight->pixels.size() ==
               static_cast<std::size_t>(straight->width) * straight->height * 4);

    std::optional<kiln::Image> again = kiln::decodeImage(bytes, AlphaKind::Straight);
    FUZZ_CHECK(again && again->pixels == straight->pixels);

    premultiplied = kiln::decodeImage(bytes, AlphaKind::Premultiplied);
    FUZZ_CHECK(premultiplied && premultiplied->width == straight->width &&
               premultiplied->height == straight->height);
    std::vector<std::uint8_t> expected = straight->pixels;
    kiln::premultiplyPixels(expected);
    FUZZ_CHECK(premultiplied->pixels == expected);

    std::vector<std::uint8_t> png =
        kiln::encodePng(straight->width, straight->height, straight->pixels.data());
    FUZZ_CHECK(!png.empty());
    std::optional<kiln::Image> reread = kiln::decodeImage(png, AlphaKind::Straight);
    FUZZ_CHECK(reread && reread->pixels == straight->pixels);
  }

  // The same bytes as a picture file, through the texture loader and its own limits.
  scratch.writeResource("picture.img", asText(data, size));
  int lines = 0;
  const int listener = kiln::addLogListener([&lines](const std::string&) { ++lines; });
  {
    kiln::Retained<kiln::Texture> texture = kiln::Texture::createFromFile("picture.img");
    FUZZ_CHECK(static_cast<bool>(texture) == checked.has_value());
    FUZZ_CHECK(lines == (texture ? 0 : 1));
    if (texture) {
      FUZZ_CHECK(texture->width() == checked->width && texture->height() == checked->height);
      FUZZ_CHECK(texture->heldBytes() == size);
      const std::size_t pixelBytes =
          static_cast<std::size_t>(texture->width()) * texture->height() * 4;
      if (premultiplied) {
        FUZZ_CHECK(texture->pixels() == premultiplied->pixels);
        FUZZ_CHECK(lines == 0);
      } else {
        const std::vector<std::uint8_t>& pixels = texture->pixels();
        FUZZ_CHECK(pixels.size() == pixelBytes);
        FUZZ_CHECK(
            std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; }));
        FUZZ_CHECK(lines == 1);
      }
      texture->pixelAt(texture->width() - 1, texture->height() - 1);
      FUZZ_CHECK(lines == (premultiplied ? 0 : 1));
      // The file is gone; a decoder may leave a little room past the pixels.
      FUZZ_CHECK(texture->heldBytes() >= pixelBytes && texture->heldBytes() < pixelBytes + size);
    }
  }
  kiln::removeLogListener(listener);
  FuzzScratch::drainPool();
  return 0;
}
