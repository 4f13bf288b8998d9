/*
 * Drives a started coloring layer through simulated frames, touches and key presses, and checks
 * what it shows, plays and logs. The fixture supplies the harness, the current layer and a growing
 * record of audio calls; a test notes the record's length and then looks only at what came later.
 * Much of the timing hangs on a one-second key lock: a pick or an accepted picture touch sets the
 * busy flag and the next tick clears it, so helpers stop the clock at a known point within a
 * second. The review tests reuse the same start and pick, then turn picture touches into walking
 * characters.
 */
#include "coloring/GameBaseLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "coloring/ColoringFixture.h"
#include "coloring/MQFWNewSprite.h"
#include "resource/Plist.h"
#include "ui/Menu.h"

using namespace kiln;
using coloringtest::ColoringFixture;
using coloringtest::RecordingLayer;

namespace {

constexpr double kFrame = Harness::kFrame;
constexpr int kGreen = 413;
constexpr int kRed = 418;
constexpr int kHandTag = 450;

// Each start helper builds on the one before it, so a test calls only the furthest stage it needs.
// Calling one again begins afresh with a new layer, which the looping tests rely on.
class GameBaseLayerTest : public ColoringFixture {
 protected:
  // A started layer whose palette has slid back to its start.
  RecordingLayer* startSettled() {
    // 1.6 s covers the 0.5 s pause and the 1 s slide with 0.1 s to spare. Before that the pots are
    // still moving across the screen.
    start();
    h.wait(1.6);
    return layer;
  }
  // A started layer with green picked and the key lock free again.
  RecordingLayer* startWithGreen() {
    startSettled();
    tapPot(kGreen);
    EXPECT_EQ(layer->currentColorTag(), kGreen);
    // The pick has set the busy flag, so the clock must cross a tick. Stopping 0.2 s into the new
    // second leaves almost 0.8 s in which a test can touch without meeting the next tick.
    waitIntoTick(0.2);
    EXPECT_FALSE(layer->isBusy());
    return layer;
  }
  // An x between the green and the blue pot: a palette touch there hits no pot.
  float betweenPots() const {
    // Pot boxes are in container coordinates, so the container's origin on screen is added to
    // allow for the scroll position. The result holds only until the palette scrolls again.
    Rect green = pot(kGreen)->boundingBox(), blue = pot(411)->boundingBox();
    Vec2 offset = layer->palette()->getContainer()->convertToWorldSpace({0, 0});
    return offset.x + (green.maxX() + blue.minX()) / 2;
  }
  // Compares the exact class name and looks at direct children only. A search for Sprite therefore
  // passes over MQColorSprite, and the pots inside the palette's container are not found from the
  // layer.
  std::vector<Node*> childrenOfClass(Node* parent, const std::string& name) const {
    std::vector<Node*> found;
    for (Node* child : parent->getChildren())
      if (name == child->className()) found.push_back(child);
    return found;
  }
};

// ---- the stage

TEST_F(GameBaseLayerTest, TheStageAndThePaletteAreBuiltFromTheListInOrder) {
  start();
  EXPECT_TRUE(h.logged("in GameBaseLayer::init()--e--"));
  PaletteScrollView* palette = layer->palette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->getParent(), layer);
  EXPECT_EQ(palette->getZOrder(), 1001);
  EXPECT_EQ(palette->getViewSize(), Size(1280, 270));
  EXPECT_EQ(palette->getContentSize(), Size(1613, 270));
  EXPECT_EQ(palette->getDirection(), PaletteScrollView::Direction::Horizontal);
  // The content is 1613 wide in a 1280 view, so 333 units are hidden. The palette may be pulled a
  // fifth of the view, 256, further: -333 - 256 = -589.
  EXPECT_EQ(palette->getContentOffset(), Vec2(-589, 0));

  Value list = readPlist("GameBaseList.plist");
  // The sizes must agree before the loop below, which uses one index for both the pots and the
  // list.
  ASSERT_EQ(layer->pots().size(), list.asVector().size());
  ASSERT_EQ(layer->pots().size(), 11u);
  for (std::size_t i = 0; i < layer->pots().size(); ++i) {
    const Value& e = list.element(i);
    MQColorSprite* pot = layer->pots()[i];
    const std::string prefix = e["image-n"].asString();
    EXPECT_EQ(pot->getTag(), e["tag"].asInt());
    EXPECT_EQ(pot->colorTag(), e["tag"].asInt());
    EXPECT_EQ(pot->getParent(), palette->getContainer());
    EXPECT_EQ(pot->getZOrder(), 1005);
    Size size = pot->getContentSize();
    // Half the pot's own size is taken off the listed x and y, so the result depends on the
    // picture loaded as well as on the list.
    EXPECT_EQ(pot->getPosition(),
              Vec2(e["x"].asInt() - size.width / 2, e["y"].asInt() - size.height / 2));
    EXPECT_EQ(pot->breathPrefix(), prefix);
    EXPECT_EQ(pot->jumpPrefix(), prefix);
    EXPECT_EQ(pot->angryPrefix(), e["image-a"].asString());
    EXPECT_EQ(pot->frameName(), prefix + "5.png");  // idling from its first frame
  }

  std::vector<Node*> sprites = childrenOfClass(layer, "Sprite");
  auto byPicture = [&](const std::string& name) -> Sprite* {
    for (Node* n : sprites) {
      auto* s = static_cast<Sprite*>(n);
      // A sprite can carry an atlas frame name or a picture file name, so a match on either
      // counts. The first match wins, and no match gives nullptr, which the callers assert against
      // before use.
      if (s->frameName() == name || s->fileName() == name) return s;
    }
    return nullptr;
  };
  Sprite* background = byPicture("u16bg1.jpg");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getZOrder(), -1);
  EXPECT_EQ(background->boundingBox(), Rect(0, 0, 1280, 768));
  Sprite* banner = byPicture("u16bg2.png");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->getPosition(), Vec2(640, 746));
  EXPECT_EQ(banner->getZOrder(), 1000);
  Sprite* shelf = byPicture("u16bg3.png");
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(shelf->getPosition(), Vec2(640, 69));
  EXPECT_FLOAT_EQ(shelf->boundingBox().size.width, 1280);
  EXPECT_EQ(shelf->getZOrder(), 1000);
  std::vector<Node*> menus = childrenOfClass(layer, "Menu");
  ASSERT_EQ(menus.size(), 1u);
  // The menu's 1002 lies above the palette's 1001, which lies above the banner and shelf at 1000,
  // so the order of creation does not decide which is in front.
  EXPECT_EQ(menus[0]->getZOrder(), 1002);
  // Works out to (75, 701), the same point the home button test taps.
  EXPECT_EQ(menus[0]->getPosition(), Vec2(110 / 2 + 20, 768 - 110 / 2 - 12));
}

TEST_F(GameBaseLayerTest, ThePaletteSlidesFromItsFarEndToItsStart) {
  start();
  h.wait(0.45);
  EXPECT_FLOAT_EQ(layer->palette()->getContentOffset().x, -589);
  h.wait(0.6);  // about half-way through the 1 s slide that began at 0.5 s
  float x = layer->palette()->getContentOffset().x;
  // With about 1.05 s gone the slide is 0.55 done, and at an even speed x is near -589 * 0.45 =
  // -265. The bounds of -353.4 and -235.6 leave room for a few frames either way.
  EXPECT_GT(x, -589 * 0.6f);
  EXPECT_LT(x, -589 * 0.4f);
  h.wait(0.5);
  EXPECT_FLOAT_EQ(layer->palette()->getContentOffset().x, 0);
}

// ---- pot pick and picture touch

TEST_F(GameBaseLayerTest, APotPickExcitesThePotSaysItsWordAndMakesItsColourCurrent) {
  startSettled();
  std::size_t before = sounds.size();
  tapPot(kGreen);
  EXPECT_EQ(layer->currentColorTag(), kGreen);
  EXPECT_TRUE(layer->isBusy());
  EXPECT_TRUE(layer->isPaletteTouched());
  // The vectors are compared whole, so this fixes the order of the two sounds and rules out a
  // third.
  EXPECT_EQ(effectsPlayedAfter(before), (std::vector<std::string>{"pubangel.mp3", "pubgreen.mp3"}));
  EXPECT_TRUE(pot(kGreen)->wordSprite()->isVisible());
  h.wait(0.15);
  EXPECT_EQ(pot(kGreen)->frameName(), "u16potgreen2.png");  // excited frames 1..4
  EXPECT_EQ(pot(kRed)->frameName(), "u16potred5.png");      // idling still

  // The next pick, a tick later, calms the first pot again.
  waitIntoTick(0.2);
  // Without the tick crossed just above, the busy flag from the green pick would still be set and
  // this tap would pick nothing.
  tapPot(kRed);
  EXPECT_EQ(layer->currentColorTag(), kRed);
  h.wait(0.1);
  EXPECT_EQ(pot(kGreen)->frameName(), "u16potgreen5.png");
}

TEST_F(GameBaseLayerTest, TouchingThePictureBeforeAnyPickDoesNothing) {
  startSettled();
  h.tap({640, 400});
  // The same spot does count as a picture touch once a colour is picked, so here it is the missing
  // pick alone that stops it.
  h.tap({betweenPots(), 130});
  EXPECT_TRUE(layer->calls.empty());
  // 10 is the tag held while no colour has been picked.
  EXPECT_EQ(layer->currentColorTag(), 10);
  EXPECT_FALSE(layer->isBusy());
  // rfind with position 0 can match only at the start of the line, so this says that no line
  // begins with "case:".
  for (const std::string& line : h.logLines()) EXPECT_NE(line.rfind("case:", 0), 0u) << line;
}

TEST_F(GameBaseLayerTest, PictureTouchesBelow130BelongToThePalette) {
  startWithGreen();
  const float x = betweenPots();
  h.tap({x, 129});
  EXPECT_TRUE(layer->calls.empty());
  EXPECT_FALSE(layer->isBusy());
  // A y rounded to a whole number would become 130 and pass; the limit has to be compared with the
  // fraction kept.
  h.tap({x, 129.9f});
  EXPECT_TRUE(layer->calls.empty());
  EXPECT_EQ(layer->currentColorTag(), kGreen);

  h.clearLog();
  // 130 itself belongs to the picture. The refused taps above left the lock free, so this one can
  // follow them within the same second.
  h.tap({x, 130});
  ASSERT_EQ(layer->calls.size(), 1u);
  EXPECT_EQ(layer->calls[0].point, Vec2(x, 130));
  EXPECT_EQ(layer->calls[0].tint, (Color3{20, 180, 30}));
  EXPECT_EQ(layer->calls[0].tag, kGreen);
  EXPECT_EQ(layer->currentTint(), (Color3{20, 180, 30}));
  EXPECT_TRUE(layer->isBusy());
  EXPECT_TRUE(h.logged("case:413,r:20,g:180,b:30"));
}

TEST_F(GameBaseLayerTest, OnlyTheFirstPictureTouchOfAKeyLockSecondPasses) {
  startWithGreen();  // 0.2 s into a second
  h.tap({300, 500});
  h.wait(0.3);
  h.tap({700, 500});
  h.wait(0.3);
  h.tap({700, 300});  // 0.8 s in: still the same second
  // Of three touches at about 0.2, 0.5 and 0.8 s only the first reached the layer; the others are
  // dropped, not queued for the next tick.
  ASSERT_EQ(layer->calls.size(), 1u);
  EXPECT_EQ(layer->calls[0].point, Vec2(300, 500));
  EXPECT_TRUE(layer->isBusy());
  waitIntoTick(0.05);  // the next tick has freed the lock
  EXPECT_FALSE(layer->isBusy());
  h.tap({700, 500});
  ASSERT_EQ(layer->calls.size(), 2u);
  EXPECT_EQ(layer->calls[1].point, Vec2(700, 500));
}

TEST_F(GameBaseLayerTest, TheKeyLockTicksEverySecondFromStageEntryAndStopsOnExit) {
  startWithGreen();
  // Busy is cleared on the tick, never sooner.
  waitIntoTick(0.1);
  h.tap({640, 400});
  ASSERT_TRUE(layer->isBusy());
  // The clock goes from 0.1 to 0.95 s of the same second, so no tick falls in between. The 0.1 s
  // wait that follows crosses one.
  waitIntoTick(0.95);
  EXPECT_TRUE(layer->isBusy());
  h.wait(0.1);
  EXPECT_FALSE(layer->isBusy());

  h.tap({640, 400});
  // The extra reference keeps the layer alive once its parent lets go of it, so the flag can still
  // be read. The release at the end balances it.
  layer->retain();
  layer->removeFromParent();  // off the stage: the lock no longer ticks
  // Long enough for at least two ticks, either of which would have cleared the flag.
  h.wait(2.5);
  EXPECT_TRUE(layer->isBusy());
  layer->release();
}

TEST_F(GameBaseLayerTest, APotTapWhileBusyStillTakesTheHandAwayButPicksNothing) {
  start();
  layer->review = true;  // the review drop sets the busy flag even before a pick
  // Just past the three seconds after which the hand appears, so there is a hand to take away.
  h.wait(3.1);
  ASSERT_NE(layer->getChildByTag(kHandTag), nullptr);
  EXPECT_FALSE(layer->isPaletteTouched());
  waitIntoTick(0.2);
  h.tap({640, 400});
  ASSERT_TRUE(layer->isBusy());
  std::size_t before = sounds.size();
  tapPot(kGreen);
  EXPECT_EQ(layer->getChildByTag(kHandTag), nullptr);
  EXPECT_TRUE(layer->isPaletteTouched());
  // The tag is still 10: the busy flag blocked the pick, although the same tap removed the hand
  // and marked the palette as touched.
  EXPECT_EQ(layer->currentColorTag(), 10);
  EXPECT_TRUE(effectsPlayedAfter(before).empty());

  // A second pot tap within the same second after a pick picks nothing either.
  waitIntoTick(0.2);
  tapPot(kGreen);
  ASSERT_EQ(layer->currentColorTag(), kGreen);
  // The mark is moved past the sounds of the green pick, so that only the red tap is judged.
  before = sounds.size();
  tapPot(kRed);
  EXPECT_EQ(layer->currentColorTag(), kGreen);
  EXPECT_TRUE(effectsPlayedAfter(before).empty());
}

// ---- the hint hand

TEST_F(GameBaseLayerTest, TheHandComesAfterThreeSecondsAndPulses) {
  start();
  h.wait(2.95);
  EXPECT_EQ(layer->getChildByTag(kHandTag), nullptr);
  h.wait(0.1);
  Node* hand = layer->getChildByTag(kHandTag);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->getPosition(), Vec2(550, 50));
  EXPECT_FLOAT_EQ(hand->getRotation(), -15);
  EXPECT_EQ(hand->getZOrder(), 2000);
  // The scale swings from 0.7 to 0.8 in half a second and back in the next half. The checks at
  // about 3.05, 3.5, 4.0 and 4.5 s fall near its turning points, and at 3.05 s a tenth of the
  // rise, 0.01, is within the tolerance.
  EXPECT_NEAR(hand->getScale(), 0.7f, 0.02f);
  EXPECT_EQ(static_cast<Sprite*>(hand)->fileName(), "hand.png");
  h.wait(0.45);
  EXPECT_NEAR(hand->getScale(), 0.8f, 0.02f);
  h.wait(0.5);
  EXPECT_NEAR(hand->getScale(), 0.7f, 0.02f);
  h.wait(0.5);
  EXPECT_NEAR(hand->getScale(), 0.8f, 0.02f);
}

TEST_F(GameBaseLayerTest, TheHandNeverShowsWhenThePaletteIsTouchedWithinThreeSeconds) {
  // A tap on a pot, and a tap on the palette beside every pot: both count as touching it.
  for (Vec2 tap : {Vec2{-1, -1}, Vec2{1250, 250}}) {
    start();
    h.wait(2.0);
    if (tap.x < 0)
      tapPot(kRed);
    else
      h.tap(tap);
    EXPECT_TRUE(layer->isPaletteTouched());
    // Brings the total to 5 s, well beyond the moment when an untouched palette would have brought
    // the hand.
    h.wait(3.0);
    EXPECT_EQ(layer->getChildByTag(kHandTag), nullptr);
  }
}

// ---- the paint flight

TEST_F(GameBaseLayerTest, A650UnitFlightTakesHalfASecondAndTheWordComesWhenTheCopyHasShrunk) {
  startWithGreen();
  MQColorSprite* green = pot(kGreen);
  Vec2 start =
      onScreen(green) + Vec2(green->getContentSize().width / 2, green->getContentSize().height / 2);
  // 390 and 520 are three and four times 130, so the distance is five times 130, or 650. Covered
  // in 0.5 s, that is 1300 units a second.
  Vec2 target = start + Vec2(390, 520);  // 650 units away
  layer->flightTarget = target;

  std::size_t childrenBefore = layer->getChildrenCount();
  std::size_t before = sounds.size();
  // The touch is away from the target on purpose: the copy must fly to flightTarget, so the
  // landing check cannot pass by way of the touched point.
  h.down(0, {900, 450});
  double touchedAt = h.now() - kFrame;  // the flight starts before the frame that follows
  h.up(0, {900, 450});
  ASSERT_EQ(layer->calls.size(), 1u);
  EXPECT_NEAR(layer->flightTime(), 0.5f, 1e-4f);
  // Holds the tag of the word still to be spoken; it is back at 0 once the word has sounded.
  EXPECT_EQ(layer->wordSoundTag(), kGreen);

  std::vector<Node*> copies = childrenOfClass(layer, "MQColorSprite");
  // The pots hang in the palette's container, so the flying copy is the one MQColorSprite directly
  // under the layer.
  ASSERT_EQ(copies.size(), 1u);
  auto* copy = static_cast<MQColorSprite*>(copies[0]);
  // The layer drops the copy at the end of the flight, and the checks after that still read it.
  copy->retain();
  EXPECT_EQ(copy->getZOrder(), 1005);
  EXPECT_EQ(copy->colorTag(), kGreen);
  EXPECT_EQ(copy->frameName(), "u16potgreen5.png");
  EXPECT_EQ(layer->getChildrenCount(), childrenBefore + 1);

  // Lands at 0.5 s, shrinks for 0.3 s, then the word, then it is gone.
  h.wait(touchedAt + 0.5 - h.now());
  EXPECT_NEAR(copy->getPositionX(), target.x, 0.5f);
  EXPECT_NEAR(copy->getPositionY(), target.y, 0.5f);
  EXPECT_TRUE(effectsPlayedAfter(before).empty());
  // Waits are measured from the touch, so frames used by earlier steps do not add up. This one
  // stops a frame short of 0.8 s, and the two frames after it straddle the moment of the word.
  h.wait(touchedAt + 0.8 - kFrame - h.now());
  EXPECT_TRUE(effectsPlayedAfter(before).empty());
  EXPECT_NEAR(copy->getScale(), 0, 0.1f);
  h.wait(2 * kFrame);
  ASSERT_EQ(effectsPlayedAfter(before), std::vector<std::string>{"pubgreen.mp3"});
  double spokenAt = sounds.back().time;
  EXPECT_NEAR(spokenAt, touchedAt + 0.8, kFrame + 1e-6);
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_EQ(layer->wordSoundTag(), 0);
  copy->release();
}

TEST_F(GameBaseLayerTest, TheWordOfTheFlightFollowsTheLanguageFlag) {
  Settings::instance().setInteger("gameLanguage", 0);
  startWithGreen();
  layer->flightTarget = Vec2(640, 500);
  // Taken after the pick, which has already spoken a word of its own.
  std::size_t before = sounds.size();
  h.tap({640, 500});
  // The flight, then 0.3 s of shrinking, then 0.1 s to spare for the word.
  h.wait(layer->flightTime() + 0.4);
  EXPECT_EQ(effectsPlayedAfter(before), std::vector<std::string>{"pubgreen_c.mp3"});
}

// ---- palette bounds while dragging

TEST_F(GameBaseLayerTest, DraggingThePaletteIsHeldAtZeroAndAtMinus589) {
  startSettled();
  PaletteScrollView* palette = layer->palette();
  ASSERT_FLOAT_EQ(palette->getContentOffset().x, 0);

  h.down(1, {300, 100});
  // The palette already rests at 0, so every step to the right would push it past its start if
  // nothing held it.
  for (int x = 300; x <= 800; x += 25) {
    h.move(1, {static_cast<float>(x), 100});
    EXPECT_LE(palette->getContentOffset().x, 0) << x;
  }
  EXPECT_FLOAT_EQ(palette->getContentOffset().x, 0);
  // Back left, well past the far end.
  for (int x = 800; x >= -600; x -= 25) {
    h.move(1, {static_cast<float>(x), 100});
    EXPECT_GE(palette->getContentOffset().x, -589) << x;
  }
  EXPECT_FLOAT_EQ(palette->getContentOffset().x, -589);
  h.up(1, {-600, 100});
  EXPECT_TRUE(layer->calls.empty());
  EXPECT_EQ(layer->currentColorTag(), 10);  // a drag is no pick
  h.wait(1.0);
  float rest = palette->getContentOffset().x;
  // On release the palette springs back from the overshoot to the end of its content, 1280 - 1613
  // = -333. The half unit allows for rounding.
  EXPECT_GE(rest, -333.5f);
  EXPECT_LE(rest, 0);
}

// ---- the frame-animation builders of the base

TEST_F(GameBaseLayerTest, InitActionUsesFourDigitNamesAndAllActionPlainNamesForever) {
  start();
  SpriteFrame* any = SpriteFrameCache::instance().frame("u16potgreen1.png");
  // All eight names share one texture and rectangle, so only the name tells them apart. wing1 and
  // lion0001 exist so that a builder using the wrong naming scheme would find a frame and show up
  // in the list.
  for (const char* name : {"wing0001.png", "wing0002.png", "wing0003.png", "lion1.png", "lion2.png",
                           "lion3.png", "wing1.png", "lion0001.png"}) {
    SpriteFrameCache::instance().addFrame(
        name, SpriteFrame::create(any->texture(), any->rect(), false, {}, any->originalSize()));
  }
  auto playedBy = [&](const std::function<void(Sprite*)>& startIt, double seconds) {
    Sprite* sprite = Sprite::createWithFrameName("u16potgreen1.png");
    // The sprite has to be on the running stage, or its animation would not advance.
    layer->addChild(sprite);
    startIt(sprite);
    std::vector<std::string> shown;
    // Adding 0.5 before the cut to int rounds to the nearest frame, so 0.65 s gives 39 frames even
    // if the product falls a hair short.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      h.frames(1);
      // Only changes are written down, so a frame held for several ticks appears once.
      if (shown.empty() || shown.back() != sprite->frameName())
        shown.push_back(sprite->frameName());
    }
    return shown;
  };
  using Names = std::vector<std::string>;
  // Three frames of 0.1 s are over after 0.3 s. Watching for a full second shows that the
  // animation ends there and does not start again.
  EXPECT_EQ(playedBy([&](Sprite* s) { layer->init_Action("wing", 3, s, false, 0, 0.1f); }, 1),
            (Names{"wing0001.png", "wing0002.png", "wing0003.png"}));
  // The only difference is the fifth argument: 1 plays the frames from last to first.
  EXPECT_EQ(playedBy([&](Sprite* s) { layer->init_Action("wing", 3, s, false, 1, 0.1f); }, 1),
            (Names{"wing0003.png", "wing0002.png", "wing0001.png"}));
  // At 0.1 s a frame, 0.65 s reaches into the seventh frame, which is two full rounds and the
  // start of a third. The call below does the same with 1.25 s at 0.2 s.
  EXPECT_EQ(playedBy([&](Sprite* s) { layer->init_Action("wing", 3, s, true, 0, 0.1f); }, 0.65),
            (Names{"wing0001.png", "wing0002.png", "wing0003.png", "wing0001.png", "wing0002.png",
                   "wing0003.png", "wing0001.png"}));
  EXPECT_EQ(playedBy([&](Sprite* s) { layer->all_Action("lion", 3, s, 0.2f); }, 1.25),
            (Names{"lion1.png", "lion2.png", "lion3.png", "lion1.png", "lion2.png", "lion3.png",
                   "lion1.png"}));
}

// ---- the route home

TEST_F(GameBaseLayerTest, TheBackKeyLeavesExactlyLikeTheHomeButton) {
  struct Leave {
    const char* name;
    bool backKey;
  };
  std::vector<std::vector<std::string>> heard;
  for (Leave leave : {Leave{"home button", false}, Leave{"back key", true}}) {
    startSettled();
    // Music has to be playing for the stop to appear among the recorded calls.
    kiln::AudioEngine::instance().playBackgroundMusic("u16backmusic.ogg", true);
    std::size_t before = sounds.size();
    Scene* scene = h.scene();
    kiln::Retained<RecordingLayer> left(layer);  // the replaced scene releases it
    if (leave.backKey) {
      h.keyBack();
    } else {
      h.tap({110 / 2 + 20, 768 - 110 / 2 - 12});
    }
    h.frames(1);
    EXPECT_EQ(left->homeClicks, 1) << leave.name;
    ASSERT_NE(h.scene(), scene) << leave.name;
    ASSERT_EQ(h.scene()->getChildrenCount(), 1u);
    EXPECT_STREQ(h.scene()->getChildren()[0]->className(), "ColorChooseGameLayer") << leave.name;
    std::vector<std::string> calls;
    for (std::size_t i = before; i < sounds.size(); ++i) {
      // A call without a file leaves a space at the end, hence "effect stopAll " below.
      calls.push_back((sounds[i].music ? "music " : "effect ") + sounds[i].op + " " +
                      sounds[i].file);
    }
    heard.push_back(calls);
  }
  ASSERT_EQ(heard.size(), 2u);
  ASSERT_GE(heard[0].size(), 3u);
  // The leave itself: every effect stopped, the home sound, the music stopped.
  EXPECT_EQ(heard[0][0], "effect stopAll ");
  EXPECT_EQ(heard[0][1], "effect play pubhome.mp3");
  EXPECT_EQ(heard[0][2].rfind("music stop", 0), 0u) << heard[0][2];
  // The entire record must agree, including whatever was played after the first three calls.
  EXPECT_EQ(heard[0], heard[1]);
}

// ---- the review drop

class ReviewDrop : public GameBaseLayerTest {
 protected:
  void writeReviewList() {
    // Four colours walk with their pots' frames; green is not in the list.
    auto walker = [](const char* prefix) { return ValueMap{{"num", 4}, {"image-n", prefix}}; };
    // The keys are colour tags written as text, and a tag without a key sends nobody.
    writeResource("s197uImageslist.plist", writePlist(ValueMap{{"418", walker("u16potred")},
                                                               {"412", walker("u16potbrown")},
                                                               {"420", walker("u16potblack")},
                                                               {"415", walker("u16potpink")}}));
  }
  RecordingLayer* startReview(int tag) {
    startSettled();
    // Review is switched on before the pick; the tick crossed afterwards frees the lock, so the
    // test's first picture touch is accepted.
    layer->review = true;
    tapPot(tag);
    EXPECT_EQ(layer->currentColorTag(), tag);
    waitIntoTick(0.2);
    return layer;
  }
  std::vector<Node*> walkers() const { return childrenOfClass(layer, "MQFWNewSprite"); }
  bool loggedWhichColor() const {
    for (const std::string& line : h.logLines())
      if (line.rfind("whichColor", 0) == 0) return true;
    return false;
  }
};

TEST_F(ReviewDrop, ATagMissingFromTheListOnlySetsTheBusyFlag) {
  writeReviewList();
  startReview(kGreen);
  std::size_t children = layer->getChildrenCount();
  std::size_t before = sounds.size();
  h.clearLog();
  h.tap({640, 400});
  EXPECT_TRUE(layer->isBusy());
  h.wait(3);
  EXPECT_EQ(layer->getChildrenCount(), children);
  EXPECT_TRUE(effectsPlayedAfter(before).empty());
  EXPECT_FALSE(loggedWhichColor());
  EXPECT_TRUE(layer->calls.empty());
}

TEST_F(ReviewDrop, WithoutTheListNothingIsSentAndNothingIsLogged) {
  startReview(kRed);
  std::size_t children = layer->getChildrenCount();
  h.clearLog();
  h.tap({640, 400});
  EXPECT_TRUE(layer->isBusy());
  h.wait(1);
  EXPECT_EQ(layer->getChildrenCount(), children);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // log.
  EXPECT_TRUE(h.logLines().empty()) << h.logLines().front();
}

TEST_F(ReviewDrop, OnlyTheMiddleBandSendsACharacter) {
  writeReviewList();
  startReview(kRed);
  struct Case {
    float y;
    bool sends;
  };
  // Both edges, 200 and 700, are inside the band. A touch outside it leaves the busy flag clear,
  // unlike a touch inside it with a colour missing from the list.
  for (Case c : {Case{199, false}, Case{701, false}, Case{200, true}, Case{700, true}}) {
    waitIntoTick(0.2);
    // Characters from earlier cases are still walking about, so the count is compared with the one
    // just before the tap.
    std::size_t before = walkers().size();
    h.tap({640, c.y});
    EXPECT_EQ(layer->isBusy(), c.sends) << c.y;
    EXPECT_EQ(walkers().size(), before + (c.sends ? 1 : 0)) << c.y;
  }
}

TEST_F(ReviewDrop, TheFirstDropAfterAPickSpeaksTwiceAndComesToTheFront) {
  writeReviewList();
  startReview(kRed);
  EXPECT_TRUE(layer->isFirstDrop());
  MQColorSprite* red = pot(kRed);
  const Vec2 point{640, 400};
  std::size_t before = sounds.size();
  h.down(0, point);
  double droppedAt = h.now() - kFrame;
  h.up(0, point);
  EXPECT_FALSE(layer->isFirstDrop());
  std::vector<Node*> sent = walkers();
  ASSERT_EQ(sent.size(), 1u);
  auto* walker = static_cast<Sprite*>(sent[0]);
  walker->retain();
  EXPECT_EQ(walker->getZOrder(), 2001);

  Vec2 from = onScreen(red);
  Size size = walker->getContentSize();
  // The walk starts from the pot's place plus half the character's size, cut to whole units, and
  // runs at 1500 units a second.
  Vec2 start(std::trunc(from.x + size.width / 2), std::trunc(from.y + size.height / 2));
  double walk = start.distance(point) / 1500;
  // The walk-in ends at the point, then the word, the growth to full size and the word again.
  h.wait(droppedAt + walk + 0.1 - h.now());
  EXPECT_NEAR(walker->getPositionX(), 640, 1);
  EXPECT_NEAR(walker->getPositionY(), 400, 1);
  EXPECT_EQ(effectsPlayedAfter(before), std::vector<std::string>{"pubred.mp3"});
  // 0.25 s after arrival the 0.2 s growth is over, so the second word has sounded and the scale is
  // full.
  h.wait(0.15);
  EXPECT_EQ(effectsPlayedAfter(before), (std::vector<std::string>{"pubred.mp3", "pubred.mp3"}));
  EXPECT_FLOAT_EQ(walker->getScale(), 1.0f);
  EXPECT_TRUE(h.logged("whichColor = 418"));
  EXPECT_TRUE(walker->frameName().rfind("u16potred", 0) == 0) << walker->frameName();
  // Red stays where it was put; gone after the wander and the fade.
  h.wait(7.0);
  EXPECT_NEAR(walker->getPositionX(), 640, 1);
  EXPECT_NE(walker->getParent(), nullptr);
  h.wait(1.1);
  EXPECT_EQ(walker->getParent(), nullptr);
  walker->release();
}

TEST_F(ReviewDrop, LaterDropsSpeakOnceAtSixTenthsBehindTheFirst) {
  writeReviewList();
  startReview(kRed);
  h.tap({640, 400});
  waitIntoTick(0.2);
  // By this tick the first character has spoken both its words, so they fall before the mark.
  std::size_t before = sounds.size();
  h.tap({500, 300});
  std::vector<Node*> sent = walkers();
  ASSERT_EQ(sent.size(), 2u);
  // The order of the children is not relied on; the first drop stands at 2001 and later ones at
  // 2000.
  Node* second = sent[0]->getZOrder() == 2000 ? sent[0] : sent[1];
  EXPECT_EQ(second->getZOrder(), 2000);
  h.wait(1.0);
  EXPECT_EQ(effectsPlayedAfter(before), std::vector<std::string>{"pubred.mp3"});
  EXPECT_FLOAT_EQ(second->getScale(), 0.6f);
}

TEST_F(ReviewDrop, EachColourWandersItsOwnWay) {
  writeReviewList();
  struct Case {
    int tag;
    Vec2 by;
  };
  for (Case c :
       {Case{412, {-200, 0}}, Case{420, {-150, -200}}, Case{415, {200, 0}}, Case{418, {0, 0}}}) {
    startReview(c.tag);
    const Vec2 point{640, 450};
    h.tap(point);
    ASSERT_EQ(walkers().size(), 1u) << c.tag;
    Node* walker = walkers()[0];
    // Walked in (under 0.8 s from any pot), grown and spoken in 0.2 s, wandered for 7 s: the
    // 1 s fade has begun.
    h.wait(8.0);
    ASSERT_NE(walker->getParent(), nullptr) << c.tag;
    EXPECT_NEAR(walker->getPositionX(), point.x + c.by.x, 1) << c.tag;
    EXPECT_NEAR(walker->getPositionY(), point.y + c.by.y, 1) << c.tag;
    EXPECT_LT(walker->getOpacity(), 255) << c.tag;
  }
}

}  // namespace
