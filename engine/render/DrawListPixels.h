#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/Geometry.h"
#include "render/DrawList.h"

namespace kiln {

// One pixel of what `list` draws onto a fully transparent target whose pixels are design
// units: the pixel whose centre is (x + 0.5, y + 0.5). It follows the GL back end step by
// step:
// - a quad is the triangles (0, 1, 2) and (2, 1, 3) of its corners; a triangle covers the
//   pixel when the centre lies inside it, with corners snapped to 1/256 pixel; a centre on
//   an edge belongs to the triangle when the edge is a left edge or a bottom edge;
// - texture coordinates are interpolated at the centre and sampled bilinearly with
//   clamp-to-edge (texel centres at (i + 0.5) / size, 8-bit filter weights);
// - the sample is multiplied per channel by the quad's premultiplied colour, and blended onto
//   what is below with the quad's blend factors, quads in order, with the 8-bit rounding of
//   a GL pipeline (measured on Mesa's rasteriser: equal on about 99% of the pixels of turned,
//   scaled and tinted sprites, the rest within one or two steps, where the GPU's own
//   interpolation of texture coordinates lands a filter weight one 256th apart);
// - clip commands keep the pixels of clipPixels(rect).
Color4 shadePixel(const DrawList& list, int x, int y);

// A draw list made ready for reading many of its pixels: the same pixels as shadePixel, but
// each quad's corners are snapped once, and the quads are sorted into square tiles of the
// pixels they can reach, so a pixel runs only the few quads whose bounds hold it. It keeps
// pointers to the list's textures, which must outlive it; the list itself may go.
class DrawListPixels {
 public:
  // Pixels outside `area` (x0 <= x < x1, y0 <= y < y1) are read too, but slowly.
  DrawListPixels(const DrawList& list, const PixelBox& area);
  ~DrawListPixels();
  DrawListPixels(const DrawListPixels&) = delete;
  DrawListPixels& operator=(const DrawListPixels&) = delete;

  // shadePixel(list, x, y).
  Color4 pixel(int x, int y) const;

  // False when the pixel is certain to end with a channel at zero: no quad reaches it, or one
  // channel is zero, for every quad that reaches it, in the quad's colour or in every texel it
  // can sample there (zero in, zero out, through every blend). Decided per tile of pixels, at
  // the first question about the tile.
  bool mayShowAllChannels(int x, int y) const;
  // The first x from `x` to `last` (below INT_MAX) where mayShowAllChannels(x, y) can hold;
  // last + 1 if none. Quick inside the area, where it steps over whole tiles.
  int nextInRow(int x, int y, int last) const;
  // The first y from `y` to `last` where mayShowAllChannels(x, y) can hold; last + 1 if none.
  int nextInColumn(int x, int y, int last) const;

 private:
  struct Quad;  // one quad with its corners snapped and its bounds
  enum class TileState : std::uint8_t { Unknown, Live, Dead };

  // The tile of a pixel inside `area_`, or -1.
  int tileOf(int x, int y) const;
  bool tileMayShowAllChannels(int tile) const;
  // The quads that can reach the tile, in drawing order.
  std::span<const std::uint32_t> quadsOf(int tile) const;
  // The channels the quad's texture can give a non-zero sample in, over pixels x0..x1, y0..y1.
  std::uint8_t sampledChannels(const Quad& q, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                               std::int64_t y1) const;

  std::vector<Quad> quads_;
  PixelBox area_;
  int shift_ = 0;  // tiles are 2^shift_ pixels on a side
  int columns_ = 0;
  // Per tile, the quads (in drawing order) that can reach it: tileQuads_[tileStart_[t] ..
  // tileStart_[t + 1]). Both empty when there is one quad: it reaches the tiles of columns
  // single_.x0 to x1, rows y0 to y1 (inclusive).
  PixelBox single_;
  std::vector<std::uint32_t> tileStart_;
  std::vector<std::uint32_t> tileQuads_;
  // mayShowAllChannels for the whole tile, decided at the first question.
  mutable std::vector<TileState> tileState_;
};

}  // namespace kiln
