#include "render/DrawListPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "render/Texture.h"

namespace kiln {

namespace {

// ---- coverage

// Rasterisers place corners on a grid of 1/256 pixel before deciding coverage; doing the
// same makes the centres that lie near an edge fall on the same side as on the GPU.
constexpr float kSubpixels = 256;
// Keeps edge functions of far-away corners inside 64-bit integers.
constexpr std::int64_t kSnapLimit = std::int64_t{1} << 29;

struct Snapped {
  std::int64_t x, y;
};

Snapped snap(float x, float y) {
  auto one = [](float v) {
    double s = std::nearbyint(static_cast<double>(v) * kSubpixels);
    if (std::isnan(s)) s = 0;  // a broken transform draws a degenerate quad, nothing more
    s = std::clamp(s, -static_cast<double>(kSnapLimit), static_cast<double>(kSnapLimit));
    return static_cast<std::int64_t>(s);
  };
  return {one(x), one(y)};
}

// Whether p is on the inner side of the edge a -> b of a counter-clockwise triangle. A point
// on the edge counts for left edges (going down) and bottom edges (going right), so of two
// triangles that share an edge exactly one covers it.
bool insideEdge(Snapped a, Snapped b, Snapped p) {
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  const std::int64_t e = dx * (p.y - a.y) - dy * (p.x - a.x);
  if (e != 0) return e > 0;
  return dy < 0 || (dy == 0 && dx > 0);
}

// Twice the signed area of the triangle; positive when counter-clockwise.
std::int64_t snappedArea(Snapped a, Snapped b, Snapped c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool triangleCovers(Snapped a, Snapped b, Snapped c, Snapped p) {
  const std::int64_t area = snappedArea(a, b, c);
  if (area == 0) return false;
  if (area < 0) std::swap(b, c);
  return insideEdge(a, b, p) && insideEdge(b, c, p) && insideEdge(c, a, p);
}

// Texture coordinates at p, interpolated over the triangle (a, b, c).
void interpolate(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, double px,
                 double py, double* u, double* v) {
  const double x0 = a.x, y0 = a.y;
  const double e1x = b.x - x0, e1y = b.y - y0, e2x = c.x - x0, e2y = c.y - y0;
  const double det = e1x * e2y - e1y * e2x;
  const double qx = px - x0, qy = py - y0;
  const double wb = (qx * e2y - qy * e2x) / det;
  const double wc = (e1x * qy - e1y * qx) / det;
  const double wa = 1 - wb - wc;
  *u = wa * a.u + wb * b.u + wc * c.u;
  *v = wa * a.v + wb * b.v + wc * c.v;
}

// ---- sampling

struct Rgba {
  int c[4];
};

// a + (b - a) * w / 256, as filtering hardware blends two texels.
int lerp(int a, int b, int w) {
  return (a * (256 - w) + b * w + 128) >> 8;
}

Rgba sampleBilinear(const Texture& texture, double u, double v) {
  const int width = texture.width(), height = texture.height();
  auto split = [](double coordinate, int size, int* index, int* weight) {
    double texel = coordinate * size - 0.5;
    texel = std::isnan(texel) ? 0 : std::clamp(texel, -2.0, size + 1.0);
    auto fixed = static_cast<std::int64_t>(std::floor(texel * 256));
    *index = static_cast<int>(fixed >> 8);
    *weight = static_cast<int>(fixed & 255);
  };
  int x0, wx, y0, wy;
  split(u, width, &x0, &wx);
  split(v, height, &y0, &wy);
  const int xa = std::clamp(x0, 0, width - 1), xb = std::clamp(x0 + 1, 0, width - 1);
  const int ya = std::clamp(y0, 0, height - 1), yb = std::clamp(y0 + 1, 0, height - 1);
  const std::uint8_t* pixels = texture.pixels().data();
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::uint8_t* t00 = pixels + ya * stride + xa * 4;
  const std::uint8_t* t10 = pixels + ya * stride + xb * 4;
  const std::uint8_t* t01 = pixels + yb * stride + xa * 4;
  const std::uint8_t* t11 = pixels + yb * stride + xb * 4;
  Rgba out;
  for (int i = 0; i < 4; ++i)
    out.c[i] = lerp(lerp(t00[i], t10[i], wx), lerp(t01[i], t11[i], wx), wy);
  return out;
}

// ---- colour and blending, in the 8-bit steps of the GL pipeline

// The sample times the quad's colour, rounded to 8 bits. The sample (an 8-bit filter result)
// reaches the shader as a float that keeps 11 significant bits of f / 255, cut rather than
// rounded; measured against Mesa's GL ES rasteriser, this reproduces every one of the
// 256 x 256 products, where exact rounding misses one in fifty.
struct ModulateTable {
  std::uint8_t product[256][256];
  ModulateTable() {
    for (int f = 0; f < 256; ++f) {
      double sample = 0;
      if (f > 0) {
        int exponent = 0;
        double mantissa = std::frexp(f / 255.0, &exponent);
        sample = std::ldexp(std::floor(mantissa * 2048) / 2048, exponent);
      }
      for (int c = 0; c < 256; ++c)
        product[f][c] = static_cast<std::uint8_t>(std::floor(sample * c + 0.5));
    }
  }
};

int modulate(int sample, int color) {
  static const ModulateTable table;
  return table.product[sample][color];
}

// x * y / 255 for 8-bit values, as the blender computes it: exact except that a product
// exactly half-way between two steps rounds down.
int multiply(int x, int y) {
  const int t = x * y;
  return (t + (t >> 8) + 128) >> 8;
}

// GL blend factor `factor` for one channel, 0..255.
int blendFactor(std::uint32_t factor, const Rgba& src, const Rgba& dst, int channel) {
  switch (factor) {
    case 0:
      return 0;  // GL_ZERO
    case 1:
      return 255;  // GL_ONE
    case 0x300:
      return src.c[channel];  // GL_SRC_COLOR
    case 0x301:
      return 255 - src.c[channel];  // GL_ONE_MINUS_SRC_COLOR
    case 0x302:
      return src.c[3];  // GL_SRC_ALPHA
    case 0x303:
      return 255 - src.c[3];  // GL_ONE_MINUS_SRC_ALPHA
    case 0x304:
      return dst.c[3];  // GL_DST_ALPHA
    case 0x305:
      return 255 - dst.c[3];  // GL_ONE_MINUS_DST_ALPHA
    case 0x306:
      return dst.c[channel];  // GL_DST_COLOR
    case 0x307:
      return 255 - dst.c[channel];  // GL_ONE_MINUS_DST_COLOR
    case 0x308:                     // GL_SRC_ALPHA_SATURATE
      return channel == 3 ? 255 : std::min(src.c[3], 255 - dst.c[3]);
    default:
      return 255;
  }
}

void blend(const DrawQuad& quad, const Rgba& src, Rgba* dst) {
  Rgba result;
  for (int i = 0; i < 4; ++i) {
    int s = multiply(src.c[i], blendFactor(quad.blend.source, src, *dst, i));
    int d = multiply(dst->c[i], blendFactor(quad.blend.destination, src, *dst, i));
    result.c[i] = std::min(s + d, 255);
  }
  *dst = result;
}

// The quad's contribution to the pixel whose centre is (cx, cy), which lies in its triangle
// (a, b, c).
void shadeTriangle(const DrawQuad& quad, const DrawVertex* a, const DrawVertex* b,
                   const DrawVertex* c, double cx, double cy, Rgba* pixel) {
  Rgba src;
  const Color4 color = quad.color;
  if (quad.texture) {
    double u, w;
    interpolate(*a, *b, *c, cx, cy, &u, &w);
    Rgba texel = sampleBilinear(*quad.texture, u, w);
    src = {{modulate(texel.c[0], color.r), modulate(texel.c[1], color.g),
            modulate(texel.c[2], color.b), modulate(texel.c[3], color.a)}};
  } else {
    src = {{color.r, color.g, color.b, color.a}};
  }
  blend(quad, src, pixel);
}

// Draws the quad, its corners snapped to `s`, onto the pixel whose snapped centre is `centre`.
void shadeQuad(const DrawQuad& quad, const Snapped* s, Snapped centre, double cx, double cy,
               Rgba* pixel) {
  const DrawVertex* v = quad.corners;
  if (triangleCovers(s[0], s[1], s[2], centre)) {
    shadeTriangle(quad, &v[0], &v[1], &v[2], cx, cy, pixel);
  } else if (triangleCovers(s[2], s[1], s[3], centre)) {
    shadeTriangle(quad, &v[2], &v[1], &v[3], cx, cy, pixel);
  }
}

// Draws the quad's contribution to the pixel whose centre is `centre`.
void shadeQuad(const DrawQuad& quad, Snapped centre, double cx, double cy, Rgba* pixel) {
  Snapped s[4];
  for (int i = 0; i < 4; ++i) s[i] = snap(quad.corners[i].x, quad.corners[i].y);
  shadeQuad(quad, s, centre, cx, cy, pixel);
}

Color4 toColor(const Rgba& pixel) {
  return {static_cast<std::uint8_t>(pixel.c[0]), static_cast<std::uint8_t>(pixel.c[1]),
          static_cast<std::uint8_t>(pixel.c[2]), static_cast<std::uint8_t>(pixel.c[3])};
}

bool clipKeeps(const Rect& clip, int x, int y) {
  PixelBox box = clipPixels(clip);
  return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
}

// Bit i set when channel i is not zero.
std::uint8_t channelsOf(unsigned r, unsigned g, unsigned b, unsigned a) {
  return static_cast<std::uint8_t>((r != 0) | (g != 0) << 1 | (b != 0) << 2 | (a != 0) << 3);
}

// The channels that are not zero in some texel of columns x0..x1, rows y0..y1.
std::uint8_t texelChannels(const Texture& texture, int x0, int y0, int x1, int y1) {
  const std::uint8_t* pixels = texture.pixels().data();
  const std::size_t stride = static_cast<std::size_t>(texture.width()) * 4;
  std::uint8_t seen[4] = {0, 0, 0, 0};
  for (int y = y0; y <= y1; ++y) {
    const std::uint8_t* row = pixels + y * stride;
    for (int x = x0; x <= x1; ++x) {
      const std::uint8_t* t = row + x * 4;
      seen[0] |= t[0], seen[1] |= t[1], seen[2] |= t[2], seen[3] |= t[3];
    }
    if (seen[0] && seen[1] && seen[2] && seen[3]) break;
  }
  return channelsOf(seen[0], seen[1], seen[2], seen[3]);
}

// A bound no snapped coordinate reaches.
constexpr std::int64_t kUnbounded = kSnapLimit + 1;

// Tiles are at least 8 pixels on a side. A larger area, or many quads each over many tiles,
// get larger tiles rather than more of them or longer lists.
constexpr int kSmallestTileShift = 3;
constexpr std::int64_t kMostTiles = std::int64_t{1} << 16;
constexpr std::int64_t kMostTileEntries = std::int64_t{1} << 18;

}  // namespace

struct DrawListPixels::Quad {
  DrawQuad quad;
  Snapped corners[4];
  // The snapped centres the quad can cover: those in [x0, x1] x [y0, y1] (the corners'
  // bounds), and inside the clips open when it is drawn.
  std::int64_t x0, y0, x1, y1;
  PixelBox clip;
  // The pixels whose centre can lie in those bounds, one pixel wider on each side.
  std::int64_t px0, py0, px1, py1;
  // The channels of its colour that are not zero: bit i for channel i (red first).
  std::uint8_t colorChannels;

  bool reaches(Snapped centre, int x, int y) const {
    return centre.x >= x0 && centre.x <= x1 && centre.y >= y0 && centre.y <= y1 && x >= clip.x0 &&
           x < clip.x1 && y >= clip.y0 && y < clip.y1;
  }
};

Color4 shadePixel(const DrawList& list, int x, int y) {
  Rgba pixel{{0, 0, 0, 0}};
  const double cx = x + 0.5, cy = y + 0.5;
  const Snapped centre = snap(static_cast<float>(cx), static_cast<float>(cy));
  // Clips nest: from the first open clip that excludes the pixel until it closes, nothing
  // reaches the pixel.
  int depth = 0, hiddenFrom = -1;
  for (const DrawCommand& command : list.commands()) {
    switch (command.kind) {
      case DrawCommand::Kind::PushClip:
        ++depth;
        if (hiddenFrom < 0 && !clipKeeps(command.clip, x, y)) hiddenFrom = depth;
        break;
      case DrawCommand::Kind::PopClip:
        if (depth == hiddenFrom) hiddenFrom = -1;
        if (depth > 0) --depth;
        break;
      case DrawCommand::Kind::Quad:
        if (hiddenFrom < 0) shadeQuad(command.quad, centre, cx, cy, &pixel);
        break;
    }
  }
  return toColor(pixel);
}

DrawListPixels::DrawListPixels(const DrawList& list, const PixelBox& area) : area_(area) {
  constexpr int kOpen = std::numeric_limits<int>::max();
  std::vector<PixelBox> clips{{-kOpen, -kOpen, kOpen, kOpen}};
  for (const DrawCommand& command : list.commands()) {
    if (command.kind == DrawCommand::Kind::PushClip) {
      // Inside every open clip: inside their intersection.
      const PixelBox outer = clips.back(), box = clipPixels(command.clip);
      clips.push_back({std::max(outer.x0, box.x0), std::max(outer.y0, box.y0),
                       std::min(outer.x1, box.x1), std::min(outer.y1, box.y1)});
      continue;
    }
    if (command.kind == DrawCommand::Kind::PopClip) {
      if (clips.size() > 1) clips.pop_back();
      continue;
    }
    Quad q;
    q.quad = command.quad;
    q.clip = clips.back();
    if (q.clip.x0 >= q.clip.x1 || q.clip.y0 >= q.clip.y1) continue;
    for (int i = 0; i < 4; ++i) q.corners[i] = snap(q.quad.corners[i].x, q.quad.corners[i].y);
    const Snapped* s = q.corners;
    if (snappedArea(s[0], s[1], s[2]) == 0 && snappedArea(s[2], s[1], s[3]) == 0)
      continue;  // covers nothing
    q.x0 = q.y0 = kUnbounded;
    q.x1 = q.y1 = -kUnbounded;
    for (const Snapped& corner : q.corners) {
      q.x0 = std::min(q.x0, corner.x), q.x1 = std::max(q.x1, corner.x);
      q.y0 = std::min(q.y0, corner.y), q.y1 = std::max(q.y1, corner.y);
    }
    // A pixel's centre (i + 0.5) snaps to about 256 i + 128.
    auto firstPixel = [](std::int64_t v) { return (v - 128) / 256 - 1 - (v < 128); };
    auto lastPixel = [](std::int64_t v) { return (v - 128) / 256 + 1 + (v >= 128); };
    // Centres far out snap to the limit, as corners do: a bound on it reaches them all.
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    q.px0 = std::max<std::int64_t>(q.x0 <= -kSnapLimit ? -kFar : firstPixel(q.x0), q.clip.x0);
    q.py0 = std::max<std::int64_t>(q.y0 <= -kSnapLimit ? -kFar : firstPixel(q.y0), q.clip.y0);
    q.px1 = std::min<std::int64_t>(q.x1 >= kSnapLimit ? kFar : lastPixel(q.x1),
                                   std::int64_t{q.clip.x1} - 1);
    q.py1 = std::min<std::int64_t>(q.y1 >= kSnapLimit ? kFar : lastPixel(q.y1),
                                   std::int64_t{q.clip.y1} - 1);
    if (q.px0 > q.px1 || q.py0 > q.py1) continue;
    q.colorChannels = channelsOf(q.quad.color.r, q.quad.color.g, q.quad.color.b, q.quad.color.a);
    quads_.push_back(q);
  }

  if (area_.x0 >= area_.x1 || area_.y0 >= area_.y1) return;
  const std::int64_t width = std::int64_t{area_.x1} - area_.x0;
  const std::int64_t height = std::int64_t{area_.y1} - area_.y0;
  // The smallest tiles whose lists stay within bounds.
  shift_ = kSmallestTileShift;
  auto tooMany = [&] {
    auto span = [&](std::int64_t from, std::int64_t to, std::int64_t low, std::int64_t high) {
      from = std::max(from, low), to = std::min(to, high);
      return from > to ? 0 : ((to - low) >> shift_) - ((from - low) >> shift_) + 1;
    };
    std::int64_t entries = 0;
    for (const Quad& q : quads_) {
      entries += span(q.px0, q.px1, area_.x0, std::int64_t{area_.x1} - 1) *
                 span(q.py0, q.py1, area_.y0, std::int64_t{area_.y1} - 1);
      if (entries > kMostTileEntries) return true;
    }
    return (((width - 1) >> shift_) + 1) * (((height - 1) >> shift_) + 1) > kMostTiles;
  };
  while (tooMany()) ++shift_;
  columns_ = static_cast<int>(((width - 1) >> shift_) + 1);
  const auto rows = static_cast<std::size_t>(((height - 1) >> shift_) + 1);
  const std::size_t tiles = static_cast<std::size_t>(columns_) * rows;

  // The tiles a quad reaches, as a column and row range; false when it reaches none.
  auto tileRange = [&](const Quad& q, int* c0, int* r0, int* c1, int* r1) {
    const std::int64_t x0 = std::max<std::int64_t>(q.px0, area_.x0);
    const std::int64_t y0 = std::max<std::int64_t>(q.py0, area_.y0);
    const std::int64_t x1 = std::min<std::int64_t>(q.px1, std::int64_t{area_.x1} - 1);
    const std::int64_t y1 = std::min<std::int64_t>(q.py1, std::int64_t{area_.y1} - 1);
    if (x0 > x1 || y0 > y1) return false;
    *c0 = static_cast<int>((x0 - area_.x0) >> shift_);
    *c1 = static_cast<int>((x1 - area_.x0) >> shift_);
    *r0 = static_cast<int>((y0 - area_.y0) >> shift_);
    *r1 = static_cast<int>((y1 - area_.y0) >> shift_);
    return true;
  };
  tileState_.assign(tiles, TileState::Unknown);
  // One quad (a sprite) needs no lists: its tiles are a rectangle.
  if (quads_.size() == 1) {
    if (!tileRange(quads_[0], &single_.x0, &single_.y0, &single_.x1, &single_.y1))
      single_ = {0, 0, -1, -1};
    return;
  }
  // Counted, then filled in drawing order.
  tileStart_.assign(tiles + 1, 0);
  for (const Quad& q : quads_) {
    int c0, r0, c1, r1;
    if (!tileRange(q, &c0, &r0, &c1, &r1)) continue;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) ++tileStart_[static_cast<std::size_t>(r) * columns_ + c + 1];
  }
  for (std::size_t t = 0; t < tiles; ++t) tileStart_[t + 1] += tileStart_[t];
  tileQuads_.resize(tileStart_[tiles]);
  std::vector<std::uint32_t> next(tileStart_.begin(), tileStart_.end() - 1);
  for (std::size_t i = 0; i < quads_.size(); ++i) {
    int c0, r0, c1, r1;
    if (!tileRange(quads_[i], &c0, &r0, &c1, &r1)) continue;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        tileQuads_[next[static_cast<std::size_t>(r) * columns_ + c]++] =
            static_cast<std::uint32_t>(i);
  }
}

DrawListPixels::~DrawListPixels() = default;

std::span<const std::uint32_t> DrawListPixels::quadsOf(int tile) const {
  if (tileStart_.empty()) {
    static constexpr std::uint32_t kFirst[1] = {0};
    const int column = tile % columns_, row = tile / columns_;
    const bool in =
        column >= single_.x0 && column <= single_.x1 && row >= single_.y0 && row <= single_.y1;
    return {kFirst, in ? 1u : 0u};
  }
  return {tileQuads_.data() + tileStart_[tile], tileStart_[tile + 1] - tileStart_[tile]};
}

int DrawListPixels::tileOf(int x, int y) const {
  if (x < area_.x0 || x >= area_.x1 || y < area_.y0 || y >= area_.y1) return -1;
  const auto column = static_cast<int>((std::int64_t{x} - area_.x0) >> shift_);
  const auto row = static_cast<int>((std::int64_t{y} - area_.y0) >> shift_);
  return row * columns_ + column;
}

// A bilinear sample is zero in a channel where its four texels are. The texture coordinates of
// the pixel centres of x0..x1, y0..y1 lie, with rounding, between those of the four corner
// centres, for either triangle (interpolation is affine); the texels under them, one more all
// round, are the ones any of these pixels can sample.
std::uint8_t DrawListPixels::sampledChannels(const Quad& q, std::int64_t x0, std::int64_t y0,
                                             std::int64_t x1, std::int64_t y1) const {
  const Texture& texture = *q.quad.texture;
  const int width = texture.width(), height = texture.height();
  if (width <= 0 || height <= 0) return 15;
  double u0 = std::numeric_limits<double>::infinity(), u1 = -u0, v0 = u0, v1 = -u0;
  const DrawVertex* c = q.quad.corners;
  const Snapped* s = q.corners;
  const DrawVertex* triangles[2][3] = {{&c[0], &c[1], &c[2]}, {&c[2], &c[1], &c[3]}};
  const bool covers[2] = {snappedArea(s[0], s[1], s[2]) != 0, snappedArea(s[2], s[1], s[3]) != 0};
  for (int i = 0; i < 2; ++i) {
    if (!covers[i]) continue;
    const DrawVertex* const* t = triangles[i];
    const double det = (double(t[1]->x) - t[0]->x) * (double(t[2]->y) - t[0]->y) -
                       (double(t[1]->y) - t[0]->y) * (double(t[2]->x) - t[0]->x);
    if (det == 0) return texelChannels(texture, 0, 0, width - 1, height - 1);
    for (double px : {x0 + 0.5, x1 + 0.5}) {
      for (double py : {y0 + 0.5, y1 + 0.5}) {
        double u, v;
        interpolate(*t[0], *t[1], *t[2], px, py, &u, &v);
        u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
      }
    }
  }
  // The first texel of the filter's two at `coordinate`, moved by `margin`: one texel less below
  // and one more above allow for the rounding of the interpolation and of the filter's weights.
  auto texel = [](double coordinate, int size, int margin) {
    const double t = std::floor(std::clamp(coordinate * size - 0.5, -4.0, size + 4.0)) + margin;
    return std::clamp(static_cast<int>(t), 0, size - 1);
  };
  // A broken interpolation (not finite) may sample any texel.
  const bool finite =
      std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1);
  const int tx0 = finite ? texel(u0, width, -1) : 0;
  const int tx1 = finite ? texel(u1, width, 2) : width - 1;
  const int ty0 = finite ? texel(v0, height, -1) : 0;
  const int ty1 = finite ? texel(v1, height, 2) : height - 1;
  return texelChannels(texture, tx0, ty0, tx1, ty1);
}

Color4 DrawListPixels::pixel(int x, int y) const {
  Rgba pixel{{0, 0, 0, 0}};
  const double cx = x + 0.5, cy = y + 0.5;
  const Snapped centre = snap(static_cast<float>(cx), static_cast<float>(cy));
  auto draw = [&](const Quad& q) {
    if (q.reaches(centre, x, y)) shadeQuad(q.quad, q.corners, centre, cx, cy, &pixel);
  };
  const int tile = tileOf(x, y);
  if (tile < 0) {
    for (const Quad& q : quads_) draw(q);
  } else {
    for (std::uint32_t i : quadsOf(tile)) draw(quads_[i]);
  }
  return toColor(pixel);
}

// Decided when first asked: most searches end in the first tile they look at.
bool DrawListPixels::tileMayShowAllChannels(int tile) const {
  if (tileState_[tile] != TileState::Unknown) return tileState_[tile] == TileState::Live;
  const int columns = columns_;
  const std::int64_t x0 = area_.x0 + (std::int64_t{tile % columns} << shift_);
  const std::int64_t y0 = area_.y0 + (std::int64_t{tile / columns} << shift_);
  const std::int64_t x1 = std::min<std::int64_t>(x0 + (std::int64_t{1} << shift_), area_.x1) - 1;
  const std::int64_t y1 = std::min<std::int64_t>(y0 + (std::int64_t{1} << shift_), area_.y1) - 1;
  std::uint8_t channels = 0;
  for (std::uint32_t i : quadsOf(tile)) {
    if (channels == 15) break;
    const Quad& q = quads_[i];
    std::uint8_t mask = q.colorChannels;
    if ((mask & ~channels) == 0) continue;  // nothing new
    if (q.quad.texture) mask &= sampledChannels(q, x0, y0, x1, y1);
    channels |= mask;
  }
  tileState_[tile] = channels == 15 ? TileState::Live : TileState::Dead;
  return channels == 15;
}

bool DrawListPixels::mayShowAllChannels(int x, int y) const {
  const int tile = tileOf(x, y);
  if (tile >= 0) return tileMayShowAllChannels(tile);
  // Outside the tiles: any quad that reaches the pixel may.
  const Snapped centre = snap(static_cast<float>(x + 0.5), static_cast<float>(y + 0.5));
  return std::any_of(quads_.begin(), quads_.end(),
                     [&](const Quad& q) { return q.reaches(centre, x, y); });
}

int DrawListPixels::nextInRow(int x, int y, int last) const {
  if (y < area_.y0 || y >= area_.y1) {
    for (; x <= last; ++x)
      if (mayShowAllChannels(x, y)) return x;
    return x;
  }
  while (x <= last) {
    if (x < area_.x0 || x >= area_.x1) {
      if (mayShowAllChannels(x, y)) return x;
      ++x;
      continue;
    }
    const int tile = tileOf(x, y);
    if (tileMayShowAllChannels(tile)) return x;
    // On to the first pixel of the next tile.
    const std::int64_t column = (std::int64_t{x} - area_.x0) >> shift_;
    x = static_cast<int>(
        std::min<std::int64_t>(area_.x0 + ((column + 1) << shift_), std::int64_t{last} + 1));
  }
  return x;
}

int DrawListPixels::nextInColumn(int x, int y, int last) const {
  if (x < area_.x0 || x >= area_.x1) {
    for (; y <= last; ++y)
      if (mayShowAllChannels(x, y)) return y;
    return y;
  }
  while (y <= last) {
    if (y < area_.y0 || y >= area_.y1) {
      if (mayShowAllChannels(x, y)) return y;
      ++y;
      continue;
    }
    const int tile = tileOf(x, y);
    if (tileMayShowAllChannels(tile)) return y;
    const std::int64_t row = (std::int64_t{y} - area_.y0) >> shift_;
    y = static_cast<int>(
        std::min<std::int64_t>(area_.y0 + ((row + 1) << shift_), std::int64_t{last} + 1));
  }
  return y;
}

}  // namespace kiln
