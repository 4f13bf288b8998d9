/*
 * Tests the colour table against itself and against the generated content, then the paint pots
 * that show and speak a colour's word. The plain table tests need no engine, while the others
 * build on ColoringFixture for the atlas, the settings and the recorded audio. Pots are made by
 * tag inside a bare layer and then driven frame by frame, with pictures judged by frame name and
 * sounds by the recorded play events.
 */
#include "coloring/ColorCatalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "coloring/ColoringFixture.h"
#include "coloring/MQColorSprite.h"
#include "scene/Layer.h"

using namespace kiln;
using coloringtest::ColoringFixture;

namespace {

TEST(ColorCatalogueTable, TagsRunFrom411To421AndNoTintHasAZeroChannel) {
  int expected = 411;
  std::set<std::string> names;
  for (const ColorCatalogue::ColorEntry& entry : ColorCatalogue::entries()) {
    EXPECT_EQ(entry.tag, expected++);
    // Comparing addresses shows that the lookup hands out the table's own entry, not a copy.
    EXPECT_EQ(ColorCatalogue::find(entry.tag), &entry);
    EXPECT_FALSE(ColorCatalogue::isNoColor(entry.tint)) << entry.name;
    EXPECT_TRUE(entry.tint.r && entry.tint.g && entry.tint.b) << entry.name;
    // The file names all follow the colour's name.
    const std::string n = entry.name;
    EXPECT_EQ(entry.wordPicture, "u16word" + n + ".png");
    EXPECT_EQ(entry.wordPictureChinese, "u16word" + n + "ch.png");
    EXPECT_EQ(entry.wordSound, "pub" + n + ".mp3");
    EXPECT_EQ(entry.wordSoundChinese, "pub" + n + "_c.mp3");
    names.insert(n);
  }
  // A name used twice would shrink the set. Eleven entries counted up from 411 end at 421.
  EXPECT_EQ(names.size(), 11u);
}

// Black doubles as the answer for an unknown tag, which is why no real tint may be black. 410 and
// 422 lie just past the two ends, and -411 would catch a lookup that ignores the sign.
TEST(ColorCatalogueTable, TagsOutsideTheCatalogueHaveNoColour) {
  for (int tag : {0, 10, 410, 422, -411, 1000}) {
    EXPECT_EQ(ColorCatalogue::tintOf(tag), (Color3{0, 0, 0})) << tag;
    EXPECT_EQ(ColorCatalogue::find(tag), nullptr) << tag;
    EXPECT_EQ(ColorCatalogue::wordPictureOf(tag, true), "") << tag;
    EXPECT_EQ(ColorCatalogue::wordSoundOf(tag, false), "") << tag;
  }
  EXPECT_EQ(ColorCatalogue::tintOf(413), (Color3{20, 180, 30}));
  EXPECT_EQ(ColorCatalogue::tintOf(421), (Color3{255, 255, 255}));
}

// ---- against the content and the language flag

class ColorContent : public ColoringFixture {};

TEST_F(ColorContent, EveryWordPictureAndSoundIsInTheContent) {
  for (const ColorCatalogue::ColorEntry& entry : ColorCatalogue::entries()) {
    EXPECT_NE(SpriteFrameCache::instance().frame(entry.wordPicture), nullptr) << entry.wordPicture;
    EXPECT_NE(SpriteFrameCache::instance().frame(entry.wordPictureChinese), nullptr)
        << entry.wordPictureChinese;
    EXPECT_TRUE(FileSystem::instance().exists(entry.wordSound)) << entry.wordSound;
    EXPECT_TRUE(FileSystem::instance().exists(entry.wordSoundChinese)) << entry.wordSoundChinese;
  }
}

// start() is not called here, so the inherited layer stays null and helpers that go through it,
// such as pot() and tapPot(), must not be used in these tests.
class PotTest : public ColoringFixture {
 protected:
  void SetUp() override {
    ColoringFixture::SetUp();
    Scene* scene = Scene::create();
    holder = Layer::create();
    scene->addChild(holder);
    h.run(scene);
  }
  MQColorSprite* makePot(int tag, const std::string& frame = "u16potgreen5.png") {
    MQColorSprite* pot = MQColorSprite::CreateSpriteWithFrameName(frame, tag);
    // A missing frame gives null, which is passed on without being added, so callers check the
    // result first.
    if (pot) holder->addChild(pot);
    return pot;
  }
  Layer* holder = nullptr;
};

TEST_F(PotTest, TheWordFollowsTheLanguageFlagAtCreationAndAtEachWord) {
  struct Case {
    std::optional<int> flag;
    const char* picture;
    const char* sound;
  };
  const Case cases[] = {
      {std::nullopt, "u16wordgreen.png", "pubgreen.mp3"},
      {1, "u16wordgreen.png", "pubgreen.mp3"},
      {0, "u16wordgreench.png", "pubgreen_c.mp3"},
      {2, "u16wordgreench.png", "pubgreen_c.mp3"},  // anything but 1 is Chinese
  };
  for (const Case& c : cases) {
    Settings::instance().reload();  // nothing stored: the key is absent
    // The flag has to be stored before the pot is made, because the word picture is already chosen
    // at creation.
    if (c.flag) Settings::instance().setInteger("gameLanguage", *c.flag);
    MQColorSprite* pot = makePot(413);
    ASSERT_NE(pot, nullptr);
    ASSERT_NE(pot->wordSprite(), nullptr);
    EXPECT_EQ(pot->wordSprite()->frameName(), c.picture);
    // No frame runs between the cases, so the recorded times could not tell their sounds apart;
    // the number of calls heard so far can.
    std::size_t before = sounds.size();
    pot->showWord();
    EXPECT_EQ(effectsPlayedAfter(before), std::vector<std::string>{c.sound});
    pot->removeFromParent();
  }
}

TEST_F(PotTest, TheWordSitsAboveThePotHiddenAtFourFifths) {
  struct Case {
    int tag;
    float height;
  };
  for (Case c : {Case{413, 30}, Case{416, 20}, Case{420, 50}}) {
    MQColorSprite* pot = makePot(c.tag);
    Size size = pot->getContentSize();
    Sprite* word = pot->wordSprite();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getParent(), pot);
    // The word is a child of the pot, so its place is in the pot's own coordinates: centred
    // across, with a gap above the top edge that depends on the colour.
    EXPECT_EQ(word->getPosition(), Vec2(size.width / 2, size.height + c.height)) << c.tag;
    EXPECT_FLOAT_EQ(word->getScale(), 0.8f);
    EXPECT_FALSE(word->isVisible());
    EXPECT_EQ(pot->colorTag(), c.tag);
  }
}

TEST_F(PotTest, ATagOutsideTheCatalogueHasNoWord) {
  MQColorSprite* pot = makePot(999);
  ASSERT_NE(pot, nullptr);
  EXPECT_EQ(pot->wordSprite(), nullptr);
  EXPECT_EQ(pot->getChildrenCount(), 0u);
  double before = h.now();
  // Without a word sprite this has to do nothing at all: no sound and no child added later.
  pot->showWord();
  h.wait(0.5);
  EXPECT_TRUE(effectsPlayedSince(before).empty());
  EXPECT_EQ(pot->getChildrenCount(), 0u);
}

TEST_F(PotTest, AMissingFrameGivesNoPot) {
  EXPECT_EQ(MQColorSprite::CreateSpriteWithFrameName("nothing5.png", 413), nullptr);
}

TEST_F(PotTest, ASecondWordWithinTwoSecondsKeepsItTwoSecondsAfterTheSecond) {
  MQColorSprite* pot = makePot(418);
  Sprite* word = pot->wordSprite();
  double first = h.now();
  pot->showWord();
  h.frames(1);
  EXPECT_TRUE(word->isVisible());
  h.wait(1.5);
  double second = h.now();
  pot->showWord();
  h.wait(1.0);  // 2.5 s after the first: the first sequence would have hidden it
  EXPECT_TRUE(word->isVisible());
  // The checks fall 1.0, 1.9 and 2.05 s after the second word, so the last two close in on the 2 s
  // limit from both sides.
  h.wait(0.9);
  EXPECT_TRUE(word->isVisible());
  h.wait(0.15);  // past 2 s after the second
  EXPECT_FALSE(word->isVisible());
  EXPECT_EQ(effectsPlayedSince(first), (std::vector<std::string>{"pubred.mp3", "pubred.mp3"}));
  EXPECT_GE(second - first, 1.5);
}

TEST_F(PotTest, IdlingAndExcitedFramesLoopAndReplaceEachOther) {
  MQColorSprite* pot = makePot(413);
  pot->setImagesName("u16potgreen", "u16potgreen", "u16potgreen");
  // Steps one frame at a time at 60 a second and notes a name only when it changes. Adding 0.5
  // rounds the count, so 0.95 s is 57 frames and 0.45 s is 27. Both spans end inside the repeated
  // first picture, before the next one would join the list.
  auto framesOver = [&](double seconds) {
    std::vector<std::string> shown;
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      h.frames(1);
      if (shown.empty() || shown.back() != pot->frameName()) shown.push_back(pot->frameName());
    }
    return shown;
  };
  pot->breathAction();
  // 0.2 s a frame: 5, 6, 7, 8, then 5 again from 0.8 s.
  EXPECT_EQ(framesOver(0.95),
            (std::vector<std::string>{"u16potgreen5.png", "u16potgreen6.png", "u16potgreen7.png",
                                      "u16potgreen8.png", "u16potgreen5.png"}));
  pot->angryAction();
  EXPECT_EQ(pot->numberOfRunningActions(), 1u);  // the breath was stopped
  // 0.1 s a frame: 1..4 and round again from 0.4 s.
  EXPECT_EQ(framesOver(0.45),
            (std::vector<std::string>{"u16potgreen1.png", "u16potgreen2.png", "u16potgreen3.png",
                                      "u16potgreen4.png", "u16potgreen1.png"}));
  pot->breathAction();
  EXPECT_EQ(pot->numberOfRunningActions(), 1u);
}

}  // namespace
