/*
 * Draws nodes into an off-screen RenderTarget and compares single pixels, read back, with exact
 * expected colours. Most tests go through readAlone, which runs begin, drawNode, readPixel and end
 * on a fresh target, so no read sees what an earlier one drew. Expected colours are premultiplied
 * by alpha, and y grows upwards in node space while texture rows count from the top. The later
 * tests check findOpaquePoint, first by distance against a search of every pixel and then point
 * for point against a plain ring search that uses the same tie rule.
 */
#include "render/RenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "render/Image.h"
#include "render/OpaquePoint.h"
#include "render/Texture.h"
#include "scene/Layer.h"
#include "sprite/ClippingNode.h"
#include "sprite/Sprite.h"
#include "support/PaintedTexture.h"
#include "testing/Harness.h"

using namespace kiln;
using testsupport::makeTexture;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Color4 kClear{0, 0, 0, 0};
constexpr Color4 kWhite{255, 255, 255, 255};
constexpr Color4 kBlack{0, 0, 0, 255};

// Opacity alone is not enough: opaque black and pure red both fail because a colour channel is 0,
// while white at opacity 1 passes with (1, 1, 1, 1).
bool allChannels(Color4 c) {
  return c.r > 0 && c.g > 0 && c.b > 0 && c.a > 0;
}

// The result is a bare pointer. Tests that use one texture for several sprites hold it in a
// Retained, and the others hand it straight to a sprite.
Texture* solid(int width, int height, Color4 color) {
  return makeTexture(width, height, [=](int, int) { return color; });
}

// The one-pixel hit test as the coloring scenes run it.
Color4 readAlone(Node* node, Vec2 point, int width = 1280, int height = 768) {
  // The target is new for each call and starts transparent, so kClear means that this node left
  // the pixel untouched or painted it fully transparent. The point is in the space of the node's
  // parent, because drawNode leaves the parent's transform out.
  Retained<RenderTarget> target = RenderTarget::create(width, height);
  target->begin();
  target->drawNode(node);
  Color4 pixel = target->readPixel(point);
  target->end();
  return pixel;
}

// 16 x 16 in four 8 x 8 quadrants: top left red, top right green, bottom left blue, bottom
// right transparent.
constexpr Color4 kQuadrant[4] = {{200, 40, 0, 255}, {0, 200, 40, 255}, {40, 0, 200, 255}, kClear};
// Row 0 is the top row, so the index counts the quadrants in reading order. Texel (3, 12) gives 1
// * 2 + 0 = 2, the blue one at the bottom left.
Texture* quadrants() {
  return makeTexture(16, 16, [](int x, int y) { return kQuadrant[(y >= 8) * 2 + (x >= 8)]; });
}

class RenderTargetTest : public ::testing::Test {
 protected:
  Harness h;
};

// ---- transforms, tints and opacities

struct Placement {
  const char* name;
  // Runs after the default placement, so an entry sets only what differs from it. Tint and opacity
  // are set later and are not part of a placement.
  std::function<void(Sprite*)> place;  // after position (100, 100), anchor (0.5, 0.5)
  // Where the centres of the red, green, blue and transparent quadrants land.
  Vec2 where[4];
};

TEST_F(RenderTargetTest, ReadsFollowTheSpritesTransformTintAndOpacity) {
  // The sprite is 16 units wide, so the quadrant centres lie 4 units from its middle along each
  // axis. Red starts at offset (-4, 4), which is (96, 104). A clockwise quarter turn takes (x, y)
  // to (y, -x), so red moves to offset (4, 4), which is (104, 104). At 45 degrees the centres lie
  // on the axes at 4 * sqrt(2), about 5.66.
  const Placement placements[] = {
      {"as it is", [](Sprite*) {}, {{96, 104}, {104, 104}, {96, 96}, {104, 96}}},
      {"turned 90 clockwise",
       [](Sprite* s) { s->setRotation(90); },
       {{104, 104}, {104, 96}, {96, 104}, {96, 96}}},
      {"turned 180",
       [](Sprite* s) { s->setRotation(180); },
       {{104, 96}, {96, 96}, {104, 104}, {96, 104}}},
      {"turned 45 clockwise",
       [](Sprite* s) { s->setRotation(45); },
       {{100, 105.6f}, {105.6f, 100}, {94.4f, 100}, {100, 94.4f}}},
      {"scaled 2", [](Sprite* s) { s->setScale(2); }, {{92, 108}, {108, 108}, {92, 92}, {108, 92}}},
      {"scaled 2.5 by 0.5",
       [](Sprite* s) { s->setScale(2.5f, 0.5f); },
       {{90, 102}, {110, 102}, {90, 98}, {110, 98}}},
      {"mirrored by a negative scale",
       [](Sprite* s) { s->setScaleX(-1); },
       {{104, 104}, {96, 104}, {104, 96}, {96, 96}}},
      {"flipped x",
       [](Sprite* s) { s->setFlippedX(true); },
       {{104, 104}, {96, 104}, {104, 96}, {96, 96}}},
      {"flipped y",
       [](Sprite* s) { s->setFlippedY(true); },
       {{96, 96}, {104, 96}, {96, 104}, {104, 104}}},
      {"anchored bottom left",
       [](Sprite* s) {
         s->setAnchorPoint({0, 0});
       },
       {{104, 112}, {112, 112}, {104, 104}, {112, 104}}},
      {"anchored top right, turned 90",
       [](Sprite* s) {
         // The turn is about the anchor, which stays at (100, 100). Red's centre is at (-12, -4)
         // from the top right corner, and a clockwise quarter turn takes that to (-4, 12), which
         // gives (96, 112).
         s->setAnchorPoint({1, 1});
         s->setRotation(90);
       },
       {{96, 112}, {96, 104}, {88, 112}, {88, 104}}},
      {"flipped x and turned -90, scaled 3",
       [](Sprite* s) {
         s->setFlippedX(true);
         s->setRotation(-90);
         s->setScale(3);
       },
       // Flipped: green top left, red top right, clear bottom left, blue bottom right;
       // turned anticlockwise, the right column (red, blue) becomes the top row.
       {{88, 112}, {88, 88}, {112, 112}, {112, 88}}},
  };
  struct Paint {
    Color3 tint;
    std::uint8_t opacity;
  } paints[] = {{{255, 255, 255}, 255},
                {{255, 128, 0}, 255},
                {{90, 255, 200}, 128},
                {{255, 255, 255}, 10},
                {{255, 255, 255}, 1}};

  Retained<Texture> texture = quadrants();
  for (const Paint& paint : paints) {
    // The quadrants' colours under this paint, read where nothing is turned or scaled.
    Sprite* reference = Sprite::createWithTexture(texture.get());
    // With the anchor at the bottom left and no position set, node space and target pixels
    // coincide. The colours read here become the expectation for each placement, so the loop below
    // tests only where colours land, and how they round is left to the next test.
    reference->setAnchorPoint({0, 0});
    reference->setColor(paint.tint);
    reference->setOpacity(paint.opacity);
    const Vec2 centres[4] = {{4, 12}, {12, 12}, {4, 4}, {12, 4}};
    Color4 painted[4];
    for (int q = 0; q < 4; ++q) painted[q] = readAlone(reference, centres[q]);
    // No tint or opacity may give the transparent quadrant any colour.
    EXPECT_EQ(painted[3], kClear);
    // Without tint or fading the texels must come through unchanged. This ties the reference to
    // known colours, since otherwise a mistake shared by the reference and the placed sprites
    // would go unnoticed.
    if (paint.opacity == 255 && paint.tint == Color3{255, 255, 255}) {
      for (int q = 0; q < 4; ++q) EXPECT_EQ(painted[q], kQuadrant[q]);
    }
    for (const Placement& placement : placements) {
      SCOPED_TRACE(testing::Message()
                   << placement.name << ", tint " << int(paint.tint.r) << "," << int(paint.tint.g)
                   << "," << int(paint.tint.b) << " opacity " << int(paint.opacity));
      Sprite* sprite = Sprite::createWithTexture(texture.get());
      sprite->setPosition(100, 100);
      placement.place(sprite);
      sprite->setColor(paint.tint);
      sprite->setOpacity(paint.opacity);
      for (int q = 0; q < 4; ++q)
        EXPECT_EQ(readAlone(sprite, placement.where[q]), painted[q]) << "quadrant " << q;
    }
  }
}

TEST_F(RenderTargetTest, TintAndOpacityRoundAsTheGlPipelineDoes) {
  // Hand-worked values; the last rows are where exact rounding and the GL pipeline part.
  struct Case {
    const char* name;
    Color4 texel;
    Color3 tint;
    std::uint8_t opacity;
    Color4 expected;
  } cases[] = {
      {"white at opacity 10", kWhite, {255, 255, 255}, 10, {10, 10, 10, 10}},
      {"tinted, half transparent", {200, 100, 50, 255}, {255, 128, 0}, 128, {100, 25, 0, 128}},
      {"black stays black", kBlack, {90, 255, 200}, 255, kBlack},
      // 206 x 13 / 255 = 10.502: the sample reaches the shader a hair under 206 / 255.
      {"a product just past a half", {206, 248, 47, 255}, {13, 18, 19}, 255, {10, 17, 3, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite* sprite = Sprite::createWithTexture(solid(2, 2, c.texel));
    sprite->setAnchorPoint({0, 0});
    sprite->setColor(c.tint);
    sprite->setOpacity(c.opacity);
    EXPECT_EQ(readAlone(sprite, {1, 1}), c.expected);
  }
}

TEST_F(RenderTargetTest, TheNodeIsDrawnAsIfItsParentSatAtTheOrigin) {
  Retained<Texture> texture = quadrants();
  Sprite* alone = Sprite::createWithTexture(texture.get());
  alone->setPosition(100, 100);
  alone->setRotation(90);
  Sprite* adopted = Sprite::createWithTexture(texture.get());
  adopted->setPosition(100, 100);
  adopted->setRotation(90);
  Node* parent = Node::create();
  // Each of these settings would move, enlarge or turn the sprite if the parent's transform were
  // applied, and the reads around (100, 100) would then differ from those of the sprite without a
  // parent.
  parent->setPosition(500, 300);
  parent->setScale(3);
  parent->setRotation(30);
  parent->addChild(adopted);
  // The sprite covers 92 to 108 on both axes, so the loop also checks four pixels of empty margin
  // on each side. The uneven fractions in p are cut off by the read and must not change which
  // pixel is chosen.
  for (int y = 88; y < 112; ++y) {
    for (int x = 88; x < 112; ++x) {
      Vec2 p(x + 0.25f, y + 0.75f);
      ASSERT_EQ(readAlone(adopted, p), readAlone(alone, p)) << x << "," << y;
    }
  }
}

TEST_F(RenderTargetTest, AnUnscaledSpriteOnWholePixelsReadsItsTexelsExactly) {
  // Red changes with the column and green with the row, so no two texels are alike and a picture
  // shifted by one texel or turned upside down cannot pass.
  Retained<Texture> texture = makeTexture(7, 5, [](int x, int y) {
    return Color4{static_cast<std::uint8_t>(30 * x + 1), static_cast<std::uint8_t>(50 * y + 1),
                  static_cast<std::uint8_t>(x * y + 1), static_cast<std::uint8_t>(200 + x + y)};
  });
  Sprite* sprite = Sprite::createWithTexture(texture.get());
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(20, 30);
  Retained<RenderTarget> target = RenderTarget::create(64, 64);
  target->begin();
  target->drawNode(sprite);
  target->end();
  // The picture fills x 20 to 26 and y 30 to 34. The loops go one pixel further on each side, so
  // colour spilling over an edge would show.
  for (int y = 29; y <= 35; ++y) {
    for (int x = 19; x <= 27; ++x) {
      bool inside = x >= 20 && x < 27 && y >= 30 && y < 35;
      // pixelAt counts rows from the top, so the highest drawn row, y = 34, is texture row 0 and y
      // = 30 is row 4.
      Color4 expected = inside ? texture->pixelAt(x - 20, 34 - y) : kClear;
      ASSERT_EQ(target->readPixel(x, y), expected) << x << "," << y;
    }
  }
}

// ---- coverage at edges, as the rasteriser decides it

TEST_F(RenderTargetTest, PixelsOnAnEdgeBelongToTheLeftAndBottomEdgesOnly) {
  // 3 x 3 centred on (10, 10) spans 8.5 .. 11.5: the centres of pixels 8 and 11 lie on its
  // edges.
  Sprite* sprite = Sprite::createWithTexture(solid(3, 3, kWhite));
  sprite->setPosition(10, 10);
  // A point names the pixel that contains it, and coverage is decided at that pixel's centre.
  // Pixel 8 has its centre at 8.5, on the left or bottom edge, and is drawn. Pixel 11 has its
  // centre at 11.5, on the right or top edge, and is not. At (11, 8) the pixel lies on a kept edge
  // and a dropped one, and the dropped one decides.
  const std::pair<Vec2, Color4> cases[] = {
      {{8, 9}, kWhite},  {{9, 8}, kWhite},  {{8, 8}, kWhite},  {{10, 10}, kWhite},
      {{11, 9}, kClear}, {{9, 11}, kClear}, {{11, 8}, kClear}, {{8, 11}, kClear},
      {{7, 9}, kClear},  {{9, 7}, kClear},
  };
  for (const auto& [point, expected] : cases)
    EXPECT_EQ(readAlone(sprite, point), expected) << point.x << "," << point.y;
}

TEST_F(RenderTargetTest, SharedEdgesAndTheQuadsDiagonalAreDrawnOnce) {
  // Half-transparent white: a pixel drawn twice would read about 192 instead of 128.
  constexpr Color4 kHalf{128, 128, 128, 128};
  Retained<Texture> white = solid(3, 3, kWhite);
  Node* root = Node::create();
  for (float x : {10.f, 13.f}) {  // 8.5 .. 11.5 and 11.5 .. 14.5
    Sprite* sprite = Sprite::createWithTexture(white.get());
    sprite->setPosition(x, 10);
    sprite->setOpacity(128);
    root->addChild(sprite);
  }
  // Pixel 11 has its centre at 11.5, exactly on the edge the two sprites share. Drawn by neither
  // sprite it would read clear, and drawn by both it would be too bright, so kHalf shows that
  // exactly one of them owns it.
  for (int x = 8; x <= 13; ++x) EXPECT_EQ(readAlone(root, {float(x), 9}), kHalf) << x;

  // The diagonal from bottom right to top left of a 4 x 4 quad runs through pixel centres.
  Sprite* square = Sprite::createWithTexture(solid(4, 4, kWhite));
  square->setAnchorPoint({0, 0});
  square->setPosition(20, 20);
  square->setOpacity(128);
  // The quad's diagonal satisfies x + y = 44, which holds for the centres of pixels (20, 23), (21,
  // 22), (22, 21) and (23, 20). Those four are at risk of being drawn by both triangles or by
  // neither.
  for (int y = 20; y < 24; ++y)
    for (int x = 20; x < 24; ++x) EXPECT_EQ(readAlone(square, {float(x), float(y)}), kHalf);
}

// ---- blending

TEST_F(RenderTargetTest, QuadsBlendInOrderWithPremultipliedColours) {
  Retained<Texture> red = solid(4, 4, {255, 0, 0, 255});
  Retained<Texture> white = solid(4, 4, kWhite);
  struct Case {
    const char* name;
    std::uint8_t topOpacity;
    BlendFunc topBlend;
    bool whiteOnTop;
    Color4 expected;
  } cases[] = {
      // 128 of white plus 127/255 of the red below.
      {"half white over red", 128, BlendFunc::normal(), true, {255, 128, 128, 255}},
      {"red over half white", 255, BlendFunc::normal(), false, {255, 0, 0, 255}},
      {"additive half white", 128, BlendFunc::additive(), true, {255, 128, 128, 255}},
      {"additive faint white", 40, BlendFunc::additive(), true, {255, 40, 40, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* root = Node::create();
    Sprite* below = Sprite::createWithTexture(c.whiteOnTop ? red.get() : white.get());
    Sprite* above = Sprite::createWithTexture(c.whiteOnTop ? white.get() : red.get());
    // Children are drawn in the order they are added here, so the sprite named below has to come
    // first in the list.
    for (Sprite* s : {below, above}) {
      s->setAnchorPoint({0, 0});
      root->addChild(s);
    }
    above->setOpacity(c.topOpacity);
    above->setBlendFunc(c.topBlend);
    // Only in the case with red on top is the lower sprite faded. In the others it stays opaque,
    // which is why their expected alpha is 255.
    if (!c.whiteOnTop) below->setOpacity(128);
    EXPECT_EQ(readAlone(root, {1, 1}), c.expected);
  }
  // Onto a transparent target, additive and normal blending give the same pixel.
  Sprite* glow = Sprite::createWithTexture(white.get());
  glow->setAnchorPoint({0, 0});
  glow->setOpacity(40);
  glow->setBlendFunc(BlendFunc::additive());
  EXPECT_EQ(readAlone(glow, {1, 1}), (Color4{40, 40, 40, 40}));

  // 29 over 233: 29 + 233 x 226 / 255 = 235.502, which the blender rounds down.
  Node* layers = Node::create();
  // A white layer with alpha 233 is stored premultiplied as 233 in all four channels, so one
  // calculation covers the whole pixel. Rounding to the nearest value would give 236 instead of
  // the expected 235.
  layers->addChild(ColorLayer::create(Color4{255, 255, 255, 233}, 4, 4));
  layers->addChild(ColorLayer::create(Color4{255, 255, 255, 29}, 4, 4));
  EXPECT_EQ(readAlone(layers, {1, 1}), (Color4{235, 235, 235, 235}));
}

// ---- what the pixel hit test relies on

TEST_F(RenderTargetTest, TheFourChannelTestSeesHolesOutlinesAndFaintPictures) {
  // 8 x 8: a black outline one pixel wide, white inside, a transparent hole at (4, 3).
  Retained<Texture> texture = makeTexture(8, 8, [](int x, int y) {
    if (x == 4 && y == 3) return kClear;
    if (x == 0 || y == 0 || x == 7 || y == 7) return kBlack;
    return kWhite;
  });
  struct Case {
    const char* name;
    Vec2 point;
    std::uint8_t opacity;
    Color4 expected;
  } cases[] = {
      {"inside", {52.5f, 52.5f}, 255, kWhite},
      {"the hole, inside the box", {54.5f, 54.5f}, 255, kClear},
      {"the black outline", {50.5f, 55.5f}, 255, kBlack},
      {"the outline's corner", {57.9f, 57.9f}, 255, kBlack},
      {"white at opacity 10", {52.5f, 52.5f}, 10, {10, 10, 10, 10}},
      {"white at opacity 21", {53.5f, 51.5f}, 21, {21, 21, 21, 21}},
      {"outside the box", {58.5f, 52.5f}, 255, kClear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(50, 50);
    sprite->setOpacity(c.opacity);
    Color4 pixel = readAlone(sprite, c.point);
    EXPECT_EQ(pixel, c.expected);
    // This checks the hit decision itself. White at opacity 10 still counts as a hit with 10 in
    // each channel, whereas the outline is fully opaque and yet counts as a miss because black has
    // no colour above 0.
    EXPECT_EQ(allChannels(pixel), allChannels(c.expected));
  }
}

TEST_F(RenderTargetTest, PointsAreTruncatedTowardsZero) {
  // Columns alternate white and black, from x = 0.
  Sprite* stripes = Sprite::createWithTexture(
      makeTexture(16, 16, [](int x, int) { return x % 2 ? kBlack : kWhite; }));
  stripes->setAnchorPoint({0, 0});
  // Even columns are white and odd ones black, so a point resolved to the neighbouring column
  // shows the wrong colour. Rounding 10.9 would give column 11 and black. An x of exactly -1
  // truncates to -1, which is outside the target and reads clear.
  const std::pair<Vec2, Color4> cases[] = {
      {{10.9f, 5.99f}, kWhite},  // pixel (10, 5), not the rounded (11, 6)
      {{11.0f, 5.0f}, kBlack},  {{11.99f, 0.5f}, kBlack},
      {{-0.5f, 3.5f}, kWhite},  // truncated to column 0, where floor would give -1
      {{-1.0f, 3.5f}, kClear},
  };
  for (const auto& [point, expected] : cases)
    EXPECT_EQ(readAlone(stripes, point), expected) << point.x << "," << point.y;
}

TEST_F(RenderTargetTest, PointsThatAreNotFiniteReadNothingAndSaySo) {
  Sprite* white = Sprite::createWithTexture(solid(16, 16, kWhite));
  white->setAnchorPoint({0, 0});
  // Converting NaN or infinity to an integer is undefined in C++, so the read has to refuse these
  // points before it truncates them.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<Vec2, const char*> cases[] = {{{nan, 3}, "(nan, 3)"},
                                                {{3, nan}, "(3, nan)"},
                                                {{inf, 3}, "(inf, 3)"},
                                                {{-inf, -inf}, "(-inf, -inf)"}};
  for (const auto& [point, shown] : cases) {
    // The log is emptied for each point, so a message left by an earlier case cannot satisfy the
    // check below.
    h.clearLog();
    EXPECT_EQ(readAlone(white, point), kClear) << shown;
    EXPECT_TRUE(
        h.logged(std::string("kiln: pixel read refused: the point ") + shown + " is not finite"))
        << shown;
  }
  // A finite point on the same sprite reads white, which shows that the clear results above came
  // from the refusal and not from an empty picture.
  EXPECT_EQ(readAlone(white, {3, 3}), kWhite);
}

TEST_F(RenderTargetTest, TargetsOfEverySizeReadTheirWholeArea) {
  Sprite* sprite = Sprite::createWithTexture(solid(2, 2, kWhite));
  sprite->setAnchorPoint({0, 0});
  struct Case {
    int width, height;
    Vec2 inside, outside;
  } cases[] = {{1280, 768, {1278, 766}, {1280, 766}},
               {2048, 2048, {2046, 2046}, {2048, 2046}},
               {900, 1100, {898, 1098}, {898, 1100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    sprite->setPosition(c.inside);
    EXPECT_EQ(readAlone(sprite, c.inside, c.width, c.height), kWhite);
    // The sprite moves along with the point, so there is a picture at the place being read and
    // only the target's border can make the result clear.
    sprite->setPosition(c.outside);
    EXPECT_EQ(readAlone(sprite, c.outside, c.width, c.height), kClear);
  }
}

// ---- what gets drawn

TEST_F(RenderTargetTest, SubtreesClipsAndColourLayersAreDrawnInvisibleNodesAreNot) {
  Retained<Texture> white = solid(10, 10, kWhite);
  Sprite* parent = Sprite::createWithTexture(white.get());
  parent->setAnchorPoint({0, 0});
  Sprite* child = Sprite::createWithTexture(solid(10, 10, {0, 0, 255, 255}));
  child->setAnchorPoint({0, 0});
  // The child covers x 20 to 30, beyond the parent's own 0 to 10, so the reads at x = 25 depend on
  // the child alone.
  child->setPosition(20, 0);
  parent->addChild(child);
  EXPECT_EQ(readAlone(parent, {25, 5}), (Color4{0, 0, 255, 255})) << "the child is drawn";
  child->setVisible(false);
  EXPECT_EQ(readAlone(parent, {25, 5}), kClear);
  // The point (5, 5) lies in the parent's own picture, so hiding a node must remove what it draws
  // itself.
  parent->setVisible(false);
  EXPECT_EQ(readAlone(parent, {5, 5}), kClear);

  // A clip of 10 x 10 at (5, 5) inside a clip of 8 x 30 at (0, 0): only x 5..8, y 5..15.
  ClippingNode* outer = ClippingNode::create(Rect(0, 0, 8, 30));
  ClippingNode* inner = ClippingNode::create(Rect(5, 5, 10, 10));
  Sprite* big = Sprite::createWithTexture(solid(40, 40, kWhite));
  big->setAnchorPoint({0, 0});
  inner->addChild(big);
  outer->addChild(inner);
  // This sprite is added after the inner clip and lies above it, at y 20 and up. It can show at
  // (2, 25) only if the inner clip has ended by then, while the clear pixel at (9, 25) shows that
  // the outer clip, with its right edge at x = 8, is still in force.
  Sprite* after = Sprite::createWithTexture(solid(40, 40, {0, 255, 0, 255}));
  after->setAnchorPoint({0, 0});
  after->setPosition(0, 20);
  outer->addChild(after);
  const std::pair<Vec2, Color4> clipped[] = {
      {{6, 6}, kWhite},
      {{7, 14}, kWhite},
      {{8, 6}, kClear},
      {{4, 6}, kClear},
      {{6, 15}, kClear},
      {{6, 4}, kClear},
      {{2, 25}, {0, 255, 0, 255}},
      {{9, 25}, kClear},
  };
  for (const auto& [point, expected] : clipped)
    EXPECT_EQ(readAlone(outer, point), expected) << point.x << "," << point.y;

  ColorLayer* layer = ColorLayer::create(Color4{255, 100, 0, 128}, 50, 50);
  // The layer's colour is given unmultiplied and read back premultiplied: 255 x 128 / 255 = 128
  // for red and 100 x 128 / 255 = 50.2, read as 50, for green.
  EXPECT_EQ(readAlone(layer, {10, 10}), (Color4{128, 50, 0, 128}));
}

TEST_F(RenderTargetTest, BeginStartsTransparentAndDrawingNeedsBegin) {
  Sprite* sprite = Sprite::createWithTexture(solid(4, 4, kWhite));
  sprite->setAnchorPoint({0, 0});
  Retained<RenderTarget> target = RenderTarget::create(16, 16);
  target->begin();
  target->drawNode(sprite);
  target->end();
  EXPECT_EQ(target->readPixel(1, 1), kWhite) << "readable after end";
  // A second begin wipes the picture that end had left readable, so a target can be used again
  // without leftovers.
  target->begin();
  EXPECT_EQ(target->readPixel(1, 1), kClear);
  target->end();
  h.clearLog();
  // Outside begin and end the call draws nothing and writes exactly one log line. The pixel stays
  // clear as the last begin left it.
  target->drawNode(sprite);
  EXPECT_EQ(h.logLines().size(), 1u);
  EXPECT_EQ(target->readPixel(1, 1), kClear);
  // A pixel outside the target reads as transparent, and a target with a side of 0 is not created
  // at all: create returns null.
  EXPECT_EQ(target->readPixel(-1, 1), kClear);
  EXPECT_EQ(RenderTarget::create(0, 5), nullptr);
}

TEST_F(RenderTargetTest, BrokenTransformsDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::function<void(Sprite*)> breakages[] = {
      [&](Sprite* s) { s->setScale(nan); }, [&](Sprite* s) { s->setRotation(inf); },
      [&](Sprite* s) { s->setPosition(inf, 5); }, [&](Sprite* s) { s->setScale(0); }};
  for (const auto& breakage : breakages) {
    Sprite* sprite = Sprite::createWithTexture(solid(4, 4, kWhite));
    // Unbroken, the 4 x 4 sprite would cover 3 to 7 on both axes and (5, 5) would read white. Each
    // breakage therefore has to be what empties the pixel, and the opaque point search must come
    // back empty as well.
    sprite->setPosition(5, 5);
    breakage(sprite);
    EXPECT_EQ(readAlone(sprite, {5, 5}), kClear);
    EXPECT_FALSE(findOpaquePoint(sprite, Rect(0, 0, 20, 20)));
  }
}

// ---- the dump's opaque point

// The nearest passing pixel centre by trying every one: what findOpaquePoint must match.
double nearestByBruteForce(Node* node, const Rect& screen) {
  Vec2 centre = node->convertToWorldSpace(
      {node->getContentSize().width / 2, node->getContentSize().height / 2});
  // The target ends one pixel past the screen's upper right corner, enough for each pixel the
  // loops read. drawNode leaves out the parent's transform while the centre is in world space, so
  // the result is right only for a node whose parent space is the world, such as one without a
  // parent.
  Retained<RenderTarget> target =
      RenderTarget::create(int(screen.maxX()) + 1, int(screen.maxY()) + 1);
  target->begin();
  target->drawNode(node);
  target->end();
  // Stays infinite when no pixel passes. Only the distance is returned, because several pixels can
  // be equally near and this search has no rule for choosing among them.
  double best = std::numeric_limits<double>::infinity();
  for (int y = int(screen.minY()); y < int(screen.maxY()); ++y)
    for (int x = int(screen.minX()); x < int(screen.maxX()); ++x)
      if (allChannels(target->readPixel(x, y)))
        best = std::min(best, double(Vec2(x + 0.5f, y + 0.5f).distance(centre)));
  return best;
}

TEST_F(RenderTargetTest, TheOpaquePointIsThePassingPixelNearestTheCentre) {
  // Radius below 4: opaque black (fails the test); 4 to 8: white; beyond: transparent.
  Retained<Texture> ring = makeTexture(21, 21, [](int x, int y) {
    double r = std::hypot(x - 10.0, y - 10.0);
    return r < 4 ? kBlack : r < 8 ? kWhite : kClear;
  });
  const Rect screen(0, 0, 100, 80);
  struct Case {
    const char* name;
    Vec2 position;
    float rotation, scale;
  } cases[] = {{"on whole pixels", {50.5f, 40.5f}, 0, 1},
               {"between pixels", {50, 40}, 0, 1},
               {"turned and scaled", {47.3f, 33.8f}, 33, 1.7f},
               {"cut by the screen's edge", {3, 40}, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite* sprite = Sprite::createWithTexture(ring.get());
    sprite->setPosition(c.position);
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scale);
    std::optional<Vec2> point = findOpaquePoint(sprite, screen);
    ASSERT_TRUE(point);
    EXPECT_TRUE(screen.containsPoint(*point));
    // Reads the returned point back through the hit test, so a point at the right distance but on
    // a failing pixel would be caught.
    EXPECT_TRUE(allChannels(readAlone(sprite, *point)));
    // Distances are compared rather than points, since any of several equally near pixels is a
    // right answer here. The small tolerance allows for float rounding.
    EXPECT_NEAR(point->distance(c.position), nearestByBruteForce(sprite, screen), 1e-4);
  }
}

TEST_F(RenderTargetTest, TheOpaquePointIsOneATouchThroughTheParentFinds) {
  // A parent off the pixel grid and scaled: the point must hit the pixel the hit test reads in
  // the parent's space.
  Retained<Texture> dots = makeTexture(9, 9, [](int x, int y) {
    return (x == 2 && y == 6) ? kWhite : kClear;  // one opaque texel, off centre
  });
  Node* parent = Node::create();
  parent->setPosition(10.25f, 5.5f);
  parent->setScale(1.5f);
  Sprite* sprite = Sprite::createWithTexture(dots.get());
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(20, 10);
  parent->addChild(sprite);
  // Texture row 6 from the top is row 2 from the bottom, so the texel fills pixel (22, 12) in the
  // parent's space. Its centre (22.5, 12.5) lies at (22.5 x 1.5 + 10.25, 12.5 x 1.5 + 5.5) = (44,
  // 24.25) on the screen, which is not the centre of a screen pixel.
  std::optional<Vec2> point = findOpaquePoint(sprite, Rect(0, 0, 200, 200));
  ASSERT_TRUE(point);
  // Takes the path of a touch: the screen point goes back into the parent's space, and only then
  // is the pixel read.
  Vec2 inParent = parent->convertToNodeSpace(*point);
  EXPECT_EQ(readAlone(sprite, inParent), kWhite);
  EXPECT_EQ(int(inParent.x), 22);
  EXPECT_EQ(int(inParent.y), 12);
}

TEST_F(RenderTargetTest, NoOpaquePointWithoutAPassingPixelOfTheNodesOwn) {
  const Rect screen(0, 0, 100, 80);
  Sprite* black = Sprite::createWithTexture(solid(8, 8, kBlack));
  black->setPosition(50, 40);
  EXPECT_FALSE(findOpaquePoint(black, screen)) << "black fails the four-channel test";

  Sprite* away = Sprite::createWithTexture(solid(8, 8, kWhite));
  // The picture spans x 146 to 154, entirely to the right of the 100 wide screen.
  away->setPosition(150, 40);
  EXPECT_FALSE(findOpaquePoint(away, screen));

  Sprite* hidden = Sprite::createWithTexture(solid(8, 8, kWhite));
  hidden->setPosition(50, 40);
  hidden->setVisible(false);
  EXPECT_FALSE(findOpaquePoint(hidden, screen));

  // The parent itself paints nothing visible, so a point could come only from its child. Asking
  // for the child directly does find one, which shows that the child is on the screen and passes.
  Sprite* clearParent = Sprite::createWithTexture(solid(8, 8, kClear));
  clearParent->setPosition(50, 40);
  Sprite* opaqueChild = Sprite::createWithTexture(solid(8, 8, kWhite));
  clearParent->addChild(opaqueChild);
  EXPECT_FALSE(findOpaquePoint(clearParent, screen)) << "children do not count";
  EXPECT_TRUE(findOpaquePoint(opaqueChild, screen));

  // A plain node has no picture to search, and a null node is accepted and gives no point.
  EXPECT_FALSE(findOpaquePoint(Node::create(), screen));
  EXPECT_FALSE(findOpaquePoint(nullptr, screen));
}

// The search written plainly: every pixel centre of every square ring out from the centre's
// pixel, each read on its own with shadePixel, until a ring cannot beat the best point.
// findOpaquePoint must find exactly its point, ties included.
std::optional<Vec2> plainOpaquePoint(Node* node, const Rect& screen) {
  if (!node || !node->isVisible()) return std::nullopt;
  // Calls the node's own draw, so its children add nothing to the list. The transform goes only as
  // far as the parent, which puts the quads in the same space as the pixels of the hit test.
  DrawList own;
  node->draw(own, node->nodeToParentTransform());
  // The box starts inside out. If the node draws no quads it stays that way, and the test for an
  // empty box further down returns no point.
  float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const DrawCommand& command : own.commands()) {
    // Clip commands do not shrink the box. That makes the search area at most too large, never too
    // small, and shadePixel later receives the whole list with the clips in it.
    if (command.kind != DrawCommand::Kind::Quad) continue;
    for (const DrawVertex& v : command.quad.corners) {
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x),
      y1 = std::max(y1, v.y);
    }
  }
  const Node* parent = node->getParent();
  const Transform parentToWorld = parent ? parent->nodeToWorldTransform() : Transform::identity();
  // p, q and r are the dot products of the columns (a, b) and (c, d) of the parent's transform.
  // The smaller eigenvalue of that symmetric 2 x 2 matrix is the square of the least factor by
  // which the transform stretches a length in any direction. An unturned scale of 0.37 by 0.41
  // gives p = 0.1369, q = 0, r = 0.1681 and a stretch of 0.37. The two max calls keep rounding
  // errors from putting a negative number under a root.
  const double p =
      double(parentToWorld.a) * parentToWorld.a + double(parentToWorld.b) * parentToWorld.b;
  const double q =
      double(parentToWorld.a) * parentToWorld.c + double(parentToWorld.b) * parentToWorld.d;
  const double r =
      double(parentToWorld.c) * parentToWorld.c + double(parentToWorld.d) * parentToWorld.d;
  const double stretch = std::sqrt(
      std::max(0.0, (p + r) / 2 - std::sqrt(std::max(0.0, (p - r) * (p - r) / 4 + q * q))));
  // A stretch of 0 means that the parent flattens everything to a line or a point, so its
  // transform has no inverse to use below.
  if (stretch <= 0) return std::nullopt;
  const Transform worldToParent = parentToWorld.inverse();
  // Limits the box to the part that can be on the screen. Under a turned parent the screen is
  // slanted in this space and a rectangle around it takes in too much, so consider tests each
  // point against the real screen again.
  const Rect inParent = worldToParent.applyToRect(screen);
  x0 = std::max(x0, inParent.minX()), y0 = std::max(y0, inParent.minY());
  x1 = std::min(x1, inParent.maxX()), y1 = std::min(y1, inParent.maxY());
  if (!(x0 <= x1 && y0 <= y1)) return std::nullopt;
  // Pixel n covers n to n + 1. floor keeps that true below zero, where a plain cast would put -0.5
  // into pixel 0.
  const int px0 = int(std::floor(x0)), py0 = int(std::floor(y0));
  const int px1 = int(std::floor(x1)), py1 = int(std::floor(y1));
  const Size content = node->getContentSize();
  const Vec2 centre = node->nodeToWorldTransform().apply({content.width / 2, content.height / 2});
  const Vec2 centreInParent = worldToParent.apply(centre);
  // The centre may lie outside the box, for instance off the screen. Clamping starts the rings at
  // the box's nearest pixel, so no rings are spent on empty space before the box is reached.
  const int cx = std::clamp(int(std::floor(centreInParent.x)), px0, px1);
  const int cy = std::clamp(int(std::floor(centreInParent.y)), py0, py1);
  std::optional<Vec2> best;
  double bestDistance = 0;
  auto consider = [&](int x, int y) {
    if (x < px0 || x > px1 || y < py0 || y > py1) return;
    const Vec2 world = parentToWorld.apply({x + 0.5f, y + 0.5f});
    // The right and top borders are excluded explicitly, so a point exactly at maxX or maxY is not
    // taken as being on the screen.
    if (!screen.containsPoint(world) || world.x >= screen.maxX() || world.y >= screen.maxY())
      return;
    const double distance = world.distance(centre);
    // An equal distance does not replace the best point, so among ties the first pixel visited
    // wins. The order of the loops below is therefore part of the result. Testing the distance
    // first also saves shading pixels that could not win.
    if (best && distance >= bestDistance) return;
    if (!allChannels(shadePixel(own, x, y))) return;
    best = world;
    bestDistance = distance;
  };
  // The largest distance from the starting pixel to a side of the box, so the last ring still
  // reaches the farthest corner.
  const int rings = std::max({cx - px0, px1 - cx, cy - py0, py1 - cy});
  for (int ring = 0; ring <= rings; ++ring) {
    // The centre is at most half a pixel from the middle of its own pixel along each axis, so a
    // pixel on ring n is at least n - 0.5 away in parent space and at least stretch times that on
    // the screen. With a stretch of 1 and a best distance of 2.3, ring 3 cannot do better than 2.5
    // and the search ends. Stopping at the first hit would be wrong, since a ring's corners are
    // farther out than the sides of the next ring.
    if (best && stretch * (ring - 0.5) > bestDistance) break;
    // Takes the bottom and top rows, corners included, from left to right, with the bottom pixel
    // before the top one. On ring 0 both rows are the same pixel, so the second call is left out.
    for (int i = -ring; i <= ring; ++i) {
      consider(cx + i, cy - ring);
      if (ring > 0) consider(cx + i, cy + ring);
    }
    // The left and right columns come after the rows and leave out the corners, which have already
    // been visited.
    for (int i = -ring + 1; i <= ring - 1; ++i) {
      consider(cx - ring, cy + i);
      consider(cx + ring, cy + i);
    }
  }
  return best;
}

// A node that draws quads of its own (in its own space), inside a clip when given one: a
// picture of many pieces, like a particle system or a label.
class Pieces : public Node {
 public:
  static Pieces* create() { return createAutoreleased<Pieces>(); }
  void draw(DrawList& list, const Transform& nodeToWorld) override {
    // The clip is given in the node's own space. Push and pop depend on the same condition, so the
    // list is balanced again when draw returns.
    if (clip) list.pushClip(nodeToWorld.applyToRect(*clip));
    // Each quad is copied before its corners are moved. The stored quads stay in node space, so
    // the node can be drawn again and again, as it is when both searches run on it.
    for (DrawQuad quad : quads) {
      for (DrawVertex& v : quad.corners) {
        const Vec2 at = nodeToWorld.apply({v.x, v.y});
        v.x = at.x, v.y = at.y;
      }
      list.addQuad(quad);
    }
    if (clip) list.popClip();
  }
  std::vector<DrawQuad> quads;
  std::optional<Rect> clip;
};

DrawQuad squareOf(const Texture* texture, Vec2 at, float side, float turn, Color4 color,
                  BlendFunc blend) {
  DrawQuad quad;
  quad.texture = texture;
  // v is u turned a quarter anticlockwise, so at is the corner the square turns about and not its
  // middle. With side 1 and turn 0 the square runs from at to at + (1, 1).
  const Vec2 u{side * std::cos(turn), side * std::sin(turn)}, v{-u.y, u.x};
  const Vec2 corners[4] = {at, at + u, at + v, at + u + v};
  // The second texture coordinate is 1 along the lower side and 0 along the upper one, because
  // texture rows count from the top. The order matches corners: lower left, lower right, upper
  // left, upper right.
  const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  for (int i = 0; i < 4; ++i) quad.corners[i] = {corners[i].x, corners[i].y, uv[i][0], uv[i][1]};
  quad.color = color;
  quad.blend = blend;
  return quad;
}

// White one-pixel pieces at these offsets from the node's centre, which lies on a pixel centre,
// so that they tie on their distance to it.
Pieces* tiedPieces(std::initializer_list<Vec2> offsets) {
  Pieces* p = Pieces::create();
  // The content's middle is at (5.5, 5.5). A piece with its corner at (5, 5) plus an offset has
  // its own middle exactly that offset away from it, so offsets of equal length give equal
  // distances.
  p->setContentSize({11, 11});
  p->setPosition(45, 35);
  for (Vec2 offset : offsets)
    p->quads.push_back(squareOf(nullptr, Vec2(5, 5) + offset, 1, 0, kWhite, BlendFunc::normal()));
  return p;
}

TEST_F(RenderTargetTest, TheOpaquePointIsThePlainSearchsPointExactly) {
  Retained<Texture> ring = makeTexture(21, 21, [](int x, int y) {
    double r = std::hypot(x - 10.0, y - 10.0);
    return r < 4 ? kBlack : r < 8 ? kWhite : kClear;
  });
  // Pure red, green and blue bands (each fails the four-channel test) with a white border one
  // texel wide on the right only.
  Retained<Texture> bands = makeTexture(30, 30, [](int x, int y) {
    if (x == 29) return kWhite;
    const Color4 colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    return colours[(y / 10) % 3];
  });
  // The texel is row 31 from the top, which is row 8 from the bottom. Enlarged three times around
  // (80, 60) it covers about x 29 to 32 and y 24 to 27, so the search has to go out roughly fifty
  // rings to find it.
  Retained<Texture> dot =
      makeTexture(40, 40, [](int x, int y) { return (x == 3 && y == 31) ? kWhite : kClear; });
  Retained<Texture> soft = makeTexture(16, 16, [](int x, int y) {
    double r = std::hypot(x - 7.5, y - 7.5) / 8;
    return Color4{230, 140, 60, static_cast<std::uint8_t>(r >= 1 ? 0 : 255 * (1 - r))};
  });
  const Rect screen(0, 0, 160, 120);
  struct Case {
    const char* name;
    // Returns the node to search and not its parent. Both searches reach the parent through the
    // node itself.
    std::function<Node*()> make;  // the node, on a parent when it needs one
    bool found;
  } cases[] = {
      {"a ring on whole pixels: ties all round",
       [&] {
         Sprite* s = Sprite::createWithTexture(ring.get());
         s->setPosition(80.5f, 60.5f);
         return s;
       },
       true},
      {"a ring between pixels, turned and scaled",
       [&] {
         Sprite* s = Sprite::createWithTexture(ring.get());
         s->setPosition(77.3f, 58.8f);
         s->setRotation(33);
         s->setScale(2.7f);
         return s;
       },
       true},
      {"bands that pass only on their far edge",
       [&] {
         Sprite* s = Sprite::createWithTexture(bands.get());
         s->setPosition(70, 50);
         s->setScale(1.6f, 1.2f);
         return s;
       },
       true},
      {"one texel far off centre, enlarged three times",
       [&] {
         Sprite* s = Sprite::createWithTexture(dot.get());
         s->setPosition(80, 60);
         s->setScale(3);
         return s;
       },
       true},
      {"one texel shrunk to a half",
       [&] {
         Sprite* s = Sprite::createWithTexture(dot.get());
         s->setPosition(40, 30);
         s->setScale(0.5f);
         return s;
       },
       true},
      {"under a parent turned, shrunk and off the grid",
       [&] {
         Node* parent = Node::create();
         parent->setPosition(31.7f, 12.2f);
         parent->setRotation(-21);
         parent->setScale(0.37f, 0.41f);
         Sprite* s = Sprite::createWithTexture(ring.get());
         s->setPosition(120, 90);
         s->setScale(3);
         parent->addChild(s);
         return s;
       },
       true},
      {"under a parent shrunk twenty times",
       [&] {
         Node* parent = Node::create();
         parent->setPosition(60, 40);
         // Parent and sprite scales multiply to 2, so the picture looks ordinary on the screen,
         // but one screen unit spans 20 pixels of the parent's space. The white part begins 4 x 40
         // = 160 of those pixels from the centre, which takes many rings, each gaining little
         // distance.
         parent->setScale(0.05f);
         Sprite* s = Sprite::createWithTexture(ring.get());
         s->setPosition(300, 200);
         s->setScale(40);
         parent->addChild(s);
         return s;
       },
       true},
      {"centre below the screen, picture reaching up onto it",
       [&] {
         Sprite* s = Sprite::createWithTexture(ring.get());
         // The white part reaches 8 x 5 = 40 units from the centre, up to about y = 10, so only a
         // thin cap is on the screen and the rings start from a clamped pixel.
         s->setPosition(50, -30);
         s->setScale(5);
         return s;
       },
       true},
      {"centre far left of the screen, under a turned parent",
       [&] {
         Node* parent = Node::create();
         parent->setRotation(12);
         Sprite* s = Sprite::createWithTexture(bands.get());
         s->setPosition(-100, 60);
         s->setScale(9, 2);
         parent->addChild(s);
         return s;
       },
       true},
      {"hundreds of small pieces, some of pure red",
       [&] {
         Pieces* p = Pieces::create();
         p->setContentSize({100, 80});
         p->setPosition(20, 15);
         std::uint32_t seed = 7;
         // A small generator with unsigned arithmetic, which wraps around by definition, so the
         // number sequence does not depend on the standard library. The top 24 bits fit a float
         // exactly, which keeps the fraction below 1.
         auto next = [&seed](float low, float high) {
           seed = seed * 1664525u + 1013904223u;
           return low + (high - low) * float(seed >> 8) / float(1u << 24);
         };
         for (int i = 0; i < 400; ++i) {
           // About four pieces in five carry only red, which cannot pass alone but can where it
           // overlaps one of the others. The blended colour decides, so pieces cannot be judged
           // one at a time.
           const bool red = next(0, 1) < 0.8f;
           p->quads.push_back(squareOf(soft.get(), {next(0, 110), next(0, 90)}, next(2, 7),
                                       next(0, 6.3f),
                                       red ? Color4{200, 0, 0, 200} : Color4{90, 60, 40, 120},
                                       i % 3 ? BlendFunc::additive() : BlendFunc::normal()));
         }
         return p;
       },
       true},
      {"pieces in a clip that cuts off the near ones",
       [&] {
         Pieces* p = Pieces::create();
         p->setContentSize({60, 60});
         p->setPosition(50, 30);
         // The content's middle is at x = 30 and the clip begins at 38.5, so the pieces nearest to
         // the middle are drawn but cut away and must not be reported.
         p->clip = Rect(38.5f, 0, 30, 60);
         for (int i = 0; i < 6; ++i)
           p->quads.push_back(squareOf(nullptr, {10.0f * i, 25}, 9, 0.1f * i, {250, 250, 250, 255},
                                       BlendFunc::normal()));
         return p;
       },
       true},
      {"four pieces as far from the centre: the first in ring order wins",
       [&] {
         // All four lie on ring 3 at distance 3. The bottom row is visited before the columns, and
         // before the top pixel of the same column, so the piece at (0, -3) wins although it is
         // listed last.
         return tiedPieces({{3, 0}, {-3, 0}, {0, 3}, {0, -3}});
       },
       true},
      {"eight pieces as far, on both rows and both columns of a ring",
       [&] {
         // Each offset is sqrt(5) long and lies on ring 2. The bottom row is walked from the left,
         // so (-1, -2) is reached first, ahead of the pieces on the side columns.
         return tiedPieces(
             {{2, 1}, {-2, 1}, {2, -1}, {-2, -1}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}});
       },
       true},
      {"centre far below: the point found first is not the nearest",
       [&] {
         // From the centre (70, -200): a piece at (85, 28), 23 rings out from the search's
         // first pixel, is found before one at (110, 5), 30 rings out but nearer.
         Pieces* p = Pieces::create();
         // The pixel at (110, 5) is about 209.5 from the centre and the one at (85, 28) about
         // 229.0. After the farther one is found, the bound for the next ring is only 23.5, far
         // below 229, so the search has to carry on and meets the nearer one.
         p->setAnchorPoint({0, 0});
         p->setContentSize({20, 20});
         p->setPosition(60, -210);
         p->quads.push_back(squareOf(nullptr, {50, 215}, 1, 0, kWhite, BlendFunc::normal()));
         p->quads.push_back(squareOf(nullptr, {25, 238}, 1, 0, kWhite, BlendFunc::normal()));
         return p;
       },
       true},
      {"pure red everywhere",
       [&] {
         Sprite* s = Sprite::createWithTexture(solid(50, 40, {255, 0, 0, 255}));
         s->setPosition(80, 60);
         return s;
       },
       false},
      {"a transparent picture",
       [&] {
         Sprite* s = Sprite::createWithTexture(solid(50, 40, kClear));
         s->setPosition(80, 60);
         return s;
       },
       false},
      {"the passing texel just off the screen",
       [&] {
         Sprite* s = Sprite::createWithTexture(dot.get());
         s->setAnchorPoint({0, 0});
         // Column 3 lands at x = -2 and row 8 from the bottom at y = 6, so the one passing texel
         // misses the screen only on the left. The rest of the picture is on the screen but
         // transparent.
         s->setPosition(-5, -2);
         return s;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = c.make();
    // Both searches get the same node, so they see identical quads and transforms.
    std::optional<Vec2> expected = plainOpaquePoint(node, screen);
    std::optional<Vec2> point = findOpaquePoint(node, screen);
    // The plain search is held to a result known in advance. Without this, two searches that both
    // wrongly find nothing would agree and pass.
    ASSERT_EQ(expected.has_value(), c.found);
    ASSERT_EQ(point.has_value(), expected.has_value());
    if (point) {
      // The coordinates must be equal to the last bit, with no tolerance, so choosing another of
      // several tied pixels counts as a failure.
      EXPECT_EQ(point->x, expected->x);
      EXPECT_EQ(point->y, expected->y);
    }
  }
}

}  // namespace
