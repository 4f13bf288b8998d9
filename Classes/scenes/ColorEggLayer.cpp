/*
 * Runs a page on which the player colours a large egg area by area. The area pictures hang on the
 * egg and their states sit in one list, indexed by tag; a tap picks an area, which takes its
 * colour when the drop lands, and that landing checks whether the current band is complete. A
 * complete band lifts the egg to show the next one, and the fifth starts the finale: the egg
 * shrinks, the rabbit walks in and talks, then the egg can be tapped to jump or shake. The finale
 * is a chain of timed callbacks, each starting the next, guarded by step_, eggReady_ and
 * canClickEgg_.
 */
#include "scenes/ColorEggLayer.h"

#include <functional>
#include <string_view>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Value.h"
#include "bridge/MQUmeng.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "input/TouchDispatcher.h"
#include "particle/ParticleSystem.h"
#include "render/TextureCache.h"
#include "resource/Plist.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"
#include "toolkit/PixelHitTest.h"

namespace {

// ---- data tables

constexpr const char* kAtlases[] = {"s172ImgOne.plist", "s172ImgTwo.plist"};
// Read twice: setInterface takes the scene's pictures from "infoAry", addWhiteEgg the egg's areas
// from "colorEggAry".
constexpr const char* kInfoList = "s172InfoList.plist";
constexpr const char* kPageName = "ColorEggLayer";
constexpr const char* kMusic = "s172backmusic.ogg";
constexpr const char* kRiseSound = "s172up.mp3";

// Pictures of "infoAry" are shifted right by this much; the rabbit waits far out of sight.
constexpr float kPictureShiftX = 128;
constexpr float kRabbitShiftX = 16384;

// Out of 255, so an area not yet coloured shows at about 8 percent; changeSpriteColor raises it to
// 255.
constexpr std::uint8_t kUncoloredOpacity = 21;
// An area's state: coloured at least once, or not yet.
constexpr std::string_view kColouredState = "1", kUncolouredState = "0";
// Areas are written a little above where they sit: most 45 points, these 43.
constexpr float kAreaDrop = 45, kAreaDropLower = 43;
constexpr int kFirstLowerDropTag = 34, kHighDropTag = 39;
constexpr int kSmallDotTags[] = {42, 43, 45, 46};
constexpr float kSmallDotScale = 0.85f;
constexpr int kMiddlePieceTag = 44;
constexpr float kMiddlePieceScale = 0.95f;
constexpr kiln::Size kHitTargetSize = {900, 1100};

// The egg rises into view when the scene opens, and after each of the first four bands.
constexpr float kEggX = 678;
constexpr float kRiseDelay = 0.2f;
constexpr float kRiseTime = 2.0f;
constexpr float kEggFirstY = -175;

// The bands, in the order they are coloured: their state entries and where the egg rises to
// when they are complete (the fifth shrinks the egg instead).
struct Band {
  // Both ends are inclusive indexes into areaStates_, and an area's tag is its index plus 21, so
  // {7, 12} covers tags 28 to 33. Each index in a range needs an area in "colorEggAry": without
  // one its state stays "0" and the band never completes.
  int first, last;
  float riseTo;
};
constexpr Band kBands[] = {
    {0, 6, 60}, {7, 12, 230}, {13, 19, 410}, {20, 26, 660}, {27, 37, 0},
};
// step_ counts from 1 and picks kBands[step_ - 1], so this must equal the number of bands.
constexpr int kLastBandStep = 5;
constexpr float kShrinkDelay = 1.0f;

// The egg shrinks and hops at the bottom; the sparkle bursts there.
constexpr float kShrinkTime = 0.1f;
constexpr float kSmallScale = 0.5f;
// As long as kShrinkTime, so the hops begin when the egg has reached the bottom and not while it
// is still moving there.
constexpr float kLandingHopDelay = 0.1f;
constexpr float kLandingHopTime = 0.25f;
constexpr float kHopSoundDelay = 0.5f;
// It is part of the JumpTo's own duration, so it slows the hops instead of leaving a rest after
// them: 3 landing hops take 3 x 0.25 + 0.5 = 1.25 s.
constexpr float kEndPause = 0.5f;  // added to every hop series
constexpr const char* kSparkle = "s172FlashEgg.plist";
constexpr int kSparkleZOrder = 1;

// The rabbit comes in from the right and talks.
constexpr float kRabbitDelay = 1.0f;
constexpr kiln::Vec2 kRabbitEntry = {1009, 406};
// Short enough to look like a jump cut: the rabbit comes from kRabbitShiftX, and a longer move
// would show it racing across the screen.
constexpr float kRabbitEntryTime = 0.01f;
constexpr kiln::Vec2 kRabbitPlace = {850, 349};
constexpr int kRabbitHopFrames = 9;
constexpr float kRabbitHopFrameDelay = 0.125f;
// Equals 9 hop frames x 0.125 s, so the hopping lasts just as long as the walk; change the three
// values together.
constexpr float kRabbitWalkTime = 1.125f;
constexpr float kRabbitPause = 0.5f;
constexpr int kRabbitSayFrames = 14;
constexpr float kFirstSayFrameDelay = 0.2f;
// 14 frames x 0.14 s = 1.96 s of talking for the second sentence, against 14 x 0.2 = 2.8 s for the
// first.
constexpr float kSecondSayFrameDelay = 0.14f;

constexpr kiln::Vec2 kSentencePlace = {820, 580};
constexpr int kSentenceZOrder = 23, kSentenceBoxZOrder = 22;
// Matches the 2.8 s of the first talking run, so the rabbit is through with it when the second
// sentence starts the next run.
constexpr float kSentenceFrameDelay = 2.8f;
constexpr float kSentenceShown = 4.8f;
constexpr float kSentenceFade = 0.01f;
// Counted from the start of rabbitSay, as is kFinaleEndDelay.
constexpr float kEggPlayDelay = 2.8f;
constexpr float kFinaleEndDelay = 3.0f;

// Egg play: jumps in the middle, shakes standing on its foot.
constexpr kiln::Vec2 kJumpPlace = {512, 410};
constexpr float kJumpSoundDelay = 0.2f;
constexpr kiln::Vec2 kShakePlace = {512, 147.5f};

const char* byLanguage(const char* english, const char* chinese) {
  return GameLanguage::isEnglish() ? english : chinese;
}

// Built from the current language at each call. preloadAudio and unloadAudio both walk this list,
// so a sound added here is loaded and released with the rest.
std::vector<const char*> effectFiles() {
  return {byLanguage("s172Eastereggiscolorful.mp3", "s172Eastereggiscolorful_c.mp3"),
          byLanguage("s172ilove.mp3", "s172ilove_c.mp3"),
          "s172all.mp3",
          "s172jump.mp3",
          "s172one.mp3",
          "s172rabbit.mp3",
          "s172small.mp3",
          "s172shake.mp3",
          kRiseSound};
}

// The callers run the result on the layer itself, which ties the pending step, and the `this` it
// captures, to the layer's own actions.
kiln::Sequence* after(float seconds, std::function<void()> step) {
  return kiln::Sequence::create(
      {kiln::DelayTime::create(seconds), kiln::CallFunc::create(std::move(step))});
}

bool isSmallDot(int tag) {
  for (int t : kSmallDotTags) {
    if (t == tag) return true;
  }
  return false;
}

// A draw of 0 or 1 with equal chance.
bool coinFlip() {
  return kiln::random32() % 2 == 0;
}

}  // namespace

// ---- creation

kiln::Scene* ColorEggLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  // If the layer cannot be made, the caller still gets a scene, only an empty one.
  if (ColorEggLayer* layer = create()) scene->addChild(layer);
  return scene;
}

ColorEggLayer* ColorEggLayer::create() {
  return kiln::createAutoreleased<ColorEggLayer>();
}

bool ColorEggLayer::init() {
  kiln::log("in ColorEggLayer::init()--b--");
  if (!GameBaseLayer::init()) return false;
  // The atlases come first because setInterface and addWhiteEgg create their sprites by frame
  // name.
  for (const char* atlas : kAtlases) kiln::SpriteFrameCache::instance().addAtlas(atlas);
  step_ = 0;
  eggReady_ = false;
  canClickEgg_ = false;
  areaStates_.clear();
  areaList_.clear();
  kiln::log("in ColorEggLayer::init()--m1--");
  kiln::log("in ColorEggLayer::init()--m2--");
  preloadAudio();
  kiln::log("in ColorEggLayer::init()--m3--");
  setInterface();
  kiln::log("in ColorEggLayer::init()--m4--");
  setClearAry();
  kiln::log("in ColorEggLayer::init()--m5--");
  // Needs the egg picture that setInterface adds under kEggTag; without it no area is created.
  addWhiteEgg();
  kiln::log("in ColorEggLayer::init()--m6--");

  kiln::AudioEngine::instance().playEffect(kRiseSound);
  // From here on checkStep watches the first band; at 0 it would ignore every landing.
  step_ = 1;
  for (kiln::Node* picture : eggPictures()) {
    picture->runAction(
        kiln::Sequence::create({kiln::DelayTime::create(kRiseDelay),
                                kiln::MoveTo::create(kRiseTime, {kEggX, kEggFirstY})}));
  }

  MQUmeng::beginLogPageView(kPageName);
  setTouchEnabled(true);
  kiln::log("in ColorEggLayer::init()--e--");
  return true;
}

void ColorEggLayer::setInterface() {
  const kiln::Value list = kiln::readDataPlist(kInfoList);
  for (const kiln::Value& entry : list["infoAry"].asVector()) {
    // An entry whose frame cannot be found is skipped, so later code looks pictures up by tag and
    // checks for null.
    kiln::Sprite* picture = kiln::Sprite::createWithFrameName(entry["img"].asString());
    if (!picture) continue;
    int tag = entry["tag"].asInt();
    float shift = tag == kRabbitTag ? kRabbitShiftX : kPictureShiftX;
    picture->setPosition(entry["img_x"].asFloat() + shift, entry["img_y"].asFloat());
    addChild(picture, entry["zOrder"].asInt(), tag);
  }
}

void ColorEggLayer::setClearAry() {
  areaStates_.assign(kAreaCount, std::string(kUncolouredState));
}

void ColorEggLayer::addWhiteEgg() {
  kiln::Node* egg = getChildByTag(kEggTag);
  if (!egg) {
    kiln::log("ColorEggLayer: no egg picture to carry the areas");
    return;
  }
  const kiln::Value list = kiln::readDataPlist(kInfoList);
  for (const kiln::Value& entry : list["colorEggAry"].asVector()) {
    int tag = entry["tag"].asInt();
    // The tag becomes an index into areaStates_ (tag - kFirstAreaTag), so a tag outside the range
    // would have no state to record its colouring.
    if (tag < kFirstAreaTag || tag >= kFirstAreaTag + kAreaCount) {
      kiln::log("ColorEggLayer: area tag %d is outside 21..58", tag);
      continue;
    }
    kiln::Sprite* area = kiln::Sprite::createWithFrameName(entry["img"].asString());
    if (!area) continue;
    // Tags 21 to 33 and tag 39 go down by 45, the others by 43: written at y 500, tag 39 sits at
    // 455 and tag 40 at 457.
    float drop = tag < kFirstLowerDropTag || tag == kHighDropTag ? kAreaDrop : kAreaDropLower;
    area->setPosition(entry["space_x"].asFloat(), entry["space_y"].asFloat() - drop);
    area->setOpacity(kUncoloredOpacity);
    if (isSmallDot(tag)) area->setScale(kSmallDotScale);
    if (tag == kMiddlePieceTag) area->setScale(kMiddlePieceScale);
    // As children of the egg the areas rise, shrink, jump and sway with it and need no actions of
    // their own.
    egg->addChild(area, -1, tag);
    areaList_.emplace_back(area);
  }
}

void ColorEggLayer::preloadAudio() {
  kiln::AudioEngine& audio = kiln::AudioEngine::instance();
  audio.preloadBackgroundMusic(kMusic);
  for (const char* file : effectFiles()) audio.preloadEffect(file);
}

void ColorEggLayer::unloadAudio() {
  kiln::AudioEngine& audio = kiln::AudioEngine::instance();
  for (const char* file : effectFiles()) audio.unloadEffect(file);
}

// ---- stage entry and exit

void ColorEggLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic(kMusic, true);
  GameBaseLayer::onEnter();
}

void ColorEggLayer::onExit() {
  unregisterFromTouchDispatcher();
  unloadAudio();
  GameBaseLayer::onExit();
}

void ColorEggLayer::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, kTouchPriority, false, this);
}

// ---- touch

bool ColorEggLayer::touchBegan(kiln::Touch* touch) {
  const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
  kiln::log("======%f =======%f   ", point.x, point.y);
  kiln::Node* egg = getChildByTag(kEggTag);
  // The egg reacts only after it has shrunk (eggReady_) and reclickEgg has opened it for play;
  // until then the touch goes to the base layer, as does one beside the egg.
  if (eggReady_ && canClickEgg_ && egg && egg->boundingBox().containsPoint(point)) {
    // Closed before the play starts, so a second tap cannot lay another jump or shake over the
    // running one. jumpEgg and shakeEgg schedule reclickEgg for the moment their motion ends.
    canClickEgg_ = false;
    if (coinFlip()) {
      jumpEgg();
    } else {
      shakeEgg();
    }
    return false;
  }
  GameBaseLayer::touchBegan(touch);
  return true;
}
void ColorEggLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void ColorEggLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

bool ColorEggLayer::isHaveAlpha(kiln::Vec2 point, kiln::Sprite* area) {
  return PixelHitTest::isHaveAlpha(point, area, kHitTargetSize);
}

// Despite its name nothing is removed: it returns true when the point hits an area and its
// colouring has begun. It refuses when no colour is chosen, when the egg has shrunk, or when the
// egg picture is absent.
bool ColorEggLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  (void)tag;
  kiln::Node* egg = getChildByTag(kEggTag);
  if (ColorCatalogue::isNoColor(tint) || eggReady_ || !egg) return false;
  std::vector<kiln::Sprite*> areas;
  // Coloured areas stay among the candidates; this list is not thinned out as the picture fills.
  for (const kiln::Retained<kiln::Sprite>& area : areaList_) areas.push_back(area.get());
  kiln::Sprite* area = PixelHitTest::pickRegion(
      point, tint, egg, areas, [this](kiln::Vec2 p, kiln::Sprite* s) { return isHaveAlpha(p, s); });
  if (!area) return false;

  addNewColorSprite(point);
  // The wait runs on the area itself and lasts as long as the drop's flight, so the colour
  // appears, and the band is checked, on landing and not at the tap.
  area->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this](kiln::Node* n) {
         changeSpriteColor(static_cast<kiln::Sprite*>(n));
       })}));
  return true;
}

// ---- the scene's own steps

void ColorEggLayer::changeSpriteColor(kiln::Sprite* area) {
  kiln::AudioEngine::instance().playEffect("s172one.mp3");
  area->setColor(currentTint());
  area->setOpacity(255);
  int entry = area->getTag() - kFirstAreaTag;
  if (entry >= 0 && entry < static_cast<int>(areaStates_.size()))
    areaStates_[static_cast<std::size_t>(entry)] = std::string(kColouredState);
  // Must follow the state update, or the landing that completes a band would not count for it.
  checkStep();
}

// Only the band in view is looked at: a later band finished early moves the egg at the next
// landing.
void ColorEggLayer::checkStep() {
  // After the fifth band step_ is 6, so later landings return here and the finale cannot start
  // twice.
  if (step_ < 1 || step_ > kLastBandStep) return;
  const Band& band = kBands[step_ - 1];
  if (!isDone(band.first, band.last)) return;
  if (step_ < kLastBandStep) {
    kiln::AudioEngine::instance().playEffect(kRiseSound);
    raiseEgg(band.riseTo);
  } else {
    // Called while the egg still has its full size; the shrink starts a second later.
    keepFinishedPicture();
    runAction(after(kShrinkDelay, [this] { eggSuoxiao(); }));
  }
  ++step_;
}

// Reads the states without a bounds check, so it relies on setClearAry having filled the list for
// the largest band index, 37.
bool ColorEggLayer::isDone(int first, int last) const {
  for (int i = first; i <= last; ++i) {
    if (areaStates_[static_cast<std::size_t>(i)] != kColouredState) return false;
  }
  return true;
}

void ColorEggLayer::raiseEgg(float y) {
  for (kiln::Node* picture : eggPictures()) {
    picture->runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(kRiseDelay), kiln::MoveTo::create(kRiseTime, {kEggX, y})}));
  }
}

void ColorEggLayer::eggSuoxiao() {
  kiln::AudioEngine::instance().playEffect("s172small.mp3");
  const kiln::Vec2 bottom = {kiln::Engine::instance().visibleSize().width * 0.5f, 0};
  for (kiln::Node* picture : eggPictures()) {
    // Scale and move are separate actions started together, so the egg shrinks on its way to the
    // bottom.
    picture->runAction(kiln::ScaleTo::create(kShrinkTime, kSmallScale));
    picture->runAction(kiln::MoveTo::create(kShrinkTime, bottom));
  }
  // Ends the colouring: isShouldRemove refuses from now on. Egg play stays closed until
  // reclickEgg.
  eggReady_ = true;

  // 3 to 7 hops of 15 to 29 points, drawn once outside the loop so that both egg pictures hop as
  // one. The longest series, 7 x 0.25 + 0.5 = 2.25 s, is over well before egg play opens.
  int jumps = static_cast<int>(kiln::random32() % 5) + 3;
  float height = static_cast<float>(kiln::random32() % 15) + 15;
  float hopTime = static_cast<float>(jumps) * kLandingHopTime + kEndPause;
  for (kiln::Node* picture : eggPictures()) {
    picture->runAction(
        kiln::Sequence::create({kiln::DelayTime::create(kLandingHopDelay),
                                kiln::JumpTo::create(hopTime, bottom, height, jumps)}));
  }
  runAction(after(kHopSoundDelay, [this] { playEggJumpAudio(); }));

  if (kiln::ParticleSystem* sparkle = kiln::ParticleSystem::create(kSparkle)) {
    sparkle->setPosition(bottom);
    sparkle->setAutoRemoveOnFinish(true);
    addChild(sparkle, kSparkleZOrder, kSparkleTag);
  }
  // The rest of the finale hangs on this picture: rabbitCome leads to rabbitSay, which schedules
  // egg play and NextbuttonBlike. Without a rabbit the chain stops here.
  if (kiln::Node* rabbit = getChildByTag(kRabbitTag)) {
    rabbit->runAction(kiln::Sequence::create({kiln::DelayTime::create(kRabbitDelay),
                                              kiln::MoveTo::create(kRabbitEntryTime, kRabbitEntry),
                                              kiln::CallFunc::create([this] { rabbitCome(); })}));
  }
}

void ColorEggLayer::rabbitCome() {
  kiln::AudioEngine::instance().playEffect("s172rabbit.mp3");
  kiln::Node* rabbit = getChildByTag(kRabbitTag);
  if (!rabbit) return;
  init_Action_Rest("s172Rabbit", kRabbitHopFrames, rabbit, false, 0, kRabbitHopFrameDelay);
  // Runs beside the hop animation started above; rabbitSay follows the walk and a half-second
  // pause.
  rabbit->runAction(kiln::Sequence::create({kiln::MoveTo::create(kRabbitWalkTime, kRabbitPlace),
                                            kiln::DelayTime::create(kRabbitPause),
                                            kiln::CallFunc::create([this] { rabbitSay(); })}));
}

void ColorEggLayer::rabbitSay() {
  if (kiln::Node* rabbit = getChildByTag(kRabbitTag))
    init_Action_Rest("s172RabbitSay", kRabbitSayFrames, rabbit, false, 0, kFirstSayFrameDelay);

  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Card;
  lines.parent = this;
  lines.boxFrame = "s172senBg.png";
  lines.point = kSentencePlace;
  lines.boxZOrder = kSentenceBoxZOrder;
  lines.boxTag = kSentenceBoxTag;
  lines.firstFrame = byLanguage("s172Sen", "s172Sen_ch");
  lines.sentenceZOrder = kSentenceZOrder;
  lines.sentenceTag = kSentenceTag;
  lines.firstSound = byLanguage("s172Eastereggiscolorful.mp3", "s172Eastereggiscolorful_c.mp3");
  lines.secondSound = byLanguage("s172ilove.mp3", "s172ilove_c.mp3");
  lines.firstShown = kSentenceFrameDelay;
  lines.fadeOutAfter = kSentenceShown;
  lines.fadeOut = kSentenceFade;
  // Called for the second sentence, whose sound is already given in secondSound, so the callback
  // only has to move the rabbit.
  lines.onSecond = [this] { playILoveAudio(); };
  FinaleSentences::say(lines);

  runAction(after(kEggPlayDelay, [this] { reclickEgg(); }));
  runAction(after(kFinaleEndDelay, [this] { NextbuttonBlike(); }));
}

// The second sentence (its sound comes with it): the rabbit talks again, a little faster.
void ColorEggLayer::playILoveAudio() {
  if (kiln::Node* rabbit = getChildByTag(kRabbitTag))
    init_Action_Rest("s172RabbitSay", kRabbitSayFrames, rabbit, false, 0, kSecondSayFrameDelay);
}

void ColorEggLayer::playEggJumpAudio() {
  kiln::AudioEngine::instance().playEffect("s172jump.mp3");
}

void ColorEggLayer::reclickEgg() {
  canClickEgg_ = true;
}

// ---- egg play

void ColorEggLayer::jumpEgg() {
  runAction(after(kJumpSoundDelay, [this] { playEggJumpAudio(); }));
  for (kiln::Node* picture : eggPictures()) {
    // A shake leaves the anchor at the egg's foot, so the centre anchor and its matching place are
    // set again before each jump.
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(kJumpPlace);
  }
  int jumps = static_cast<int>(kiln::random32() % 5) + 3;
  float height = static_cast<float>(kiln::random32() % 15) + 15;
  // The same 3 jumps take 3 x 0.15 + 0.5 = 0.95 s in the quick form and 1.25 s in the slow one.
  float perJump = coinFlip() ? 0.15f : 0.25f;
  float duration = static_cast<float>(jumps) * perJump + kEndPause;
  for (kiln::Node* picture : eggPictures())
    picture->runAction(kiln::JumpTo::create(duration, kJumpPlace, height, jumps));
  runAction(after(duration, [this] { reclickEgg(); }));
}

void ColorEggLayer::shakeEgg() {
  kiln::AudioEngine::instance().playEffect("s172shake.mp3");
  for (kiln::Node* picture : eggPictures()) {
    // With the anchor at the bottom centre the turns pivot on the egg's foot, so it rocks instead
    // of spinning about its middle.
    picture->setAnchorPoint({0.5f, 0.0f});
    picture->setPosition(kShakePlace);
  }
  float stepTime = coinFlip() ? 0.2f : 0.3f;
  // The left end lies at x 482 to 491 and the right end at 533 to 542, on either side of the
  // resting x of 512.
  const kiln::Vec2 p1 = {482 + static_cast<float>(kiln::random32() % 10), kShakePlace.y};
  const kiln::Vec2 p2 = {542 - static_cast<float>(kiln::random32() % 10), kShakePlace.y};
  const kiln::Vec2 p3 = kShakePlace;
  float a1 = 10 + static_cast<float>(kiln::random32() % 10);
  float a2 = -(10 + static_cast<float>(kiln::random32() % 10));
  unsigned pattern = kiln::random32() & 3;

  // Pattern p sways p + 2 times, starting to the right for odd p, then stands upright again.
  std::vector<kiln::Vec2> moves;
  std::vector<float> turns;
  bool right = pattern % 2 == 1;
  // Pattern 2 gives four sways, left, right, left, right; with the upright step that is 5 steps,
  // or 1 s at 0.2 s each.
  for (unsigned i = 0; i < pattern + 2; ++i, right = !right) {
    moves.push_back(right ? p2 : p1);
    turns.push_back(right ? a2 : a1);
  }
  moves.push_back(p3);
  turns.push_back(0);

  // The random values are shared, but the actions are created anew for each picture, so both sway
  // alike without sharing action objects.
  for (kiln::Node* picture : eggPictures()) {
    std::vector<kiln::FiniteTimeAction*> moveSteps, turnSteps;
    for (kiln::Vec2 to : moves) moveSteps.push_back(kiln::MoveTo::create(stepTime, to));
    for (float to : turns) turnSteps.push_back(kiln::RotateTo::create(stepTime, to));
    picture->runAction(kiln::Sequence::create(moveSteps));
    picture->runAction(kiln::Sequence::create(turnSteps));
  }
  // moves also counts the final upright step, so the egg opens for play again only when it is back
  // in place.
  runAction(after(static_cast<float>(moves.size()) * stepTime, [this] { reclickEgg(); }));
}

// The back picture and the egg always get the same actions, which keeps them aligned; a missing
// one is left out, so callers need no null check.
std::vector<kiln::Node*> ColorEggLayer::eggPictures() const {
  std::vector<kiln::Node*> pictures;
  for (int tag : {kEggBackTag, kEggTag}) {
    if (kiln::Node* picture = getChildByTag(tag)) pictures.push_back(picture);
  }
  return pictures;
}

void ColorEggLayer::init_Action_Rest(const std::string& prefix, int count, kiln::Node* node,
                                     bool forever, int reverse, float delay) {
  FrameAnimations::playRest(prefix, count, node, forever, reverse, delay);
}

// ---- destruction

ColorEggLayer::~ColorEggLayer() {
  // Closes the page view begun in init, when the layer is destroyed and not when it leaves the
  // stage.
  MQUmeng::endLogPageView(kPageName);
  areaList_.clear();
  areaStates_.clear();
  kiln::TextureCache::instance().removeUnusedTextures();
}
