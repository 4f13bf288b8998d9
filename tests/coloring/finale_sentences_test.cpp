/*
 * Tests the timed telling of two sentences in three forms: a bubble, a caption and a card. Each
 * test takes a filled record from lines(), sets the durations it needs and hands it to say(), then
 * moves the engine to chosen moments with at() and looks at pictures, sounds and callback counts.
 * startedAt is the common zero for at() and heard(), so a test that calls say() later must set it
 * again first.
 */
#include "coloring/FinaleSentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coloring/ColoringFixture.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrame.h"

using namespace kiln;
using coloringtest::ColoringFixture;

namespace {

// Frames of the shared atlas of different sizes stand in for the sentences.
constexpr const char* kBox = "u16bg3.png";
constexpr const char* kFirst = "u16potblue1.png";
constexpr const char* kSecond = "u16wordred.png";
constexpr Vec2 kPoint{400, 300};
constexpr int kBoxTag = 77, kSentenceTag = 78;

class FinaleSentencesTest : public ColoringFixture {
 protected:
  void SetUp() override {
    ColoringFixture::SetUp();
    start();
    startedAt = h.now();
  }
  // Waits until `seconds` after the sentences started.
  void at(double seconds) { h.wait(startedAt + seconds - h.now()); }

  // Gives the values the forms share and leaves the durations to each test. The callbacks capture
  // the fixture and count their calls, so a second call would show as 2.
  FinaleSentences::Lines lines(FinaleSentences::Form form) {
    FinaleSentences::Lines l;
    l.form = form;
    l.parent = layer;
    l.boxFrame = kBox;
    l.point = kPoint;
    l.boxZOrder = 5;
    l.boxTag = kBoxTag;
    l.firstFrame = kFirst;
    l.secondFrame = kSecond;
    l.sentenceZOrder = 6;
    l.sentenceTag = kSentenceTag;
    l.firstSound = "pubblue.mp3";
    l.secondSound = "pubred.mp3";
    // Counting the sounds at this moment shows on which side of the second sound the callback
    // falls, which times alone could not tell if both happen in one frame.
    l.onSecond = [this] {
      ++seconds;
      secondsHeardBefore = effectsPlayedSince(startedAt).size();
    };
    l.done = [this] { ++dones; };
    return l;
  }

  // A null node, a node that is no sprite and a sprite without a frame all give an empty name, so
  // a comparison fails instead of crashing.
  static std::string frameOf(const Node* node) {
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    return sprite && sprite->displayFrame() ? sprite->displayFrame()->name() : "";
  }
  std::vector<std::string> heard() const { return effectsPlayedSince(startedAt); }

  double startedAt = 0;
  int seconds = 0, dones = 0;
  std::size_t secondsHeardBefore = 0;
};

using Form = FinaleSentences::Form;
const std::vector<std::string> kFirstHeard{"pubblue.mp3"};
const std::vector<std::string> kBothHeard{"pubblue.mp3", "pubred.mp3"};

TEST_F(FinaleSentencesTest, ABubbleSwapsItsSentenceThenGoesWithIt) {
  FinaleSentences::Lines l = lines(Form::Bubble);
  l.sentenceOffset = {-10, 4};
  l.firstShown = 1.0f;
  l.secondShown = 1.0f;
  FinaleSentences::say(l);

  at(0.5);
  Node* box = layer->getChildByTag(kBoxTag);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ((std::vector<float>{box->getPositionX(), box->getPositionY()}),
            (std::vector<float>{kPoint.x, kPoint.y}));
  EXPECT_EQ(box->getZOrder(), 5);
  Node* sentence = box->getChildByTag(kSentenceTag);
  ASSERT_NE(sentence, nullptr);
  EXPECT_EQ(frameOf(sentence), kFirst);
  EXPECT_EQ(sentence->getZOrder(), 6);
  // From the first frame's own centre, moved by the offset.
  const Vec2 first = sentence->getPosition();
  EXPECT_FLOAT_EQ(first.x, sentence->getContentSize().width / 2 - 10);
  EXPECT_FLOAT_EQ(first.y, sentence->getContentSize().height / 2 + 4);
  EXPECT_EQ(heard(), kFirstHeard);

  at(1.5);
  EXPECT_EQ(frameOf(sentence), kSecond);
  // The two frames differ in size, so centring the second one anew would move it.
  EXPECT_EQ(sentence->getPosition().x, first.x);  // stays where the first stood
  EXPECT_EQ(heard(), kBothHeard);
  EXPECT_EQ((std::vector<int>{seconds, dones}), (std::vector<int>{1, 0}));
  EXPECT_EQ(secondsHeardBefore, 1u);  // onSecond runs before the second sound

  at(2.5);
  // Nothing here keeps the removed box alive, so it is looked up by tag again and the old box and
  // sentence pointers are no longer used.
  EXPECT_EQ(layer->getChildByTag(kBoxTag), nullptr);
  EXPECT_EQ(dones, 1);
  // Waits well past the end to show that neither callback runs twice.
  at(4);
  EXPECT_EQ((std::vector<int>{seconds, dones}), (std::vector<int>{1, 1}));
}

// The timeline is: first sentence until 1.0 s, fade out until 1.5, swap of the sentence, box
// fading in until 2.0, second sentence until 3.0, then removal.
TEST_F(FinaleSentencesTest, AFadingBubbleComesBackWithTheSecondSentenceOpaque) {
  FinaleSentences::Lines l = lines(Form::Bubble);
  l.sentenceAtOwnCentre = false;
  l.sentenceOffset = {30, 20};
  l.firstShown = 1.0f;
  l.fade = 0.5f;
  l.secondShown = 1.0f;
  FinaleSentences::say(l);
  Node* box = layer->getChildByTag(kBoxTag);
  ASSERT_NE(box, nullptr);
  Node* sentence = box->getChildByTag(kSentenceTag);
  ASSERT_NE(sentence, nullptr);
  EXPECT_EQ((std::vector<float>{sentence->getPositionX(), sentence->getPositionY()}),
            (std::vector<float>{30, 20}));

  // Halfway through the fade the opacity is near 127, and the bounds of 50 and 200 leave room for
  // frame rounding.
  at(1.25);  // both half faded, still the first sentence, one sound
  EXPECT_LT(box->getOpacity(), 200);
  EXPECT_GT(box->getOpacity(), 50);
  EXPECT_LT(sentence->getOpacity(), 200);
  EXPECT_EQ(frameOf(sentence), kFirst);
  EXPECT_EQ(heard(), kFirstHeard);

  at(1.6);  // the second sentence shows at once, its box fades back in
  EXPECT_EQ(frameOf(sentence), kSecond);
  EXPECT_EQ(sentence->getOpacity(), 255);
  EXPECT_LT(box->getOpacity(), 255);
  EXPECT_EQ(heard(), kBothHeard);

  at(2.25);
  EXPECT_EQ(box->getOpacity(), 255);
  // Counted from the swap at 1.5 s, the second sentence would already have ended at 2.5 s; a box
  // still there at 2.75 s tells the two apart.
  at(2.75);  // the second's time counts from the end of the fade in
  EXPECT_EQ(layer->getChildByTag(kBoxTag), box);
  EXPECT_EQ(dones, 0);
  at(3.25);
  EXPECT_EQ(layer->getChildByTag(kBoxTag), nullptr);
  EXPECT_EQ(dones, 1);
}

// Here box and sentence are both children of the layer, not one inside the other. The first shows
// until 1.0 s, the gap lasts until 1.5, the second shows until 2.5, and done follows 0.5 s later
// at 3.0.
TEST_F(FinaleSentencesTest, ACaptionWaitsOffScreenThenShowsEachSentenceWithAGap) {
  FinaleSentences::Lines l = lines(Form::Caption);
  l.boxScale = 0.8f;
  l.firstShown = 1.0f;
  l.gap = 0.5f;
  l.secondShown = 1.0f;
  l.doneAfter = 0.5f;
  const Vec2 away{-300, -300};
  const FinaleSentences::Pictures pictures = FinaleSentences::prepare(l, away);
  ASSERT_NE(pictures.box, nullptr);
  ASSERT_NE(pictures.sentence, nullptr);
  for (Sprite* picture : {pictures.box, pictures.sentence}) {
    EXPECT_EQ(picture->getParent(), layer);
    EXPECT_EQ(picture->getPosition().x, away.x);
  }
  EXPECT_FLOAT_EQ(pictures.box->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(pictures.sentence->getScale(), 1.0f);
  EXPECT_EQ(frameOf(pictures.sentence), kFirst);
  h.wait(1);
  EXPECT_TRUE(heard().empty());

  // The wait above has used up a second, so the zero moves to the moment of say().
  startedAt = h.now();
  // Passing the prepared pictures back makes say() move these into place, which the loop below
  // checks on the same two pointers.
  l.box = pictures.box;
  l.sentence = pictures.sentence;
  FinaleSentences::say(l);
  struct Look {
    double at;
    bool shown;
    const char* frame;
    std::size_t sounds;
    int seconds, dones;
  };
  const Look looks[] = {
      {0.5, true, kFirst, 1, 0, 0},    {1.25, false, kFirst, 1, 0, 0},
      {1.75, true, kSecond, 2, 1, 0},  {2.75, false, kSecond, 2, 1, 0},
      {3.25, false, kSecond, 2, 1, 1}, {5.0, false, kSecond, 2, 1, 1},
  };
  for (const Look& look : looks) {
    at(look.at);
    SCOPED_TRACE(look.at);
    for (Sprite* picture : {pictures.box, pictures.sentence}) {
      EXPECT_EQ(picture->isVisible(), look.shown);
      EXPECT_EQ(picture->getPosition().x, kPoint.x);
      EXPECT_EQ(picture->getParent(), layer);  // hidden, never removed
    }
    EXPECT_EQ(frameOf(pictures.sentence), look.frame);
    EXPECT_EQ(heard().size(), look.sounds);
    EXPECT_EQ((std::vector<int>{seconds, dones}), (std::vector<int>{look.seconds, look.dones}));
  }
  EXPECT_EQ(heard(), kBothHeard);
}

TEST_F(FinaleSentencesTest, ACardPlaysItsTwoFramesThenFadesOut) {
  struct Case {
    bool reverse;
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{false, "u16potblue1.png", "u16potblue2.png"},
                        Case{true, "u16potblue2.png", "u16potblue1.png"}}) {
    SCOPED_TRACE(c.reverse);
    // Both cases run in one scene, so the clock, the recorded sounds and the counters start afresh
    // for each.
    startedAt = h.now();
    sounds.clear();
    seconds = dones = 0;
    FinaleSentences::Lines l = lines(Form::Card);
    // For a card this is the common start of two frame names: 1.png and 2.png are added to it, in
    // the opposite order when reversed.
    l.firstFrame = "u16potblue";
    l.reverseFrames = c.reverse;
    l.firstShown = 1.0f;
    l.fadeOutAfter = 1.5f;
    l.fadeOut = 0.1f;
    // A card may have no done callback, so the sequence has to run to its end without one.
    l.done = nullptr;
    FinaleSentences::say(l);
    Node* sentence = layer->getChildByTag(kSentenceTag);
    Node* box = layer->getChildByTag(kBoxTag);
    ASSERT_NE(sentence, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((std::vector<int>{sentence->getZOrder(), box->getZOrder()}),
              (std::vector<int>{6, 5}));
    EXPECT_EQ(box->getPosition().x, kPoint.x);
    EXPECT_EQ(sentence->getPosition().x, kPoint.x);

    at(0.5);
    EXPECT_EQ(frameOf(sentence), c.first);
    EXPECT_EQ(heard(), kFirstHeard);
    at(1.5);
    EXPECT_EQ(frameOf(sentence), c.second);
    EXPECT_EQ(heard(), kBothHeard);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ((std::vector<int>{sentence->getOpacity(), box->getOpacity()}),
              (std::vector<int>{255, 255}));
    // The fade starts at 1.5 s and takes 0.1 s, so both pictures are fully clear by now.
    at(1.7);
    EXPECT_EQ((std::vector<int>{sentence->getOpacity(), box->getOpacity()}),
              (std::vector<int>{0, 0}));
    // The faded pictures are still attached under the same tags, and the next case's lookup could
    // find them instead of its own.
    sentence->removeFromParentAndCleanup(true);
    box->removeFromParentAndCleanup(true);
  }
}

TEST_F(FinaleSentencesTest, ACardOfTheScenesOwnPicturesFadesThemInFirstAndMakesNone) {
  Sprite* sentence = Sprite::createWithFrameName("u16potblue1.png");
  Sprite* box = Sprite::createWithFrameName(kBox);
  ASSERT_NE(sentence, nullptr);
  ASSERT_NE(box, nullptr);
  for (Sprite* picture : {sentence, box}) {
    // The pictures start invisible, so full opacity at 0.5 s can only come from the fade in.
    picture->setOpacity(0);
    layer->addChild(picture);
  }
  const std::size_t children = layer->getChildrenCount();
  FinaleSentences::Lines l = lines(Form::Card);
  l.boxFrame.clear();
  l.box = box;
  l.sentence = sentence;
  l.firstFrame = "u16potblue";
  l.firstShown = 1.0f;
  l.fadeIn = 0.1f;
  l.fadeOutAfter = 1.5f;
  l.fadeOut = 0.1f;
  FinaleSentences::say(l);
  // The supplied pictures are used as they are, so the layer gains no child.
  EXPECT_EQ(layer->getChildrenCount(), children);
  at(0.5);
  EXPECT_EQ((std::vector<int>{sentence->getOpacity(), box->getOpacity()}),
            (std::vector<int>{255, 255}));
  at(1.8);
  EXPECT_EQ((std::vector<int>{sentence->getOpacity(), box->getOpacity()}),
            (std::vector<int>{0, 0}));
  EXPECT_EQ(heard(), kBothHeard);
}

TEST_F(FinaleSentencesTest, ABubbleWithoutItsBoxSaysNothing) {
  FinaleSentences::Lines l = lines(Form::Bubble);
  l.boxFrame = "no-such-box.png";
  l.firstShown = 0.5f;
  l.secondShown = 0.5f;
  const std::size_t children = layer->getChildrenCount();
  FinaleSentences::say(l);
  // Both sentences together would last 1 s, so 2 s is late enough to show that no sound or
  // callback comes at all. A scene that waits for done would get no call here.
  at(2);
  EXPECT_EQ(layer->getChildrenCount(), children);
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ((std::vector<int>{seconds, dones}), (std::vector<int>{0, 0}));
}

}  // namespace
