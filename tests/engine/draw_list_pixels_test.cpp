#include "render/DrawListPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "render/Image.h"
#include "render/Texture.h"
#include "support/PaintedTexture.h"
#include "testing/Harness.h"

using namespace kiln;
using testsupport::makeTexture;

namespace {

using Bytes = std::vector<std::uint8_t>;

bool allChannels(Color4 c) {
  return c.r > 0 && c.g > 0 && c.b > 0 && c.a > 0;
}

// A quad of the picture's full texture over the parallelogram origin + s * side + t * up.
DrawQuad quadOver(const Texture* texture, Vec2 origin, Vec2 side, Vec2 up,
                  Color4 color = {255, 255, 255, 255}, BlendFunc blend = BlendFunc::normal()) {
  DrawQuad q;
  q.texture = texture;
  const Vec2 corners[4] = {origin, origin + side, origin + up, origin + side + up};
  const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  for (int i = 0; i < 4; ++i) q.corners[i] = {corners[i].x, corners[i].y, uv[i][0], uv[i][1]};
  q.color = color;
  q.blend = blend;
  return q;
}

// A deterministic stream of small numbers for scattering quads.
struct Scatter {
  std::uint32_t state = 12345;
  float next(float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

class DrawListPixelsTest : public ::testing::Test {
 protected:
  Harness h;
};

// Every pixel of the list, read through DrawListPixels, is shadePixel's, inside the area and
// around it; and every pixel that passes the four-channel test is one the skipping keeps, both
// asked alone and walked to along its row and its column.
TEST_F(DrawListPixelsTest, PixelsAreShadePixelsAndNoPassingPixelIsSkipped) {
  // Opaque white ring on transparency, red, green and blue stripes (each fails the test
  // alone), a soft-edged disc, and a picture of pure colours with one white texel.
  Retained<Texture> ring = makeTexture(21, 21, [](int x, int y) {
    double r = std::hypot(x - 10.0, y - 10.0);
    return r >= 5 && r < 9 ? Color4{255, 255, 255, 255} : Color4{0, 0, 0, 0};
  });
  Retained<Texture> stripes = makeTexture(24, 24, [](int x, int) {
    const Color4 colours[3] = {{255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    return colours[(x / 8) % 3];
  });
  Retained<Texture> disc = makeTexture(32, 32, [](int x, int y) {
    double r = std::hypot(x - 15.5, y - 15.5) / 16;
    auto a = static_cast<std::uint8_t>(r >= 1 ? 0 : 255 * (1 - r * r));
    return Color4{240, 120, 30, a};
  });
  Retained<Texture> dot = makeTexture(64, 64, [](int x, int y) {
    const bool white = x >= 29 && x < 35 && y >= 29 && y < 35;
    return white ? Color4{255, 255, 255, 255} : Color4{255, 0, 0, 255};
  });
  // Red with a white block two texels wide at the left edge, for magnifying.
  Retained<Texture> edge = makeTexture(16, 16, [](int x, int y) {
    return x < 2 && y >= 7 && y < 9 ? Color4{255, 255, 255, 255} : Color4{255, 0, 0, 255};
  });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(DrawList&)> draw;
  } cases[] = {
      {"a turned, scaled, tinted ring",
       [&](DrawList& list) {
         list.addQuad(quadOver(ring.get(), {30, 2}, {30, 12}, {-12, 30}, {200, 180, 90, 220}));
       }},
      {"stripes that pass only where the filter mixes them",
       [&](DrawList& list) {
         list.addQuad(quadOver(stripes.get(), {3, 4}, {61, 0}, {0, 40}));
       }},
      {"a few white texels among red, shrunk, then magnified",
       [&](DrawList& list) {
         list.addQuad(quadOver(dot.get(), {0, 0}, {13.3f, 0}, {0, 13.3f}));
         list.addQuad(quadOver(edge.get(), {20, -40}, {128, 3}, {-3, 128}));
       }},
      {"overlapping quads in every blend factor",
       [&](DrawList& list) {
         const std::uint32_t factors[] = {0,     1,     0x300, 0x301, 0x302, 0x303,
                                          0x304, 0x305, 0x306, 0x307, 0x308};
         int i = 0;
         for (std::uint32_t source : factors) {
           for (std::uint32_t destination : {std::uint32_t{1}, std::uint32_t{0x303}, source}) {
             const float at = static_cast<float>(i % 9) * 6, up = static_cast<float>(i / 9) * 9;
             list.addQuad(quadOver(i % 2 ? disc.get() : nullptr, {at, up}, {20, 3}, {-2, 18},
                                   {static_cast<std::uint8_t>(40 + 6 * i), 90, 200, 200},
                                   {source, destination}));
             ++i;
           }
         }
       }},
      {"nested clips, an empty one, and a pop too many",
       [&](DrawList& list) {
         list.pushClip(Rect(5, 5, 40, 30));
         list.addQuad(quadOver(nullptr, {0, 0}, {70, 0}, {0, 50}, {255, 255, 255, 255}));
         list.pushClip(Rect(20.25f, 10.5f, 40, 5));
         list.addQuad(quadOver(disc.get(), {10, 0}, {40, 0}, {0, 40}));
         list.pushClip(Rect(100, 100, 5, 5));
         list.addQuad(quadOver(nullptr, {0, 0}, {70, 0}, {0, 50}, {0, 0, 255, 255}));
         list.popClip();
         list.popClip();
         list.addQuad(quadOver(nullptr, {30, 20}, {10, 0}, {0, 20}, {9, 9, 9, 255}));
         list.popClip();
         list.popClip();
         list.addQuad(quadOver(ring.get(), {40, 20}, {25, 0}, {0, 25}));
       }},
      {"degenerate and broken quads beside a good one",
       [&](DrawList& list) {
         list.addQuad(quadOver(ring.get(), {10, 10}, {30, 0}, {60, 0}));   // no area
         list.addQuad(quadOver(ring.get(), {nan, 10}, {30, 0}, {0, 30}));  // not a number
         list.addQuad(quadOver(nullptr, {-1e12f, -1e12f}, {3e12f, 0}, {0, 3e12f},
                               {10, 200, 10, 255}));  // far beyond the snapping grid
         list.addQuad(quadOver(disc.get(), {20, 10}, {30, 0}, {0, 30}));
       }},
      {"hundreds of small additive quads",
       [&](DrawList& list) {
         Scatter s;
         for (int i = 0; i < 300; ++i) {
           const float size = s.next(1, 9), turn = s.next(0, 6.28f);
           const Vec2 side{size * std::cos(turn), size * std::sin(turn)};
           const Color4 color{static_cast<std::uint8_t>(s.next(0, 2) > 1 ? 120 : 0), 60, 30, 90};
           list.addQuad(quadOver(disc.get(), {s.next(-10, 75), s.next(-10, 55)}, side,
                                 {-side.y, side.x}, color, BlendFunc::additive()));
         }
       }},
      {"a glow with no alpha over a faint disc",
       [&](DrawList& list) {
         list.addQuad(quadOver(disc.get(), {5, 5}, {50, 0}, {0, 35}, {255, 255, 255, 255}));
         list.addQuad(quadOver(nullptr, {-10, -10}, {90, 0}, {0, 70}, {200, 200, 200, 0},
                               BlendFunc::additive()));
       }},
      {"a picture far larger than the area",
       [&](DrawList& list) {
         list.addQuad(quadOver(disc.get(), {-3000, -2500}, {6000, 900}, {-900, 6000}));
       }},
  };
  const PixelBox area{-4, -3, 66, 47};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    c.draw(list);
    DrawListPixels pixels(list, area);
    int wrong = 0, passing = 0, skipped = 0, dropped = 0;
    std::string first;
    for (int y = area.y0 - 3; y < area.y1 + 3; ++y) {
      for (int x = area.x0 - 3; x < area.x1 + 3; ++x) {
        const Color4 expected = shadePixel(list, x, y);
        const Color4 got = pixels.pixel(x, y);
        if (!(got == expected) && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
        const bool may = pixels.mayShowAllChannels(x, y);
        if (allChannels(expected)) {
          ++passing;
          if (!may) ++dropped;
        } else if (!may) {
          ++skipped;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
    EXPECT_EQ(dropped, 0);
    EXPECT_GT(passing, 0) << "the case proves little";
    // Walked along every row and column from outside the area: each passing pixel is reached.
    int missedInRows = 0, missedInColumns = 0;
    const int last = area.x1 + 2;
    for (int y = area.y0 - 3; y < area.y1 + 3; ++y) {
      int at = pixels.nextInRow(area.x0 - 3, y, last);
      for (int x = area.x0 - 3; x <= last; ++x) {
        if (at < x) at = pixels.nextInRow(x, y, last);
        if (at > x && allChannels(shadePixel(list, x, y))) ++missedInRows;
      }
    }
    const int top = area.y1 + 2;
    for (int x = area.x0 - 3; x < area.x1 + 3; ++x) {
      int at = pixels.nextInColumn(x, area.y0 - 3, top);
      for (int y = area.y0 - 3; y <= top; ++y) {
        if (at < y) at = pixels.nextInColumn(x, y, top);
        if (at > y && allChannels(shadePixel(list, x, y))) ++missedInColumns;
      }
    }
    EXPECT_EQ(missedInRows, 0);
    EXPECT_EQ(missedInColumns, 0);
    if (std::string(c.name).find("stripes") != std::string::npos ||
        std::string(c.name).find("ring") != std::string::npos ||
        std::string(c.name).find("white texels") != std::string::npos) {
      EXPECT_GT(skipped, 0) << "transparent and single-colour tiles are passed over";
    }
  }
}

// A pixel is passed over only when it must fail; but then it is, so that a search skips
// transparent pictures, glows with no alpha and pictures of pure colours at little cost.
TEST_F(DrawListPixelsTest, PicturesThatCannotPassArePassedOverWhole) {
  Retained<Texture> clear = makeTexture(8, 8, [](int, int) { return Color4{0, 0, 0, 0}; });
  Retained<Texture> yellow = makeTexture(8, 8, [](int, int) { return Color4{255, 255, 0, 255}; });
  struct Case {
    const char* name;
    DrawQuad quad;
  } cases[] = {
      {"a glow with no alpha",
       quadOver(nullptr, {0, 0}, {40, 0}, {0, 30}, {200, 200, 200, 0}, BlendFunc::additive())},
      {"a transparent picture", quadOver(clear.get(), {0, 0}, {40, 0}, {0, 30})},
      {"a yellow picture", quadOver(yellow.get(), {0, 0}, {40, 0}, {0, 30})},
      {"a white picture tinted red", quadOver(nullptr, {0, 0}, {40, 0}, {0, 30}, {255, 0, 0, 255})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.addQuad(c.quad);
    DrawListPixels pixels(list, {0, 0, 40, 30});
    for (int y = 0; y < 30; ++y) EXPECT_EQ(pixels.nextInRow(0, y, 39), 40);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(pixels.nextInColumn(x, 0, 29), 30);
  }
}

TEST_F(DrawListPixelsTest, NothingReachesAnEmptyListOrAnEmptyArea) {
  DrawList empty;
  DrawListPixels none(empty, {0, 0, 10, 10});
  EXPECT_EQ(none.pixel(3, 3), (Color4{0, 0, 0, 0}));
  EXPECT_FALSE(none.mayShowAllChannels(3, 3));
  EXPECT_EQ(none.nextInRow(0, 3, 9), 10);
  EXPECT_EQ(none.nextInColumn(3, 0, 9), 10);

  DrawList one;
  one.addQuad(quadOver(nullptr, {0, 0}, {10, 0}, {0, 10}, {255, 255, 255, 255}));
  DrawListPixels noArea(one, {5, 5, 5, 5});
  EXPECT_EQ(noArea.pixel(3, 3), (Color4{255, 255, 255, 255}));
  EXPECT_TRUE(noArea.mayShowAllChannels(3, 3));
  EXPECT_EQ(noArea.nextInRow(0, 3, 9), 0);
  EXPECT_EQ(noArea.nextInRow(0, 12, 9), 10);
}

}  // namespace
