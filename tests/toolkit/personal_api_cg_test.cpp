/*
 * Checks how PersonalApiCG shifts design points to suit a window of another size, and the resource
 * paths it forms. The table gives fitPosition the window size directly, while the later test calls
 * getFitPosition, which takes no size and so needs the harness running.
 */
#include <gtest/gtest.h>

#include "testing/Harness.h"
#include "toolkit/PersonalApiCG.h"

namespace {

// Modes 1 to 9 go left, centre, right, from the bottom row to the top. A 1600 x 968 window is 320
// x 200 larger than the design, so x = 100 becomes 100, 260 or 420 and y = 100 becomes 100, 200 or
// 300.
struct FitCase {
  float x, y;
  int mode;
  float w, h;
  float expectX, expectY;
};

class FitPosition : public ::testing::TestWithParam<FitCase> {};

}  // namespace

TEST_P(FitPosition, AnchorsToTheNearestEdgeOrCentre) {
  const FitCase& c = GetParam();
  kiln::Vec2 p = PersonalApiCG::fitPosition(c.x, c.y, c.mode, {c.w, c.h});
  EXPECT_FLOAT_EQ(p.x, c.expectX) << c.x << "," << c.y << " mode " << c.mode;
  EXPECT_FLOAT_EQ(p.y, c.expectY) << c.x << "," << c.y << " mode " << c.mode;
}

// Under mode 10, x = 1200 lies past 960 and moves by the full 320 to 1520. On later pages the
// offset within the page is what counts: 800 is 32 into the second page, 736 below its top, so on
// pages 900 high it lands at 1800 - 736 = 1064.
INSTANTIATE_TEST_SUITE_P(
    Table, FitPosition,
    ::testing::Values(
        // A 1600 x 768 window, mode 10 choosing by the point's place.
        FitCase{1200, 700, 10, 1600, 768, 1520, 700}, FitCase{640, 384, 10, 1600, 768, 800, 384},
        FitCase{100, 100, 10, 1600, 768, 100, 100},
        // Mode 10's bounds are inclusive at 320, 960, 192 and 576 (centre / middle).
        FitCase{320, 192, 10, 1600, 968, 480, 292}, FitCase{960, 576, 10, 1600, 968, 1120, 676},
        FitCase{319.5f, 191.5f, 10, 1600, 968, 319.5f, 191.5f},
        FitCase{960.5f, 576.5f, 10, 1600, 968, 1280.5f, 776.5f},
        // Each fixed mode on a larger window.
        FitCase{100, 100, 1, 1600, 968, 100, 100}, FitCase{100, 100, 2, 1600, 968, 260, 100},
        FitCase{100, 100, 3, 1600, 968, 420, 100}, FitCase{100, 100, 4, 1600, 968, 100, 200},
        FitCase{100, 100, 5, 1600, 968, 260, 200}, FitCase{100, 100, 6, 1600, 968, 420, 200},
        FitCase{100, 100, 7, 1600, 968, 100, 300}, FitCase{100, 100, 8, 1600, 968, 260, 300},
        FitCase{100, 100, 9, 1600, 968, 420, 300},
        // The second page to the right and the second page up.
        FitCase{1300, 100, 1, 1600, 768, 20 + 1600, 100},
        FitCase{100, 800, 7, 1280, 900, 100, 900 + 900 - 736},
        // Unknown modes.
        FitCase{500, 500, 0, 1280, 768, 0, 0}, FitCase{500, 500, 11, 1280, 768, 0, 0}));

TEST(FitPosition, TheDesignWindowLeavesEveryPointUnchangedOnAnyPage) {
  kiln::Harness h;  // the engine's visible size is the design size, 1280 x 768
  // The last two points lie beyond the first page, (3000, 2000) on the third page both ways, so
  // the page arithmetic is covered too.
  const kiln::Vec2 points[] = {{0, 0},      {100, 700},  {640, 384},
                               {1279, 767}, {1500, 900}, {3000, 2000}};
  for (int mode = 1; mode <= 10; ++mode) {
    for (kiln::Vec2 p : points) {
      kiln::Vec2 fitted = PersonalApiCG::getFitPosition(p.x, p.y, mode);
      EXPECT_NEAR(fitted.x, p.x, 1e-3) << "mode " << mode;
      EXPECT_NEAR(fitted.y, p.y, 1e-3) << "mode " << mode;
      kiln::Vec2 old = PersonalApiCG::oldGetFitPosition(p.x, p.y, mode);
      EXPECT_EQ(old, fitted);
    }
  }
}

TEST(ResourcePaths, FormatUnderTheQuizTree) {
  EXPECT_EQ(PersonalApiCG::modelGetSystemPath("a.png"), "DuzedaRevi2/res/game_model/a.png");
  EXPECT_EQ(PersonalApiCG::pubGetSystemPath("b.mp3"), "DuzedaRevi2/res/pub_element/L1U2/b.mp3");
}
