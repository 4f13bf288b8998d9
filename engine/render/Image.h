#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiln {

// Whether colour channels are stored as they are (straight) or already multiplied by alpha.
enum class AlphaKind { Straight, Premultiplied };

// Whether the first row of a pixel buffer is the top of the picture (files, textures) or the
// bottom (what glReadPixels returns).
enum class RowOrder { TopFirst, BottomFirst };

// A decoded picture: RGBA, 8 bits a channel, width * height * 4 bytes, row 0 at the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The largest texture the renderer holds, on either side. No picture decodes past it: the
// size a file declares is checked before anything is allocated, so a hostile header cannot
// make the decoder take gigabytes (a 4096 x 4096 picture takes 64 MiB).
inline constexpr int kMaxImageSide = 4096;

// The width and height a picture file declares.
struct ImageSize {
  int width = 0;
  int height = 0;
};

// The size a PNG or JPEG file held in memory declares in its header, read without decoding
// the pixels (a few kilobytes at most are allocated, whatever the file says). Nothing when
// the file is not a PNG or JPEG, or its header is corrupt; `error` then says why.
std::optional<ImageSize> readImageSize(const std::vector<std::uint8_t>& bytes,
                                       std::string* error = nullptr);

// Decodes a PNG or JPEG file held in memory (the format is told by its signature, not its
// name). Every PNG colour type and bit depth is accepted; 16-bit channels are reduced to 8.
// JPEGs are opaque. Pictures larger than kMaxImageSide on a side are refused from their
// header, so is a PNG whose image data inflates to far more than its picture holds (a
// decompression bomb), and running out of memory while decoding is a failure like a
// corrupt file. On
// failure: nothing, and `error` (when given) says why in a few words; nothing is logged, so
// the caller can write one line naming the file.
std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes,
                                 AlphaKind output = AlphaKind::Premultiplied,
                                 std::string* error = nullptr);

// decodeImage with every PNG read by libpng. decodeImage reads most PNGs (8-bit RGB and
// RGBA, not interlaced) with a decoder of its own that is several times faster; it gives
// the same result as this, pixels and errors, which the tests hold it to.
std::optional<Image> decodeImageThroughLibpng(const std::vector<std::uint8_t>& bytes,
                                              AlphaKind output = AlphaKind::Premultiplied,
                                              std::string* error = nullptr);

// c * a / 255, rounded to nearest: the premultiplication used for every texture.
inline std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}
// Straight RGBA to premultiplied, in place.
void premultiplyPixels(std::vector<std::uint8_t>& rgba);

// How hard a PNG is compressed; the pixels decoded are the same either way. Small is zlib's
// default effort with libpng choosing a filter per row: for files that are kept. Fast
// (unfiltered rows, libdeflate's quickest level) takes a fraction of the time for a larger
// file: for files read back once and thrown away, such as a test run's screenshots.
enum class PngCompression { Small, Fast };

// Encodes RGBA pixels as an 8-bit RGBA PNG (PNG stores straight alpha: premultiplied input
// is divided back). `rgba` holds width * height * 4 bytes in the given row order. Empty on
// failure (no log line).
std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgba,
                                    AlphaKind input = AlphaKind::Straight,
                                    RowOrder rows = RowOrder::TopFirst,
                                    PngCompression compression = PngCompression::Small);

// encodePng written to `path` (a file-system path, not a resource name) through a temporary
// file and a rename. For screenshots: a GL frame read back with glReadPixels is
// `writePng(path, w, h, data, AlphaKind::Premultiplied, RowOrder::BottomFirst)`.
// Returns false with one log line naming the path on failure.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              AlphaKind input = AlphaKind::Straight, RowOrder rows = RowOrder::TopFirst,
              PngCompression compression = PngCompression::Small);

// ---- checking a picture file without decoding it

// The size a PNG or JPEG file held in memory declares, once the file has passed the checks
// that need no decoding: the size limit above, and the file's structure. A PNG needs a valid
// header chunk first, and every chunk up to the end of its image data whole, the critical
// ones with a good CRC (what follows the image data is never needed). A JPEG needs its
// segments whole, no more scans than the decoder takes, one or three colour components and
// an end marker. The compressed pixels themselves are not looked at, so a file that passes
// can still fail to decode. A refused file is one the decoder fails on too (unless it was
// crafted with data past what the decoder reads: image data chunks after the end of the
// compressed stream, a JPEG that ends before its end marker once the pixels are read), and
// `error` then says why, in the decoder's words where it has them (too large, too many
// scans). Reads the file once; allocates a few kilobytes at most.
std::optional<ImageSize> checkImageFile(const std::vector<std::uint8_t>& bytes,
                                        std::string* error = nullptr);

}  // namespace kiln
