/*
 * Checks that PNG and JPEG files become the right pixels, that bad ones are refused with a single
 * log line, and that textures are shared and released correctly. Helpers build pictures byte by
 * byte, so a test can damage an exact spot and know what the decoder should make of it. A texture
 * made from a file is checked twice in its life: its structure when it is created, and its
 * compressed pixels when they are first read, by pixelAt, pixels() or drawing. Later tests cover
 * encoding, the texture cache with its dependence on the resource root, and the generation counter
 * and release hook that a GL back end relies on.
 */
#include "render/Texture.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/Image.h"
#include "render/RenderTarget.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "sprite/Sprite.h"
#include "support/PictureFiles.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

using testsupport::Bytes;
using testsupport::encodeJpeg;
using testsupport::pngChunk;
using testsupport::put32;

// ---- a PNG writer of its own (stored deflate blocks), so that the decoder is tested on
// files that our encoder did not make, in every colour type and bit depth.

Bytes zlibStored(const Bytes& raw) {
  // The two zlib header bytes. Blocks of uncompressed data follow, then a checksum of the data.
  Bytes out = {0x78, 0x01};
  std::size_t pos = 0;
  // Runs at least once, so empty input still yields the final block that a deflate stream needs.
  do {
    // A stored block has a 16-bit length, so longer data is split: 70000 bytes become one block of
    // 65535 marked 0 and one of 4465 marked 1, the final one.
    std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
    out.push_back(pos + n == raw.size() ? 1 : 0);
    out.push_back(n & 0xFF);
    out.push_back(n >> 8);
    // The length is followed by its bitwise complement, low byte first, which a decoder compares
    // with the length itself.
    out.push_back(~n & 0xFF);
    out.push_back((~n >> 8) & 0xFF);
    out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // The Adler-32 checksum: `a` is one plus the sum of the bytes and `b` the sum of the successive
  // values of `a`, both modulo 65521. For the bytes 1, 2, `a` goes 1, 2, 4 and `b` goes 0, 2, 6,
  // giving 0x00060004.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
  put32(out, (b << 16) | a);
  return out;
}

// `rows`: each row's bytes without the filter byte.
Bytes makePng(int width, int height, int bitDepth, int colorType, const std::vector<Bytes>& rows,
              const Bytes& palette = {}, const Bytes& transparency = {}) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 13 header bytes: width, height, bit depth, colour type, then zeros for the compression
  // method, the filter method and no interlacing. Neither the size nor the depth is compared with
  // `rows`, so a caller can declare a picture that its data does not fill.
  Bytes header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth),
                               static_cast<std::uint8_t>(colorType), 0, 0, 0});
  pngChunk(out, "IHDR", header);
  // PNG wants the palette before the transparency and both before the image data, so this order
  // matters.
  if (!palette.empty()) pngChunk(out, "PLTE", palette);
  if (!transparency.empty()) pngChunk(out, "tRNS", transparency);
  Bytes raw;
  for (const Bytes& row : rows) {
    // Each row starts with its filter type, and 0 means that the bytes are stored as they are.
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  pngChunk(out, "IDAT", zlibStored(raw));
  pngChunk(out, "IEND", {});
  return out;
}

// Builds one row and hands it out for each y, so the picture is one flat colour. Only the first
// `components` values of `color` are used: a grey picture takes color[0]. Quality 100 keeps the
// loss small enough for the narrow tolerance of the callers.
Bytes makeJpeg(int width, int height, int components, std::array<std::uint8_t, 3> color) {
  Bytes pixels;
  for (int x = 0; x < width; ++x)
    pixels.insert(pixels.end(), color.begin(), color.begin() + components);
  return encodeJpeg(
      width, height, components, components == 3 ? JCS_RGB : JCS_GRAYSCALE,
      [&](int) { return pixels; },
      [](jpeg_compress_struct& encoder) { jpeg_set_quality(&encoder, 100, TRUE); });
}

// A 24 x 48 JPEG of the encoder's making in any colour space it takes, with a restart marker
// after every `restartEvery` blocks (0: none).
Bytes makeJpegIn(J_COLOR_SPACE space, int components, unsigned restartEvery) {
  // The values change along both axes and wrap at 256, giving the decoder more than a flat area to
  // reproduce. Here x counts samples and not pixels, so neighbouring channels differ as well.
  return encodeJpeg(
      24, 48, components, space,
      [&](int y) {
        Bytes pixels;
        for (int x = 0; x < 24 * components; ++x)
          pixels.push_back(static_cast<std::uint8_t>(x * 10 + y * 7));
        return pixels;
      },
      [&](jpeg_compress_struct& encoder) { encoder.restart_interval = restartEvery; });
}

// The JPEG without its segments of one kind (marker code `code`).
Bytes withoutSegments(const Bytes& jpeg, std::uint8_t code) {
  // Copies the two-byte start marker, then goes from segment to segment.
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t i = 2;
  // Stops at the start of scan marker, 0xDA: the compressed data behind it has no lengths to step
  // by, so the rest is copied whole. The size test ensures that the marker and its length can be
  // read.
  while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF && jpeg[i + 1] != 0xDA) {
    // The length is stored high byte first and includes its own two bytes but not the marker. A
    // segment with length 67 therefore takes 69 bytes in the file.
    const std::size_t length = std::size_t{jpeg[i + 2]} << 8 | jpeg[i + 3];
    if (jpeg[i + 1] != code) out.insert(out.end(), jpeg.begin() + i, jpeg.begin() + i + 2 + length);
    i += 2 + length;
  }
  out.insert(out.end(), jpeg.begin() + i, jpeg.end());
  return out;
}

// The raw rows of a width x height RGBA picture whose every pixel differs, each row with the
// filter byte `filter` (0: none) before it.
Bytes rgbaRows(int width, int height, std::uint8_t filter = 0) {
  // Large values wrap in the casts: at x = 7, red is 280 - 256 = 24 and alpha is 375 - 256 = 119.
  // Alpha varies along a row, so premultiplying affects the pixels differently. The filter byte is
  // written without filtering the data to match.
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(filter);
    for (int x = 0; x < width; ++x)
      raw.insert(raw.end(),
                 {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(50 * y),
                  static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(60 + 45 * x)});
  }
  return raw;
}

Bytes zlibPacked(const Bytes& raw) {
  // compressBound gives the largest size the result can have. compress2 then replaces `size` with
  // the real one, and the buffer is cut to it; otherwise stray bytes would follow the stream.
  uLongf size = compressBound(raw.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), raw.size(), 9), Z_OK);
  out.resize(size);
  return out;
}

using Chunks = std::vector<std::pair<const char*, Bytes>>;

// A signature and the header of an 8-bit RGBA picture, then `chunks` as they are given.
Bytes pngOf(int width, int height, const Chunks& chunks) {
  // Adds no end chunk of its own, so a caller can leave it out or put damaged data in its place.
  Bytes out = testsupport::pngStart(width, height, 8, 6);
  for (const auto& [type, data] : chunks) pngChunk(out, type, data);
  return out;
}

// `packed` in image data chunks of `pieces` parts.
Chunks imageData(const Bytes& packed, int pieces) {
  Chunks chunks;
  // Rounds up, so that at most `pieces` chunks come out: 11 bytes in 5 pieces give a step of 3 and
  // the chunks 3, 3, 3 and 2. In two pieces, the first chunk holds (size + 1) / 2 bytes.
  const std::size_t step = (packed.size() + pieces - 1) / pieces;
  for (std::size_t at = 0; at < packed.size(); at += step) {
    const std::size_t n = std::min(step, packed.size() - at);
    chunks.emplace_back("IDAT", Bytes(packed.begin() + at, packed.begin() + at + n));
  }
  return chunks;
}

Chunks join(Chunks first, const Chunks& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Reads the decoded buffer directly, four bytes a pixel with row 0 first. The coordinates are not
// checked, so they must lie inside the picture.
Color4 pixel(const Image& image, int x, int y) {
  const std::uint8_t* p = image.pixels.data() + (y * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// A fresh engine, a resource root in a temporary folder, empty caches.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kiln-texture-XXXXXX";
    root_ = mkdtemp(pattern);
    previousRoot_ = FileSystem::instance().resourceRoot();
    FileSystem::instance().setResourceRoot(root_);
    TextureCache::instance().removeAll();
  }
  void TearDown() override {
    TextureCache::instance().removeAll();
    // The pool's references have to go as well before the created textures can be freed.
    h.frames(1);
    FileSystem::instance().setResourceRoot(previousRoot_);
    std::filesystem::remove_all(root_);
  }
  void writeFile(const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + name).parent_path());
    // Binary mode and an explicit length keep zero bytes and line ends as they are. The file is
    // closed when the statement ends, so it can be loaded at once.
    std::ofstream(root_ + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::size_t linesNaming(const std::string& name) const {
    std::size_t n = 0;
    for (const std::string& line : h.logLines()) n += line.find(name) != std::string::npos;
    return n;
  }

  Harness h;
  std::string root_;
  std::string previousRoot_;
};

// ---- decoding

struct PngCase {
  const char* name;
  int bitDepth, colorType;
  std::vector<Bytes> rows;  // two pixels in one row
  // Empty bytes leave the chunk out of the file altogether.
  Bytes palette, transparency;
  Color4 first, second;  // premultiplied
};

TEST_F(TextureTest, PngOfEveryColourTypeDecodesToPremultipliedRgba) {
  // Some expected values need working out. Premultiplying 200 by alpha 128 gives 200 * 128 / 255 =
  // 100. The colour key is stored as 16-bit samples, so 0, 1, 0, 2, 0, 3 makes the colour (1, 2,
  // 3) transparent. Pixels narrower than a byte start at its high end: 0x10 is palette entry 1,
  // then entry 0. A transparency list shorter than the palette leaves the remaining entries
  // opaque. For 16-bit samples, 0xC8C8 becomes 200.
  const std::vector<PngCase> cases = {
      {"rgba",
       8,
       6,
       {{200, 100, 50, 128, 10, 20, 30, 255}},
       {},
       {},
       {100, 50, 25, 128},
       {10, 20, 30, 255}},
      {"rgba, colour under zero alpha",
       8,
       6,
       {{255, 255, 255, 0, 255, 255, 255, 1}},
       {},
       {},
       {0, 0, 0, 0},
       {1, 1, 1, 1}},
      {"rgb", 8, 2, {{1, 2, 3, 250, 251, 252}}, {}, {}, {1, 2, 3, 255}, {250, 251, 252, 255}},
      {"rgb with a colour key",
       8,
       2,
       {{1, 2, 3, 4, 5, 6}},
       {},
       {0, 1, 0, 2, 0, 3},
       {0, 0, 0, 0},
       {4, 5, 6, 255}},
      {"grey", 8, 0, {{77, 255}}, {}, {}, {77, 77, 77, 255}, {255, 255, 255, 255}},
      {"grey 1 bit", 1, 0, {{0b10000000}}, {}, {}, {255, 255, 255, 255}, {0, 0, 0, 255}},
      {"grey and alpha", 8, 4, {{200, 51, 9, 255}}, {}, {}, {40, 40, 40, 51}, {9, 9, 9, 255}},
      {"palette with transparency",
       8,
       3,
       {{0, 1}},
       {255, 0, 0, 0, 0, 255},
       {128},
       {128, 0, 0, 128},
       {0, 0, 255, 255}},
      {"palette 4 bit", 4, 3, {{0x10}}, {9, 8, 7, 6, 5, 4}, {}, {6, 5, 4, 255}, {9, 8, 7, 255}},
      {"rgba 16 bit",
       16,
       6,
       {{0xC8, 0xC8, 0, 0, 0xFF, 0xFF, 0x80, 0x80,  //
         0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
       {},
       {},
       {100, 0, 128, 128},
       {0, 0, 0, 255}},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::optional<Image> image =
        decodeImage(makePng(2, 1, c.bitDepth, c.colorType, c.rows, c.palette, c.transparency),
                    AlphaKind::Premultiplied, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(pixel(*image, 0, 0), c.first);
    EXPECT_EQ(pixel(*image, 1, 0), c.second);
  }
}

TEST_F(TextureTest, RowZeroIsTheTopOfThePicture) {
  // One colour for each row, so a decoder or texture that turned the picture over would swap red
  // and blue.
  Bytes png = makePng(1, 2, 8, 6, {{255, 0, 0, 255}, {0, 0, 255, 255}});
  writeFile("two rows.png", png);
  Texture* texture = Texture::createFromFile("two rows.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->size(), Size(1, 2));
  EXPECT_EQ(texture->pixelAt(0, 0), (Color4{255, 0, 0, 255}));
  EXPECT_EQ(texture->pixelAt(0, 1), (Color4{0, 0, 255, 255}));
  EXPECT_EQ(texture->pixelAt(0, 2), (Color4{0, 0, 0, 0})) << "outside reads transparent";
  EXPECT_EQ(texture->pixelAt(-1, 0), (Color4{0, 0, 0, 0}));
  EXPECT_EQ(texture->name(), "two rows.png");
}

TEST_F(TextureTest, StraightDecodingKeepsTheFileColours) {
  std::optional<Image> image =
      decodeImage(makePng(1, 1, 8, 6, {{200, 100, 50, 128}}), AlphaKind::Straight);
  ASSERT_TRUE(image);
  EXPECT_EQ(pixel(*image, 0, 0), (Color4{200, 100, 50, 128}));
}

TEST_F(TextureTest, JpegDecodesOpaqueWhateverItsFileName) {
  // The last file holds JPEG data under a PNG name, so the format has to be recognised from the
  // bytes.
  struct Case {
    const char* file;
    int components;
    std::array<std::uint8_t, 3> color;
  } cases[] = {{"u16bg1.jpg", 3, {200, 60, 30}},
               {"grey.jpg", 1, {90, 0, 0}},
               {"named wrongly.png", 3, {10, 240, 120}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(c.file, makeJpeg(16, 8, c.components, c.color));
    Texture* texture = Texture::createFromFile(c.file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->size(), Size(16, 8));
    // A grey picture has one sample a pixel, expected in all three colour channels.
    std::uint8_t expected[3] = {c.color[0], c.components == 3 ? c.color[1] : c.color[0],
                                c.components == 3 ? c.color[2] : c.color[0]};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        Color4 p = texture->pixelAt(x, y);
        // JPEG loses a little even at the best quality, so the colours may differ by 3. Alpha does
        // not come from the file and must be exactly 255.
        ASSERT_NEAR(p.r, expected[0], 3);
        ASSERT_NEAR(p.g, expected[1], 3);
        ASSERT_NEAR(p.b, expected[2], 3);
        ASSERT_EQ(p.a, 255);
      }
    }
  }
}

TEST_F(TextureTest, CorruptOrMissingPicturesGiveNullAndOneLineNamingThem) {
  Bytes png = makePng(4, 4, 8, 6, std::vector<Bytes>(4, Bytes(16, 200)));
  Bytes badCrc = png;
  // The file ends with the 4-byte CRC of the image data and the 12-byte end chunk, so 20 bytes
  // from the end is the first byte of the zlib checksum.
  badCrc[badCrc.size() - 20] ^= 0xFF;  // inside the IDAT data
  Bytes jpeg = makeJpeg(64, 64, 3, {1, 2, 3});
  // A valid header claiming 2^30 x 2^30 pixels: refused before anything is allocated.
  Bytes hugeHeader = makePng(1 << 30, 1 << 30, 8, 6, {{1, 2, 3, 4}});
  Bytes badHeaderCrc = png;
  // Byte 29 follows the signature (8), the chunk's length and type (4 + 4) and its 13 data bytes.
  badHeaderCrc[29] ^= 0x01;                            // the header chunk's CRC
  Bytes badDepth = testsupport::pngStart(4, 4, 3, 6);  // RGBA at 3 bits a channel
  pngChunk(badDepth, "IDAT", zlibPacked(rgbaRows(4, 4)));
  pngChunk(badDepth, "IEND", {});
  const Bytes packed = zlibPacked(rgbaRows(8, 8));
  const Bytes twoChunks = pngOf(8, 8, join(imageData(packed, 2), {{"IEND", {}}}));
  // Signature, header chunk, the first image data chunk.
  const std::size_t secondStart = 8 + 25 + 12 + (packed.size() + 1) / 2;
  // Ends after the second chunk's length and type (8 bytes) and two bytes of its data.
  Bytes cutInSecond(twoChunks.begin(), twoChunks.begin() + secondStart + 10);
  Bytes badSecondCrc = twoChunks;
  // Flips one bit in the second data byte of that chunk, so its CRC no longer fits although the
  // first chunk is sound.
  badSecondCrc[secondStart + 9] ^= 0x10;
  Bytes noImageData = pngOf(4, 4, {{"tEXt", Bytes{'a', 0, 'b'}}, {"IEND", {}}});
  // The last two bytes of a JPEG are its end marker.
  Bytes noEndMarker(jpeg.begin(), jpeg.end() - 2);
  const std::pair<const char*, Bytes> cases[] = {
      {"empty.png", {}},
      {"text.png", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"signature only.png", Bytes(png.begin(), png.begin() + 8)},
      {"cut short.png", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"bad crc.png", badCrc},
      {"huge.png", hugeHeader},
      {"cut short.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"header only.jpg", Bytes(jpeg.begin(), jpeg.begin() + 20)},
      {"bad header crc.png", badHeaderCrc},
      {"three bits a channel.png", badDepth},
      {"cut short in the second image chunk.png", cutInSecond},
      {"bad crc in the second image chunk.png", badSecondCrc},
      {"no image data.png", noImageData},
      {"no end marker.jpg", noEndMarker},
      {"cmyk.jpg", makeJpegIn(JCS_CMYK, 4, 0)},
  };
  // Faults of structure are found when the texture is created, which therefore returns null. The
  // decoder must refuse the same bytes, or the early check would turn away pictures that could be
  // shown.
  for (const auto& [file, bytes] : cases) {
    SCOPED_TRACE(file);
    writeFile(file, bytes);
    h.clearLog();
    EXPECT_EQ(Texture::createFromFile(file), nullptr);
    EXPECT_EQ(h.logLines().size(), 1u);
    EXPECT_EQ(linesNaming(std::string("kiln: cannot load picture \"") + file + "\""), 1u);
    EXPECT_FALSE(decodeImage(bytes)) << "refused, yet the decoder would show it";
  }
  EXPECT_TRUE(decodeImage(twoChunks)) << "the file the two-chunk cases are cut from";
  h.clearLog();
  EXPECT_EQ(TextureCache::instance().addImage("not there.png"), nullptr);
  EXPECT_EQ(h.logLines().size(), 1u);
  EXPECT_EQ(linesNaming("\"not there.png\""), 1u);
  // A failed load must leave no entry behind, or later lookups would find a name without a
  // picture.
  EXPECT_FALSE(TextureCache::instance().contains("not there.png"));
}

TEST_F(TextureTest, TexturesRefuseInconsistentPixelBuffers) {
  // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes. The 0 x 0 case is refused even though its empty
  // buffer has the matching length.
  EXPECT_EQ(Texture::createFromPixels(2, 2, Bytes(15)), nullptr);
  EXPECT_EQ(Texture::createFromPixels(0, 0, {}), nullptr);
  EXPECT_NE(Texture::createFromPixels(2, 2, Bytes(16)), nullptr);
}

// ---- reading on first need

// A file's texture holds the file until its pixels are first read, then only the pixels.
bool holdsOnlyTheFile(const Texture* texture, const Bytes& file) {
  return texture->heldBytes() == file.size();
}
// A decoder may leave a little room past the pixels, never as much as the file.
bool holdsOnlyThePixels(const Texture* texture, const Bytes& file) {
  const std::size_t pixels = static_cast<std::size_t>(texture->width()) * texture->height() * 4;
  // A texture that kept the file beside its pixels would hold at least pixels + file.size() bytes
  // and fail the strict upper bound.
  return texture->heldBytes() >= pixels && texture->heldBytes() < pixels + file.size();
}

TEST_F(TextureTest, FileTexturesDecodeAtTheirFirstReadToTheDecodersPixels) {
  const Bytes packed = zlibPacked(rgbaRows(8, 8));
  const Bytes whole = pngOf(8, 8, join(imageData(packed, 1), {{"IEND", {}}}));
  Bytes badTextCrc = pngOf(8, 8, join({{"tEXt", Bytes{'k', 0, 'v'}}}, imageData(packed, 1)));
  // Index 47: the signature (8), the header chunk (25) and the text chunk (12 + 3) end there, so
  // this is the last byte of the text chunk's CRC.
  badTextCrc[8 + 25 + 12 + 3 - 1] ^= 0xFF;  // the text chunk's CRC: only warned about
  Bytes cutText = pngOf(8, 8, join(imageData(packed, 1), {{"tEXt", Bytes(40, 'x')}}));
  // The text chunk takes 40 + 12 = 52 bytes and comes last, so cutting 30 damages only that chunk
  // and leaves the image data complete.
  cutText.resize(cutText.size() - 30);
  Bytes trailing = makeJpegIn(JCS_RGB, 3, 0);
  trailing.insert(trailing.end(), {0x00, 0xFF, 0x12, 0x34});
  const std::pair<const char*, Bytes> cases[] = {
      {"rgba.png", whole},
      {"image data in five chunks.png", pngOf(8, 8, join(imageData(packed, 5), {{"IEND", {}}}))},
      {"no end chunk.png", pngOf(8, 8, imageData(packed, 1))},
      {"cut short after the image data.png", cutText},
      {"a text chunk with a bad crc.png", badTextCrc},
      {"palette.png", makePng(2, 1, 4, 3, {{0x10}}, {9, 8, 7, 6, 5, 4}, {128})},
      {"grey 16 bit.png", makePng(2, 1, 16, 0, {{0x12, 0x34, 0xFE, 0xDC}})},
      {"colour.jpg", makeJpegIn(JCS_RGB, 3, 0)},
      {"grey.jpg", makeJpegIn(JCS_GRAYSCALE, 1, 0)},
      {"restart markers.jpg", makeJpegIn(JCS_RGB, 3, 1)},
      {"bytes after the end marker.jpg", trailing},
      {"progressive.jpg", testsupport::jpeg(40, 24, testsupport::JpegScans::Progressive)},
  };
  for (const auto& [file, bytes] : cases) {
    SCOPED_TRACE(file);
    std::string error;
    // Decoded directly as the reference, which the texture's later decoding must match byte for
    // byte.
    std::optional<Image> decoded = decodeImage(bytes, AlphaKind::Premultiplied, &error);
    ASSERT_TRUE(decoded) << error;
    writeFile(file, bytes);
    h.clearLog();
    // One read only through pixelAt (the CPU reads), one through pixels() (the GL upload).
    Texture* byPixel = Texture::createFromFile(file);
    Texture* whole = Texture::createFromFile(file);
    ASSERT_NE(byPixel, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(byPixel->size(), Size(decoded->width, decoded->height));
    EXPECT_TRUE(holdsOnlyTheFile(byPixel, bytes)) << byPixel->heldBytes();
    // Gathers the pixels row by row from the top in RGBA order, the layout of the decoded buffer,
    // so that the two can be compared as a whole.
    Bytes read;
    for (int y = 0; y < byPixel->height(); ++y) {
      for (int x = 0; x < byPixel->width(); ++x) {
        Color4 c = byPixel->pixelAt(x, y);
        read.insert(read.end(), {c.r, c.g, c.b, c.a});
      }
    }
    EXPECT_EQ(read, decoded->pixels);
    EXPECT_TRUE(holdsOnlyThePixels(byPixel, bytes)) << byPixel->heldBytes();
    EXPECT_EQ(whole->pixels(), decoded->pixels);
    EXPECT_TRUE(holdsOnlyThePixels(whole, bytes)) << whole->heldBytes();
    // The message calls front() only when the check fails, and then the log has a line to show.
    EXPECT_TRUE(h.logLines().empty()) << h.logLines().front();
  }
}

// A file name and its bytes, for pictures that pass the structure check and fail only when
// decoded.
struct BrokenData {
  const char* file;
  Bytes bytes;
};

// Files whose structure is sound but whose compressed pixels are not.
std::vector<BrokenData> brokenDataFiles() {
  Bytes badBlock = {0x78, 0x01, 0x07};  // a final block of the reserved type
  badBlock.insert(badBlock.end(), 40, 0x55);
  // Compressed as a complete stream, it unpacks to 1 + 8 * 4 = 33 bytes where eight rows need 264.
  // The other PNG fault uses filter 9, while PNG defines only 0 to 4. The JPEG loses its 0xDB
  // segments, which hold the quantisation tables.
  Bytes oneRow = rgbaRows(8, 1);
  return {
      {"a broken zlib stream.png", pngOf(8, 8, {{"IDAT", badBlock}, {"IEND", {}}})},
      {"a row of an unknown filter.png",
       pngOf(8, 8, {{"IDAT", zlibPacked(rgbaRows(8, 8, 9))}, {"IEND", {}}})},
      {"one row of eight.png", pngOf(8, 8, {{"IDAT", zlibPacked(oneRow)}, {"IEND", {}}})},
      {"no quantisation tables.jpg", withoutSegments(makeJpegIn(JCS_RGB, 3, 0), 0xDB)},
  };
}

TEST_F(TextureTest, CorruptPixelDataIsOneLineAtTheFirstReadAndATransparentPicture) {
  for (const BrokenData& c : brokenDataFiles()) {
    SCOPED_TRACE(c.file);
    std::string error;
    ASSERT_TRUE(checkImageFile(c.bytes, &error)) << error;
    // Also fills `error` with the decoder's reason, from which the expected log line is built.
    // This has to fail before that line is put together.
    ASSERT_FALSE(decodeImage(c.bytes, AlphaKind::Premultiplied, &error));
    const std::string line =
        std::string("kiln: cannot load picture \"") + c.file + "\" (" + error + ")";
    writeFile(c.file, c.bytes);
    h.clearLog();
    Texture* texture = Texture::createFromFile(c.file);
    ASSERT_NE(texture, nullptr) << "the structure is sound: refused only when read";
    EXPECT_TRUE(h.logLines().empty());
    // The size comes from the file's header, so it is known without decoding and stays the same
    // after decoding fails.
    const std::optional<ImageSize> declared = readImageSize(c.bytes);
    ASSERT_TRUE(declared);
    EXPECT_EQ(texture->size(), Size(declared->width, declared->height));
    // This read triggers the decoding and so the log line. The reads after it must find the
    // transparent pixels already in place and not try again, or the log would grow.
    EXPECT_EQ(texture->pixelAt(1, 1), (Color4{0, 0, 0, 0}));
    EXPECT_EQ(h.logLines(), std::vector<std::string>{line});
    EXPECT_EQ(texture->pixels(), Bytes(std::size_t(declared->width) * declared->height * 4, 0));
    EXPECT_EQ(texture->pixelAt(0, 0), (Color4{0, 0, 0, 0}));
    EXPECT_EQ(h.logLines().size(), 1u) << "never a second line";
    // After the failure the broken file is let go, and only the blank pixels are kept.
    EXPECT_TRUE(holdsOnlyThePixels(texture, c.bytes));
    EXPECT_EQ(texture->size(), Size(declared->width, declared->height));
  }
}

TEST_F(TextureTest, DrawingIsAFirstReadToo) {
  const BrokenData broken = brokenDataFiles().front();
  writeFile(broken.file, broken.bytes);
  writeFile("good.png", makePng(1, 1, 8, 6, {{250, 0, 0, 255}}));
  Sprite* bad = Sprite::create(broken.file);
  Sprite* good = Sprite::create("good.png");
  ASSERT_NE(bad, nullptr);
  ASSERT_NE(good, nullptr);
  bad->setPosition(20, 20);
  // Ten times its size around its centre, the one-pixel picture covers about x 55-65 and y 15-25,
  // so the point read at (60, 20) is well inside.
  good->setScale(10);
  good->setPosition(60, 20);
  h.clearLog();
  // Drawn twice, because the broken picture may be reported at the first drawing only. The good
  // sprite shows that the failure does not disturb what is drawn after it.
  for (int frame = 0; frame < 2; ++frame) {
    Retained<RenderTarget> target = RenderTarget::create(80, 40);
    target->begin();
    target->drawNode(bad);
    target->drawNode(good);
    EXPECT_EQ(target->readPixel(20, 20), (Color4{0, 0, 0, 0}));
    EXPECT_EQ(target->readPixel(60, 20), (Color4{250, 0, 0, 255}));
    target->end();
  }
  ASSERT_EQ(h.logLines().size(), 1u);
  EXPECT_EQ(linesNaming(std::string("kiln: cannot load picture \"") + broken.file + "\""), 1u);
}

TEST_F(TextureTest, ATextureNeverReadIsNeverDecodedNorHeardOf) {
  const BrokenData broken = brokenDataFiles().front();
  const Bytes good = makePng(2, 2, 8, 6, std::vector<Bytes>(2, Bytes(8, 99)));
  writeFile(broken.file, broken.bytes);
  writeFile("good.png", good);
  // Lets objects waiting in the autorelease pool go first; otherwise they would die after the
  // count is taken and upset the comparison.
  h.frames(1);
  const std::int64_t live = Object::liveCount();
  h.clearLog();
  Texture* cached = TextureCache::instance().addImage("good.png");
  Texture* loose = Texture::createFromFile(broken.file);
  ASSERT_NE(cached, nullptr);
  ASSERT_NE(loose, nullptr);
  EXPECT_TRUE(holdsOnlyTheFile(cached, good));
  EXPECT_TRUE(holdsOnlyTheFile(loose, broken.bytes));
  // Drops the cache's reference to one texture. The other was never cached, so the frame that
  // follows is what lets both be freed.
  TextureCache::instance().removeAll();
  h.frames(1);
  EXPECT_EQ(Object::liveCount(), live) << "both freed";
  EXPECT_TRUE(h.logLines().empty()) << "a broken picture never read is never reported";
}

TEST_F(TextureTest, DecodedPixelsOutliveALostContextAndTheFile) {
  const Bytes readFile = makePng(1, 1, 8, 6, {{10, 20, 30, 255}});
  const Bytes unreadFile = makePng(1, 1, 8, 6, {{40, 50, 60, 255}});
  writeFile("read.png", readFile);
  writeFile("unread.png", unreadFile);
  Texture* read = TextureCache::instance().addImage("read.png");
  Texture* unread = TextureCache::instance().addImage("unread.png");
  ASSERT_NE(read, nullptr);
  ASSERT_NE(unread, nullptr);
  // Decodes this texture now, while the other still holds only its file bytes. The two states take
  // different paths through the reload.
  EXPECT_EQ(read->pixelAt(0, 0), (Color4{10, 20, 30, 255}));
  // The files change on disk: a texture keeps what it was made from.
  writeFile("read.png", makePng(1, 1, 8, 6, {{1, 1, 1, 255}}));
  writeFile("unread.png", makePng(1, 1, 8, 6, {{2, 2, 2, 255}}));
  // Acts as if the GL context had been lost, after the files were overwritten. Reading from disk
  // again would show the new colours in either texture.
  TextureCache::instance().reloadAll();
  EXPECT_TRUE(holdsOnlyThePixels(read, readFile));
  EXPECT_EQ(read->pixelAt(0, 0), (Color4{10, 20, 30, 255}));
  EXPECT_EQ(unread->pixels(), (Bytes{40, 50, 60, 255}));
  EXPECT_TRUE(holdsOnlyThePixels(unread, unreadFile));
}

// ---- encoding

TEST_F(TextureTest, PremultipliedPixelsSurviveAPngRoundTripExactly) {
  // Every premultiplied colour (c <= a) at a few alphas comes back as it went out.
  for (int a : {1, 2, 10, 21, 127, 128, 200, 254, 255}) {
    // One pixel for each possible colour value at this alpha, with red rising from 0 to `a` while
    // blue falls. For alpha 10 the row has 11 pixels.
    Bytes row;
    for (int c = 0; c <= a; ++c)
      row.insert(row.end(), {std::uint8_t(c), 0, std::uint8_t(a - c), std::uint8_t(a)});
    const int width = a + 1;
    // PNG stores straight colours, so the values are divided by alpha when written and multiplied
    // when read. At alpha 10, the value 3 becomes 76.5 of 255; both 76 and 77 come back within
    // 0.03 of 3, so rounding to the nearest restores it.
    Bytes png = encodePng(width, 1, row.data(), AlphaKind::Premultiplied);
    std::optional<Image> image = decodeImage(png, AlphaKind::Premultiplied);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, row) << "alpha " << a;
  }
}

TEST_F(TextureTest, BottomFirstRowsAreWrittenTopFirst) {
  const Bytes bottomFirst = {0,   0, 255, 255,   // bottom row: blue
                             255, 0, 0,   255};  // top row: red
  std::optional<Image> image =
      decodeImage(encodePng(1, 2, bottomFirst.data(), AlphaKind::Straight, RowOrder::BottomFirst));
  ASSERT_TRUE(image);
  // The last row of the buffer has to become row 0 of the file.
  EXPECT_EQ(pixel(*image, 0, 0), (Color4{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*image, 0, 1), (Color4{0, 0, 255, 255}));
}

TEST_F(TextureTest, FastAndSmallPngsDecodeToThePixelsThatWentIn) {
  // Premultiplied pictures (c <= a) of the kinds a frame holds, so both decodings must give
  // back every byte: flat areas with hard edges, a gradient under varying alpha, noise that
  // does not compress, and sizes of one pixel and one row.
  struct Picture {
    const char* name;
    int width, height;
    // Gives one channel of a pixel: c is 0 to 2 for the colours and 3 for alpha. The lambdas
    // capture nothing, so they convert to this plain function pointer.
    std::uint8_t (*channel)(int x, int y, int c);
  };
  const Picture pictures[] = {
      {"flat cards", 97, 61,
       [](int x, int y, int c) {
         // Squares of 16 x 16 pixels in a chequered pattern give long equal runs broken by sharp
         // edges.
         bool card = (x / 16 + y / 16) % 2 == 0;
         return static_cast<std::uint8_t>(c == 3 ? 255 : card ? 40 * (c + 1) : 250 - 60 * c);
       }},
      {"alpha gradient", 64, 33,
       [](int x, int y, int c) {
         int a = (x * 4 + y) % 256;
         // The factor is at most 63 / 63, so a colour never exceeds the alpha of its pixel.
         return static_cast<std::uint8_t>(c == 3 ? a : a * ((x + 7 * c) % 64) / 63);
       }},
      {"noise", 50, 40,
       [](int x, int y, int c) {
         unsigned v = static_cast<unsigned>(x * 7919 + y * 104729);
         v ^= v >> 13, v *= 0x5bd1e995u, v ^= v >> 15;
         // The lowest bit is forced on, so alpha is at least 1. The colours below are taken modulo
         // a + 1, which keeps them from 0 to a.
         unsigned a = v >> 24 | 1;
         return static_cast<std::uint8_t>(c == 3 ? a : (v >> (8 * c)) % (a + 1));
       }},
      {"one pixel", 1, 1, [](int, int, int c) { return static_cast<std::uint8_t>(60 + c); }},
      {"one row", 300, 1,
       [](int x, int, int c) { return static_cast<std::uint8_t>(c == 3 ? 255 : x % 256); }},
  };
  for (const Picture& picture : pictures) {
    Bytes pixels;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        for (int c = 0; c < 4; ++c) pixels.push_back(picture.channel(x, y, c));
    for (RowOrder rows : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
      // With bottom-first input, row y of the buffer belongs at height - 1 - y: in a picture 33
      // high, row 0 goes to row 32. Copying whole rows leaves the order inside a row alone.
      Bytes expected = pixels;  // what a top-first decode must give
      if (rows == RowOrder::BottomFirst) {
        const std::size_t stride = std::size_t(picture.width) * 4;
        for (int y = 0; y < picture.height; ++y)
          std::copy_n(pixels.begin() + std::ptrdiff_t(y * stride), stride,
                      expected.begin() + std::ptrdiff_t((picture.height - 1 - y) * stride));
      }
      Bytes small = encodePng(picture.width, picture.height, pixels.data(),
                              AlphaKind::Premultiplied, rows, PngCompression::Small);
      Bytes fast = encodePng(picture.width, picture.height, pixels.data(), AlphaKind::Premultiplied,
                             rows, PngCompression::Fast);
      for (const Bytes* png : {&small, &fast}) {
        std::optional<Image> image = decodeImage(*png, AlphaKind::Premultiplied);
        ASSERT_TRUE(image) << picture.name;
        EXPECT_EQ(image->width, picture.width) << picture.name;
        EXPECT_EQ(image->height, picture.height) << picture.name;
        EXPECT_EQ(image->pixels, expected)
            << picture.name << (png == &fast ? ", fast" : ", small") << ", rows "
            << (rows == RowOrder::TopFirst ? "top first" : "bottom first");
      }
      // The two are compressed differently, or the choice would do nothing.
      if (picture.width * picture.height > 1000) {
        EXPECT_NE(small, fast) << picture.name;
      }
    }
  }
}

TEST_F(TextureTest, WritePngWritesAFileOrSaysWhyNot) {
  const Bytes straight = {10, 20, 30, 40};
  std::string path = root_ + "/shots/one.png";
  // The folder is made first because writePng does not create it, as the refusal further down
  // shows.
  std::filesystem::create_directories(root_ + "/shots");
  ASSERT_TRUE(writePng(path, 1, 1, straight.data()));
  std::optional<Image> image =
      decodeImage(*FileSystem::instance().readFile(path), AlphaKind::Straight);
  ASSERT_TRUE(image);
  EXPECT_EQ(pixel(*image, 0, 0), (Color4{10, 20, 30, 40}));

  h.clearLog();
  EXPECT_FALSE(writePng(root_ + "/no such folder/two.png", 1, 1, straight.data()));
  EXPECT_EQ(h.logLines().size(), 1u);
  h.clearLog();
  EXPECT_FALSE(writePng(root_ + "/zero.png", 0, 0, straight.data()));
  EXPECT_EQ(h.logLines().size(), 1u);
}

// ---- the cache

TEST_F(TextureTest, CacheSharesOneTexturePerName) {
  writeFile("a.png", makePng(1, 1, 8, 6, {{1, 2, 3, 255}}));
  // The second request must return this same object and not load the file again. The pointer
  // comparisons and the final size of 1 both depend on it.
  Texture* first = TextureCache::instance().addImage("a.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TextureCache::instance().addImage("a.png"), first);
  EXPECT_EQ(TextureCache::instance().find("a.png"), first);
  EXPECT_EQ(TextureCache::instance().find("b.png"), nullptr) << "find never loads";
  EXPECT_EQ(TextureCache::instance().size(), 1u);
}

TEST_F(TextureTest, CacheTellsOneNameUnderTwoResourceRootsApart) {
  writeFile("one/a.png", makePng(1, 1, 8, 6, {{255, 0, 0, 255}}));
  writeFile("two/a.png", makePng(1, 1, 8, 6, {{0, 0, 255, 255}}));
  FileSystem::instance().setResourceRoot(root_ + "/one");
  Texture* red = TextureCache::instance().addImage("a.png");
  FileSystem::instance().setResourceRoot(root_ + "/two");
  // The name now means the file under "two", which has not been loaded, so the red texture must
  // not be returned for it.
  EXPECT_EQ(TextureCache::instance().find("a.png"), nullptr);
  Texture* blue = TextureCache::instance().addImage("a.png");
  ASSERT_NE(red, nullptr);
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->pixelAt(0, 0), (Color4{0, 0, 255, 255}));
  // Found while the root is still "two": a full path leads to the entry whatever the current root
  // is.
  EXPECT_EQ(TextureCache::instance().find(root_ + "/one/a.png"), red)
      << "the same file, named whole";
  EXPECT_EQ(blue->name(), "a.png") << "a texture keeps the name it was asked by";
  FileSystem::instance().setResourceRoot(root_);
}

TEST_F(TextureTest, RemoveTextureFindsTheEntryTheWayAddImageStoredIt) {
  writeFile("a.png", makePng(1, 1, 8, 6, {{1, 2, 3, 255}}));
  writeFile("one/a.png", makePng(1, 1, 8, 6, {{4, 5, 6, 255}}));
  // The name and the root together decide which file a removal means. `gone` says whether that is
  // the file loaded at the start of the round.
  struct Case {
    const char* why;
    std::string removed;  // the name removeTexture is given
    std::string root;     // the resource root at the removal
    bool gone;
  };
  const Case cases[] = {
      {"the resource name it was added by", "a.png", root_, true},
      {"the file's whole path", root_ + "/a.png", root_, true},
      {"the same name under another root is another file", "a.png", root_ + "/one", false},
      {"a name never added", "b.png", root_, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Back to the outer root, so that each round loads the same file before the removal runs under
    // its own root.
    FileSystem::instance().setResourceRoot(root_);
    ASSERT_NE(TextureCache::instance().addImage("a.png"), nullptr);
    FileSystem::instance().setResourceRoot(c.root);
    TextureCache::instance().removeTexture(c.removed);
    // contains() depends on the root too, so it is restored before asking about the original file.
    FileSystem::instance().setResourceRoot(root_);
    EXPECT_EQ(TextureCache::instance().contains("a.png"), !c.gone);
    TextureCache::instance().removeAll();
  }
}

TEST_F(TextureTest, RemoveUnusedTexturesDropsOnlyWhatNobodyElseHolds) {
  writeFile("shown.png", makePng(1, 1, 8, 6, {{1, 2, 3, 255}}));
  writeFile("idle.png", makePng(1, 1, 8, 6, {{4, 5, 6, 255}}));
  Sprite* sprite = Sprite::create("shown.png");
  ASSERT_NE(sprite, nullptr);
  // Keeps the sprite alive past the frame below, and the sprite in turn keeps its texture in use.
  sprite->retain();
  ASSERT_NE(TextureCache::instance().addImage("idle.png"), nullptr);
  h.frames(1);  // the autorelease pool lets go of the new textures

  // Counted after that frame, so the removal of the idle texture is the only change until the next
  // count.
  std::int64_t live = Object::liveCount();
  EXPECT_EQ(TextureCache::instance().removeUnusedTextures(), 1u);
  EXPECT_EQ(Object::liveCount(), live - 1) << "the idle texture is freed";
  EXPECT_FALSE(TextureCache::instance().contains("idle.png"));
  EXPECT_TRUE(TextureCache::instance().contains("shown.png"));

  // With the sprite gone, the cache is the last holder of "shown.png", so the second call may drop
  // it.
  sprite->release();
  EXPECT_EQ(TextureCache::instance().removeUnusedTextures(), 1u);
  EXPECT_EQ(TextureCache::instance().size(), 0u);
}

TEST_F(TextureTest, ReloadAllAsksForEveryTextureToBeUploadedAgain) {
  writeFile("a.png", makePng(1, 1, 8, 6, {{1, 2, 3, 255}}));
  Texture* texture = TextureCache::instance().addImage("a.png");
  ASSERT_NE(texture, nullptr);
  // What the GL back end does when it uploads.
  texture->glName = 7;
  // Marks the texture as uploaded in the current context. reloadAll raises the global generation
  // by one and leaves this stamp behind, and that difference asks for a new upload.
  texture->glGeneration = renderContextGeneration();
  std::uint64_t before = renderContextGeneration();
  TextureCache::instance().reloadAll();
  EXPECT_EQ(renderContextGeneration(), before + 1);
  EXPECT_NE(texture->glGeneration, renderContextGeneration());
  EXPECT_EQ(texture->pixelAt(0, 0), (Color4{1, 2, 3, 255})) << "the pixels stay for the upload";
  // No GL texture of name 7 exists, so the mark is cleared before the texture dies and could be
  // reported as an uploaded one.
  texture->glName = 0;
}

// At namespace scope so that the hook, a lambda without captures, can reach it. It outlives a
// test, and so it is cleared before use.
std::vector<std::pair<std::uint32_t, std::uint64_t>> released;

TEST_F(TextureTest, ReleaseHookHearsOfDyingUploadedTextures) {
  released.clear();
  setTextureReleaseHook([](std::uint32_t name, std::uint64_t generation) {
    released.emplace_back(name, generation);
  });
  Texture* uploaded = Texture::createFromPixels(1, 1, Bytes(4, 255));
  uploaded->glName = 42;
  uploaded->glGeneration = 3;
  Texture::createFromPixels(1, 1, Bytes(4, 255));  // never uploaded
  // Nothing retains the two textures, so this frame frees them while the hook is still set. Only
  // the one with a GL name may be reported, together with its generation.
  h.frames(1);
  // Taken off before the check, so that textures dying later no longer add to the list.
  setTextureReleaseHook(nullptr);
  EXPECT_EQ(released, (std::vector<std::pair<std::uint32_t, std::uint64_t>>{{42, 3}}));
}

}  // namespace
