#include "scenes/MQChristmasTreeLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "coloring/ColoringFixture.h"
#include "scene/Scene.h"

using namespace kiln;
using coloringtest::ColoringFixture;

namespace {

// Every item of the list, by tag: where it stands, whether it shows, how opaque it is and
// how many actions run on it.
struct Look {
  Vec2 position;
  bool visible;
  int opacity;
  std::size_t actions;
  bool operator==(const Look& o) const {
    return position.x == o.position.x && position.y == o.position.y && visible == o.visible &&
           opacity == o.opacity && actions == o.actions;
  }
};

class ChristmasTreeTest : public ColoringFixture {
 protected:
  MQChristmasTreeLayer* startTree() {
    Scene* scene = Scene::create();
    tree = MQChristmasTreeLayer::create();
    EXPECT_NE(tree, nullptr);
    scene->addChild(tree);
    h.run(scene, false);
    h.wait(1.5);  // the first light is on and every start-up action is over
    return tree;
  }
  std::map<int, Look> looks() const {
    std::map<int, Look> out;
    for (Node* child : tree->getChildren()) {
      if (child->getZOrder() != 3) continue;
      out[child->getTag()] = {child->getPosition(), child->isVisible(), child->getOpacity(),
                              child->numberOfRunningActions()};
    }
    return out;
  }
  MQChristmasTreeLayer* tree = nullptr;
};

TEST_F(ChristmasTreeTest, StepsOutsideTheTwelveDoNothing) {
  startTree();
  std::map<int, Look> before = looks();
  for (int step : {-1, 12, 13, 100}) {
    tree->downGift(step);
    EXPECT_EQ(looks(), before) << "step " << step;
  }
}

TEST_F(ChristmasTreeTest, ALightGroupComesOnOnceAndAGiftGroupDropsOnce) {
  struct Case {
    int step;
    std::vector<int> shown;  // pieces that appear
    std::vector<int> moved;  // pieces that drop by 700
  };
  const Case cases[] = {
      {0, {104, 204, 804}, {}},
      {5, {109, 209, 809}, {}},
      {6, {}, {20, 114}},
      {11, {}, {3, 102, 4}},
  };
  startTree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::map<int, Look> before = looks();
    tree->downGift(c.step);
    h.wait(0.6);
    std::map<int, Look> after = looks();
    for (auto& [tag, look] : after) {
      bool shown = std::find(c.shown.begin(), c.shown.end(), tag) != c.shown.end();
      bool moved = std::find(c.moved.begin(), c.moved.end(), tag) != c.moved.end();
      EXPECT_EQ(look.visible, before[tag].visible || shown) << tag;
      EXPECT_FLOAT_EQ(look.position.y, before[tag].position.y - (moved ? 700 : 0)) << tag;
      EXPECT_FLOAT_EQ(look.position.x, before[tag].position.x) << tag;
    }
    // The bulb waits pale for its paint; its glow and socket have faded in.
    if (!c.shown.empty()) {
      EXPECT_EQ(after[c.shown[0]].opacity, 10);
      EXPECT_EQ(after[c.shown[1]].opacity, 255);
      EXPECT_EQ(after[c.shown[2]].opacity, 255);
    }
    // The same step again: the light is already on, the gifts already stand below the top of
    // the screen, so nothing moves, fades or starts.
    tree->downGift(c.step);
    EXPECT_EQ(looks(), after);
    h.wait(0.6);
    EXPECT_EQ(looks(), after);
  }
}

TEST_F(ChristmasTreeTest, AGroupPartlyDownDoesNotDropAgain) {
  startTree();
  // Only the gift's paper has come down; its outline still waits above the screen.
  Node* paper = tree->getChildByTag(114);
  ASSERT_NE(paper, nullptr);
  paper->setPositionY(paper->getPositionY() - 700);
  std::map<int, Look> before = looks();
  tree->downGift(6);
  h.wait(0.6);
  EXPECT_EQ(looks(), before);
}

}  // namespace
