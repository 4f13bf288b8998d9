#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/Image.h"

namespace kiln {

// libpng's limit on the chunks it keeps in memory (text, colour profiles): it skips larger
// ones with a warning.
inline constexpr std::uint32_t kMaxPngChunkBytes = 1u << 20;

// The decoder of the PNGs nearly every picture is: 8 bits a channel, RGB or RGBA, not
// interlaced, no transparency chunk. The image data is inflated in one call (libdeflate)
// and unfiltered and premultiplied here, which takes a fraction of libpng's time.
//
// It gives exactly the pixels libpng gives (decodeImageThroughLibpng) or nothing: it reads
// only files that are clean in every respect libpng looks at (every chunk whole with its
// CRC right, only chunks that do not change the pixels before the image data, a zlib stream
// that ends exactly where the image data does, valid filter types), and anything else,
// refusals included, is left to libpng, so that every error keeps its libpng wording.
// Allocates at most the picture's pixels (the size kMaxImageSide bounds) and a copy of the
// image data when it is split into several chunks.
std::optional<Image> decodeFastPng(const std::vector<std::uint8_t>& bytes, AlphaKind output);

// Straight RGBA to premultiplied, in place, for `pixels` pixels (premultiply() on each colour
// of a pixel that is not opaque).
void premultiplyRow(std::uint8_t* rgba, std::size_t pixels);

}  // namespace kiln
