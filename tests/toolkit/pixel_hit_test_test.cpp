#include "toolkit/PixelHitTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/Texture.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "testing/Harness.h"
#include "toolkit/PersonalApi.h"

using namespace kiln;

namespace {

constexpr Color4 kClear{0, 0, 0, 0};
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kWhite{255, 255, 255, 255};
constexpr Color4 kPurple{120, 40, 200, 255};

// A sprite of w x h pixels whose pixel (x, y), y counted from the bottom, is paint(x, y);
// anchored at its lower-left corner so that its pixels sit on whole target pixels.
Sprite* pictureSprite(int w, int h, const std::function<Color4(int, int)>& paint) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; ++x) {
      Color4 c = paint(x, h - 1 - row);
      std::uint8_t* p = pixels.data() + (row * w + x) * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  Sprite* sprite = Sprite::createWithTexture(Texture::createFromPixels(w, h, std::move(pixels)));
  sprite->setAnchorPoint({0, 0});
  return sprite;
}

Sprite* filled(int w, int h, Color4 c) {
  return pictureSprite(w, h, [c](int, int) { return c; });
}

class PixelHitTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene* scene = Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    holder = Node::create();
    layer->addChild(holder);
    h.run(scene);
  }

  Harness h;
  Layer* layer = nullptr;
  Node* holder = nullptr;
};

TEST_F(PixelHitTestTest, AllFourChannelsMustBeNonZero) {
  struct Case {
    Color4 colour;
    bool hit;
  };
  const Case cases[] = {
      {kWhite, true},
      {kPurple, true},
      {{1, 1, 1, 1}, true},
      {kBlack, false},
      {{255, 0, 0, 255}, false},
      {{0, 255, 0, 255}, false},
      {{0, 0, 255, 255}, false},
      {{255, 255, 0, 255}, false},
      {kClear, false},
  };
  for (const Case& c : cases) {
    Sprite* region = filled(4, 4, c.colour);
    region->setPosition(100, 200);
    holder->addChild(region);
    Color4 read;
    EXPECT_EQ(PixelHitTest::isHaveAlpha({101.5f, 201.5f}, region, PixelHitTest::windowTargetSize(),
                                        &read),
              c.hit)
        << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << ","
        << int(c.colour.a);
    EXPECT_EQ(read, c.colour);
    region->removeFromParent();
  }
}

TEST_F(PixelHitTestTest, AnOpaqueBlackOutlineIsNotAHit) {
  // A white disc-like square with a one-pixel black outline.
  Sprite* region = pictureSprite(10, 10, [](int x, int y) {
    bool edge = x == 0 || y == 0 || x == 9 || y == 9;
    return edge ? kBlack : kWhite;
  });
  region->setPosition(50, 60);
  holder->addChild(region);
  const Size window = PixelHitTest::windowTargetSize();
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({50.5f, 65}, region, window));  // left edge
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({55, 69.2f}, region, window));  // top edge
  EXPECT_TRUE(PixelHitTest::isHaveAlpha({55, 65}, region, window));
}

TEST_F(PixelHitTestTest, AFractionalPointReadsTheTruncatedPixel) {
  // Only the pixel column x = 3 and the row y = 2 of the picture are opaque: a rounding
  // read of (3.9, 6.2) would land on column 4 and miss, (6.7, 2.99) would land on row 3.
  Sprite* region =
      pictureSprite(8, 8, [](int x, int y) { return x == 3 || y == 2 ? kWhite : kClear; });
  region->setPosition(20, 30);
  holder->addChild(region);
  const Size window = PixelHitTest::windowTargetSize();
  EXPECT_TRUE(PixelHitTest::isHaveAlpha({23.9f, 36.2f}, region, window));
  EXPECT_TRUE(PixelHitTest::isHaveAlpha({26.7f, 32.99f}, region, window));
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({24.0f, 36.2f}, region, window));
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({26.7f, 33.0f}, region, window));
}

TEST_F(PixelHitTestTest, ARegionAtOpacityTenReadsRedTenOrLess) {
  Sprite* region = filled(6, 6, kWhite);
  region->setPosition(300, 300);
  region->setOpacity(10);
  holder->addChild(region);
  Color4 read;
  EXPECT_TRUE(
      PixelHitTest::isHaveAlpha({302, 302}, region, PixelHitTest::windowTargetSize(), &read));
  EXPECT_LE(read.r, 10);
  EXPECT_GT(read.r, 0);
  // Painted back to full opacity it reads above 10: the butterfly's "first colouring" rule.
  region->setOpacity(255);
  PixelHitTest::isHaveAlpha({302, 302}, region, PixelHitTest::windowTargetSize(), &read);
  EXPECT_GT(read.r, 10);
}

TEST_F(PixelHitTestTest, TheRegionIsDrawnWithItsOwnTransformAsIfItsParentSatAtTheOrigin) {
  // The holder's own offset does not count: the point is in the holder's space.
  holder->setPosition(400, 100);
  Sprite* region = pictureSprite(10, 4, [](int x, int) { return x < 5 ? kWhite : kClear; });
  region->setPosition(10, 10);
  region->setScale(2);
  holder->addChild(region);
  const Size window = PixelHitTest::windowTargetSize();
  EXPECT_TRUE(PixelHitTest::isHaveAlpha({19, 15}, region, window));   // picture x 4
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({21, 15}, region, window));  // picture x 5
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({419, 115}, region, window));
}

TEST_F(PixelHitTestTest, TheOwnersTargetSizeLimitsWhatCanBeRead) {
  Sprite* region = filled(10, 10, kWhite);
  region->setPosition(1500, 900);  // beyond a 1280 x 768 window
  holder->addChild(region);
  EXPECT_EQ(PixelHitTest::windowTargetSize(), Size(1280, 768));
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({1505, 905}, region, PixelHitTest::windowTargetSize()));
  EXPECT_TRUE(PixelHitTest::isHaveAlpha({1505, 905}, region, {2048, 2048}));
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({1505, 905}, region, {900, 1100}));
}

TEST_F(PixelHitTestTest, TheRegionIsDrawnAlone) {
  // An opaque sibling under the point does not make a transparent region hit.
  Sprite* behind = filled(20, 20, kWhite);
  behind->setPosition(0, 0);
  holder->addChild(behind);
  Sprite* region = filled(20, 20, kClear);
  holder->addChild(region, 1);
  EXPECT_FALSE(PixelHitTest::isHaveAlpha({5, 5}, region, PixelHitTest::windowTargetSize()));
}

// ---- the standard region pick

class RegionPick : public PixelHitTestTest {
 protected:
  void SetUp() override {
    PixelHitTestTest::SetUp();
    holder->setPosition(200, 100);
    // ring: opaque except a transparent middle; under it, a plain square; both boxes
    // overlap at holder (10..29, 10..29).
    ring = pictureSprite(40, 40, [](int x, int y) {
      bool middle = x >= 10 && x < 30 && y >= 10 && y < 30;
      return middle ? kClear : kPurple;
    });
    square = filled(40, 40, kWhite);
    ring->setPosition(0, 0);
    square->setPosition(5, 5);
    holder->addChild(square);
    holder->addChild(ring, 1);
    regions = {ring, square};
  }

  Sprite* pick(Vec2 layerPoint, Color3 tint = {20, 180, 30}) {
    return PixelHitTest::pickRegion(layerPoint, tint, holder, regions, [&](Vec2 p, Sprite* s) {
      tested.push_back(s);
      return PixelHitTest::isHaveAlpha(p, s, PixelHitTest::windowTargetSize());
    });
  }

  Sprite* ring = nullptr;
  Sprite* square = nullptr;
  std::vector<Sprite*> regions;
  std::vector<Sprite*> tested;
};

TEST_F(RegionPick, ATransparentPixelInsideTheBoxFallsThroughToTheNextRegion) {
  EXPECT_EQ(pick({220, 120}), square);  // holder (20, 20): the ring's hole
  EXPECT_EQ(tested, (std::vector<Sprite*>{ring, square}));
}

TEST_F(RegionPick, TheFirstRegionThatPassesEndsTheWalk) {
  EXPECT_EQ(pick({207, 107}), ring);  // holder (7, 7): on the ring, inside the square's box
  EXPECT_EQ(tested, (std::vector<Sprite*>{ring}));
}

TEST_F(RegionPick, OnlyRegionsWhoseBoxContainsThePointAreTested) {
  EXPECT_EQ(pick({243, 143}), square);  // holder (43, 43): outside the ring's box
  EXPECT_EQ(tested, (std::vector<Sprite*>{square}));
  tested.clear();
  EXPECT_EQ(pick({260, 160}), nullptr);
  EXPECT_TRUE(tested.empty());
}

TEST_F(RegionPick, NoColourPicksNothing) {
  EXPECT_EQ(pick({207, 107}, {0, 0, 0}), nullptr);
  EXPECT_TRUE(tested.empty());
}

// ---- PersonalApi's logged form

TEST_F(PixelHitTestTest, PersonalApiLogsTheFourBytesOnHitAndMiss) {
  Sprite* region = pictureSprite(4, 2, [](int x, int) { return x < 2 ? kPurple : kBlack; });
  region->setPosition(10, 10);
  holder->addChild(region);
  h.clearLog();
  EXPECT_TRUE(PersonalApi::isHaveAlpha({11, 10}, region));
  EXPECT_FALSE(PersonalApi::isHaveAlpha({13, 11}, region));
  EXPECT_EQ(h.logLines(),
            (std::vector<std::string>{"data[0] = 120,data[1] = 40,data[2] = 200,data[3] = 255",
                                      "data[0] = 0,data[1] = 0,data[2] = 0,data[3] = 255"}));
}

}  // namespace
