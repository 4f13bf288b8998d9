#include "render/RenderTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Log.h"
#include "render/Texture.h"
#include "scene/Node.h"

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

bool triangleCovers(Snapped a, Snapped b, Snapped c, Snapped p) {
  const std::int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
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

// Draws the quad's contribution to the pixel whose centre is `centre`.
void shadeQuad(const DrawQuad& quad, Snapped centre, double cx, double cy, Rgba* pixel) {
  const DrawVertex* v = quad.corners;
  Snapped s[4];
  for (int i = 0; i < 4; ++i) s[i] = snap(v[i].x, v[i].y);
  const DrawVertex *a, *b, *c;
  if (triangleCovers(s[0], s[1], s[2], centre)) {
    a = &v[0], b = &v[1], c = &v[2];
  } else if (triangleCovers(s[2], s[1], s[3], centre)) {
    a = &v[2], b = &v[1], c = &v[3];
  } else {
    return;
  }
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

bool clipKeeps(const Rect& clip, int x, int y) {
  PixelBox box = clipPixels(clip);
  return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
}

}  // namespace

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
  return {static_cast<std::uint8_t>(pixel.c[0]), static_cast<std::uint8_t>(pixel.c[1]),
          static_cast<std::uint8_t>(pixel.c[2]), static_cast<std::uint8_t>(pixel.c[3])};
}

RenderTarget* RenderTarget::create(int width, int height) {
  return createAutoreleased<RenderTarget>(width, height);
}

bool RenderTarget::init(int width, int height) {
  if (width < 1 || height < 1) {
    log("kiln: render target refused: %d x %d", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void RenderTarget::begin() {
  list_.clear();
  drawing_ = true;
}

void RenderTarget::drawNode(Node* node) {
  if (!drawing_) {
    log("kiln: render target: drawNode outside begin and end");
    return;
  }
  if (node) node->visit(list_, Transform::identity());
}

void RenderTarget::end() {
  drawing_ = false;
}

Color4 RenderTarget::readPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return shadePixel(list_, x, y);
}

Color4 RenderTarget::readPixel(Vec2 point) const {
  // A NaN has no pixel, and turning it into an int is undefined.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
    log("kiln: pixel read refused: the point (%g, %g) is not finite", static_cast<double>(point.x),
        static_cast<double>(point.y));
    return {0, 0, 0, 0};
  }
  // Truncation, not floor: a point at -0.5 reads pixel 0, as the hit test expects.
  auto truncate = [](float v) { return static_cast<int>(std::clamp(std::trunc(v), -1e9f, 1e9f)); };
  return readPixel(truncate(point.x), truncate(point.y));
}

}  // namespace kiln
