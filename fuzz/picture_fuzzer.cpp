// Picture decoding (PNG and JPEG, told by signature). Whatever the bytes, decoding either
// refuses them or gives a picture within the size limit whose pixels are all defined: the
// same bytes decode to the same pixels every time, the header tells their size, and a PNG of
// them reads back unchanged.
#include <vector>

#include "FuzzScratch.h"
#include "base/Object.h"
#include "render/Image.h"
#include "render/Texture.h"

namespace {
using kiln::AlphaKind;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzScratch& scratch = FuzzScratch::instance();
  std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  std::optional<kiln::Image> straight = kiln::decodeImage(bytes, AlphaKind::Straight, &error);
  // The header's size, read without decoding, is the size a decoded picture has.
  std::optional<kiln::ImageSize> declared = kiln::readImageSize(bytes);
  if (straight) {
    FUZZ_CHECK(declared && declared->width == straight->width &&
               declared->height == straight->height);
  }
  if (!straight) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(!kiln::decodeImage(bytes, AlphaKind::Premultiplied));
    return 0;
  }
  FUZZ_CHECK(straight->width >= 1 && straight->height >= 1);
  FUZZ_CHECK(straight->width <= kiln::kMaxImageSide && straight->height <= kiln::kMaxImageSide);
  FUZZ_CHECK(straight->pixels.size() ==
             static_cast<std::size_t>(straight->width) * straight->height * 4);

  std::optional<kiln::Image> again = kiln::decodeImage(bytes, AlphaKind::Straight);
  FUZZ_CHECK(again && again->pixels == straight->pixels);

  std::optional<kiln::Image> premultiplied = kiln::decodeImage(bytes, AlphaKind::Premultiplied);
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

  // The same bytes as a picture file, through the texture loader and its own limits.
  scratch.writeResource("picture.img", asText(data, size));
  kiln::Retained<kiln::Texture> texture = kiln::Texture::createFromFile("picture.img");
  if (texture) {
    FUZZ_CHECK(texture->width() == straight->width && texture->height() == straight->height);
    FUZZ_CHECK(texture->pixels() == premultiplied->pixels);
  }
  FuzzScratch::drainPool();
  return 0;
}
