#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/Image.h"

namespace kiln {

// The largest image data chunk the fast encoder writes; longer data goes into several.
inline constexpr std::size_t kFastPngChunkBytes = std::size_t{1} << 20;

// encodePng's fast compression: the rows unfiltered, deflated in one call at libdeflate's
// quickest level, in a plain 8-bit RGBA PNG (header, image data, end). Premultiplied input is
// divided back exactly as the libpng path does, so both decode to the same pixels. Empty on
// failure (a size that cannot be held in memory). The working buffers (about twice the
// pixels' size) are kept for the next call on the same thread.
std::vector<std::uint8_t> encodeFastPng(int width, int height, const std::uint8_t* rgba,
                                        AlphaKind input, RowOrder rows);

// Premultiplied RGBA to straight, `pixels` pixels from `in` to `out` (which may be the same):
// each colour channel times 255 over alpha, rounded, at most 255; zero where alpha is zero.
void unpremultiplyRow(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels);

}  // namespace kiln
