/*
 * Checks the walking character on its own, without a coloring layer: the sparkle trail it carries,
 * its refusal to exist without a frame, and the word it speaks. Each test puts a character on a
 * bare running layer, then either lets time pass or calls showWord and compares the log and the
 * audio calls made since a noted mark. The language setting is shared state that showWord reads at
 * each call, so the tests set it just before speaking.
 */
#include "coloring/MQFWNewSprite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "coloring/ColoringFixture.h"
#include "particle/ParticleSystem.h"
#include "scene/Layer.h"
#include "storage/Settings.h"

using namespace kiln;
using coloringtest::ColoringFixture;

namespace {

class ReviewCharacter : public ColoringFixture {
 protected:
  void SetUp() override {
    ColoringFixture::SetUp();
    // The frames must be in the cache before make() is called, or there would be no character to
    // add.
    ASSERT_TRUE(SpriteFrameCache::instance().addAtlas("s197uSprites1.plist"));
    Scene* scene = Scene::create();
    holder = Layer::create();
    scene->addChild(holder);
    h.run(scene);
  }
  MQFWNewSprite* make(const std::string& frame = "s197ugreen1.png") {
    MQFWNewSprite* character = MQFWNewSprite::CreateSpriteWithFrameName(frame, 413, {640, 400});
    // A missing frame gives nullptr, which is passed back without touching the layer.
    if (character) holder->addChild(character);
    return character;
  }
  // Returns the one particle system among the direct children, or nullptr if there is none. A
  // second one fails the test, but the search goes on and returns the last found.
  ParticleSystem* trailOf(Node* character) const {
    ParticleSystem* found = nullptr;
    for (Node* child : character->getChildren()) {
      if (auto* p = dynamic_cast<ParticleSystem*>(child)) {
        EXPECT_EQ(found, nullptr) << "more than one trail";
        found = p;
      }
    }
    return found;
  }
  Layer* holder = nullptr;
};

TEST_F(ReviewCharacter, CarriesItsSparklesBehindItAtItsCentre) {
  MQFWNewSprite* character = make();
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->frameName(), "s197ugreen1.png");
  // The tag and point are the caller's business.
  EXPECT_NE(character->getTag(), 413);
  EXPECT_EQ(character->getPosition(), Vec2(0, 0));
  ParticleSystem* trail = trailOf(character);
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->fileName(), "s197follow.plist");
  // A negative order puts the trail behind the character's own picture, so the sparkles do not
  // cover it.
  EXPECT_EQ(trail->getZOrder(), -100);
  Size size = character->getContentSize();
  EXPECT_EQ(trail->getPosition(), Vec2(size.width / 2, size.height / 2));
  EXPECT_TRUE(trail->isAutoRemoveOnFinish());
  h.wait(0.5);
  EXPECT_GT(trail->particleCount(), 0u);
}

TEST_F(ReviewCharacter, TheSparklesBurnOutAndTakeThemselvesAway) {
  MQFWNewSprite* character = make();
  ASSERT_NE(trailOf(character), nullptr);
  // Longer than any walk and wander (under 9 s) plus the last sparkle's life.
  h.wait(12);
  EXPECT_EQ(trailOf(character), nullptr);
  // Only the trail removes itself; the character stays until someone else takes it away.
  EXPECT_EQ(character->getParent(), holder);
}

TEST_F(ReviewCharacter, AMissingFrameGivesNoCharacter) {
  EXPECT_EQ(MQFWNewSprite::CreateSpriteWithFrameName("nothing1.png", 413, {0, 0}), nullptr);
}

TEST_F(ReviewCharacter, TheWordOfTheTagInTheLanguageOfTheMoment) {
  struct Case {
    std::optional<int> flag;
    const char* text;
    int logged;
    std::vector<std::string> heard;
  };
  // With no flag set the word is English, as with 1. Tags 410 and 422 sit just outside 411 and
  // 421, which do speak, so they test both ends of the range.
  const Case cases[] = {
      {std::nullopt, "418", 418, {"pubred.mp3"}},
      {1, "411", 411, {"pubblue.mp3"}},
      {1, "421", 421, {"pubwhite.mp3"}},
      {0, "411", 411, {"pubblue_c.mp3"}},
      {0, "421", 421, {"pubwhite_c.mp3"}},
      {0, "416", 416, {"pubyellow_c.mp3"}},
      {2, "420", 420, {"pubblack_c.mp3"}},  // anything but 1 is Chinese
      {1, "999", 999, {}},
      {1, "410", 410, {}},
      {1, "422", 422, {}},
      {0, "10", 10, {}},  // the tag of no colour picked
      {1, "", 0, {}},
  };
  MQFWNewSprite* character = make();
  for (const Case& c : cases) {
    Settings::instance().reload();
    if (c.flag) Settings::instance().setInteger("gameLanguage", *c.flag);
    std::size_t before = sounds.size();
    h.clearLog();
    character->showWord(c.text);
    // Exactly one line is logged for each call, even for a tag that has no word to play.
    EXPECT_EQ(h.logLines(), std::vector<std::string>{"whichColor = " + std::to_string(c.logged)})
        << c.text;
    EXPECT_EQ(effectsPlayedAfter(before), c.heard) << c.text;
  }
}

TEST_F(ReviewCharacter, EveryColourSpeaksItsOwnWordInBothLanguages) {
  MQFWNewSprite* character = make();
  // The expected file is built from the catalogue's name for the tag, so a new colour is covered
  // without a change here: red gives pubred.mp3 for flag 1 and pubred_c.mp3 for 0.
  for (const ColorCatalogue::ColorEntry& entry : ColorCatalogue::entries()) {
    for (int flag : {1, 0}) {
      Settings::instance().setInteger("gameLanguage", flag);
      std::size_t before = sounds.size();
      character->showWord(std::to_string(entry.tag));
      EXPECT_EQ(effectsPlayedAfter(before),
                std::vector<std::string>{std::string("pub") + entry.name +
                                         (flag == 1 ? ".mp3" : "_c.mp3")})
          << entry.tag;
    }
  }
}

}  // namespace
