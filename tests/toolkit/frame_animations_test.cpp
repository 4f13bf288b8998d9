/*
 * Checks the file names FrameAnimations builds and how its animations play on a sprite. The name
 * tests compare returned strings and need no scene. The playing tests share a fixture that fills
 * the frame cache with small named frames, runs a scene through the harness and reads the sprite's
 * frame name as time is stepped. The cache is shared by the whole process, so the fixture empties
 * it before and after each test.
 */
#include "toolkit/FrameAnimations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/Action.h"
#include "render/Texture.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;
using FrameAnimations::NameForm;

namespace {

struct NameCase {
  std::string prefix;
  int count;
  NameForm form;
  bool reverse;
  std::vector<std::string> expected;
};

class FrameNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FrameNames, FollowTheFormAndTheOrder) {
  const NameCase& c = GetParam();
  EXPECT_EQ(FrameAnimations::frameNames(c.prefix, c.count, c.form, c.reverse), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameNames,
    ::testing::Values(
        NameCase{"wing",
                 3,
                 NameForm::FourDigit,
                 false,
                 {"wing0001.png", "wing0002.png", "wing0003.png"}},
        NameCase{
            "wing", 3, NameForm::FourDigit, true, {"wing0003.png", "wing0002.png", "wing0001.png"}},
        NameCase{"lion", 3, NameForm::Plain, false, {"lion1.png", "lion2.png", "lion3.png"}},
        NameCase{"lion", 3, NameForm::Plain, true, {"lion3.png", "lion2.png", "lion1.png"}},
        // No zeros in front in the plain form, four digits at least in the other.
        NameCase{"lion",
                 12,
                 NameForm::Plain,
                 true,
                 {"lion12.png", "lion11.png", "lion10.png", "lion9.png", "lion8.png", "lion7.png",
                  "lion6.png", "lion5.png", "lion4.png", "lion3.png", "lion2.png", "lion1.png"}},
        NameCase{"x", 1, NameForm::FourDigit, true, {"x0001.png"}},
        NameCase{"x", 0, NameForm::Plain, false, {}}));

// The limit counts the whole name, so a prefix of 70 leaves room for neither the number nor the
// extension.
TEST(FrameName, IsCutAtSixtyThreeCharacters) {
  const std::string prefix(70, 'p');
  std::string name = FrameAnimations::frameName(prefix, 7, NameForm::Plain);
  EXPECT_EQ(name, std::string(63, 'p'));
  std::string fits(58, 'q');  // 58 + "7" + ".png" = 63
  EXPECT_EQ(FrameAnimations::frameName(fits, 7, NameForm::Plain), fits + "7.png");
}

// Frames of one-pixel pictures under the given names, in the frame cache.
class FramePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteFrameCache::instance().removeAll();
    Texture* texture = Texture::createFromPixels(1, 1, {255, 255, 255, 255}, "fixture");
    // All the frames share one white pixel, since the tests tell them apart by name alone. They
    // must be in the cache before the sprite is created from start.png, a name outside both
    // animations, so the sprite's initial picture can't pass for an animation frame.
    for (const char* name : {"wing0001.png", "wing0002.png", "wing0003.png", "lion1.png",
                             "lion2.png", "lion3.png", "start.png"}) {
      SpriteFrameCache::instance().addFrame(name, SpriteFrame::createWithTexture(texture));
    }
    Scene* scene = Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    sprite = Sprite::createWithFrameName("start.png");
    layer->addChild(sprite);
    h.run(scene);
  }
  void TearDown() override { SpriteFrameCache::instance().removeAll(); }

  // The frame shown at each of `frames` frames, one frame at a time, starting now.
  std::vector<std::string> shownOver(int frames) {
    std::vector<std::string> shown;
    for (int i = 0; i < frames; ++i) {
      h.frames(1);
      // Repeats in a row are folded: lion1, lion1, lion2 gives two entries. A picture held for
      // several steps counts once, while one that comes back in a later loop is listed again.
      if (shown.empty() || shown.back() != sprite->frameName())
        shown.push_back(sprite->frameName());
    }
    return shown;
  }

  Harness h;
  Layer* layer = nullptr;
  Sprite* sprite = nullptr;
};

TEST_F(FramePlay, RestCopyPlaysOnceAndRestsOnTheLastFrame) {
  // 0.1 s a frame: frames at 0, 0.1, 0.2; over 1 s it must stay on lion3.
  Action* action = FrameAnimations::playRest("lion", 3, sprite, false, 0, 0.1f);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(shownOver(60), (std::vector<std::string>{"lion1.png", "lion2.png", "lion3.png"}));
  // The action must have ended by itself, not merely be holding the last picture.
  EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(FramePlay, ReverseNonZeroPlaysDownwards) {
  // Passing 7 instead of 1 checks that another non-zero value reverses the order too.
  FrameAnimations::playRest("lion", 3, sprite, false, 7, 0.1f);
  EXPECT_EQ(shownOver(60), (std::vector<std::string>{"lion3.png", "lion2.png", "lion1.png"}));
}

TEST_F(FramePlay, FrameTimesFollowTheDelay) {
  FrameAnimations::play("wing", 3, sprite, false, false, 0.5f, NameForm::FourDigit);
  h.frames(1);  // the first frame is shown at once
  EXPECT_EQ(sprite->frameName(), "wing0001.png");
  // The waits bring the time to about 0.45, 0.55 and 1.05 s. The pictures change at 0.5 and 1.0 s,
  // so each check stays clear of a change and a step of rounding does not matter.
  h.wait(0.45);
  EXPECT_EQ(sprite->frameName(), "wing0001.png");
  h.wait(0.1);
  EXPECT_EQ(sprite->frameName(), "wing0002.png");
  h.wait(0.5);
  EXPECT_EQ(sprite->frameName(), "wing0003.png");
}

TEST_F(FramePlay, ForeverLoopsUntilStopped) {
  Action* action = FrameAnimations::play("lion", 3, sprite, true, false, 0.1f, NameForm::Plain);
  ASSERT_NE(action, nullptr);
  std::vector<std::string> shown = shownOver(60 * 3);
  // Ten loops of three pictures would give 30 entries; 27 leaves a loop of slack for step
  // rounding.
  ASSERT_GE(shown.size(), 27u);  // 3 s at 0.3 s a loop
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Entry 4, for example, must be lion2 (4 % 3 + 1), so a skipped or doubled picture shows up as
    // a mismatch from that entry on.
    EXPECT_EQ(shown[i], "lion" + std::to_string(i % 3 + 1) + ".png") << i;
  }
  EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
  sprite->stopAllActions();
  std::string now = sprite->frameName();
  // One second is more than three loops, so an animation still running would have changed the
  // picture during the wait, though it could by chance be back on the same one.
  h.wait(1);
  EXPECT_EQ(sprite->frameName(), now);
}

TEST_F(FramePlay, DoesNotStopWhatTheNodeAlreadyRuns) {
  FrameAnimations::play("lion", 3, sprite, true, false, 0.1f, NameForm::Plain);
  FrameAnimations::play("wing", 3, sprite, true, false, 0.1f, NameForm::FourDigit);
  // Both loop forever, so a count of 2 means the second call left the first one's action running.
  EXPECT_EQ(sprite->numberOfRunningActions(), 2u);
}

TEST_F(FramePlay, MissingFramesAreLeftOut) {
  // wing0004.png does not exist: the other three still play, in order.
  FrameAnimations::play("wing", 4, sprite, false, true, 0.1f, NameForm::FourDigit);
  EXPECT_EQ(shownOver(60),
            (std::vector<std::string>{"wing0003.png", "wing0002.png", "wing0001.png"}));
  // With no frame found at all the result is null. Looping is asked for, so an action started
  // anyway would still be running when the next line counts them; the wing animation has ended by
  // then.
  EXPECT_EQ(FrameAnimations::play("none", 3, sprite, true, false, 0.1f, NameForm::Plain), nullptr);
  EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

}  // namespace
