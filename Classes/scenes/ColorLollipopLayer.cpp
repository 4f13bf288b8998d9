/*
 * Runs a colouring scene from a random layout to its closing show. init builds the pictures and
 * then the areas on one of them; a tap sends paint flying, and its landing sets the area's entry
 * to "1". The landing that leaves no "0" starts a chain of timed callbacks: the rabbit comes,
 * speaks and bites five times, and the scene's last call follows. done_ keeps that chain from
 * starting twice, canTouch_ closes the scene to new touches once the speech begins, and biteCount_
 * tells sound and picture how far the eating has got.
 */
#include "scenes/ColorLollipopLayer.h"

#include <algorithm>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Value.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "particle/ParticleSystem.h"
#include "render/TextureCache.h"
#include "resource/Plist.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"
#include "toolkit/PersonalApi.h"

namespace {

// ---- data tables

constexpr const char* kAtlases[] = {"s169ImgOne.plist", "s169ImgTwo.plist", "s169ImgThree.plist"};
constexpr const char* kInfoList = "s169InfoList.plist";
constexpr const char* kMusic = "s169backmusic.ogg";

constexpr int kLayoutCount = 3;
// Per layout 1..3: its two lists in the data file and its number of colour areas.
struct Layout {
  const char* pictures;
  const char* areas;
  // Sets how many state entries setClearAry makes, so it has to agree with the tags in the data
  // file: 8 areas carry tags 21 to 28 for entries 0 to 7. An entry without an area would stay "0"
  // and the finale would not start.
  int areaCount;
  // Where the lollipops shrink to in the finale.
  float finaleScale;
  kiln::Vec2 finalePoint;
};
constexpr Layout kLayouts[kLayoutCount] = {
    {"infoAryOne", "colorPopAryOne", 8, 0.9f, {648.75f, 350}},
    {"infoAryTwo", "colorPopAryTwo", 12, 0.82f, {643.75f, 380}},
    {"infoAryThree", "colorPopAryThree", 14, 0.8f, {650, 350}},
};
// The data file's picture x is stretched by this.
constexpr float kPictureXStretch = 1.25f;

constexpr int kStarBurstTag = 1;
constexpr int kRabbitTag = 2;
constexpr int kSentenceTag = 3;
constexpr int kSentenceBoxTag = 4;
constexpr int kBittenTag = 6;
constexpr int kSticksTag = 9;
constexpr int kHeadsTag = 10;
constexpr int kFirstAreaTag = 21;
// The last bite takes the areas with these tags off the heads picture before it goes.
constexpr int kLastRemovedAreaTag = 28;

constexpr int kStarBurstZOrder = 1;
constexpr int kBittenZOrder = 19;
constexpr int kSentenceBoxZOrder = 22;
constexpr int kSentenceZOrder = 23;
// Inside the heads picture, so the areas draw beneath its outlines.
constexpr int kAreaZOrder = -1;
constexpr std::uint8_t kUncolouredOpacity = 21;

constexpr kiln::Vec2 kStarBurstPoint{648.75f, 384};
constexpr kiln::Vec2 kSentencePoint{1025, 620};
constexpr kiln::Vec2 kBittenPoint{640, 384};
constexpr float kShrinkSeconds = 0.5f;

// The rabbit: a wait, a jump to the screen's edge, then the hop in.
constexpr float kRabbitWait = 1.0f;
constexpr kiln::Vec2 kRabbitEdge{1261.25f, 355};
constexpr float kRabbitEdgeSeconds = 0.01f;
constexpr kiln::Vec2 kRabbitStand{1062.5f, 355};
constexpr int kHopFrames = 9;
constexpr float kHopFrameDelay = 0.125f;
// Nine frames of 0.125 s make 1.125 s. The slide in rabbitCome lasts just as long, so the hopping
// stops when the rabbit arrives.
constexpr float kHopSeconds = kHopFrames * kHopFrameDelay;
constexpr float kPauseBeforeSpeaking = 0.5f;

constexpr int kSayFrames = 10;
// Ten frames at 0.25 s fill the 2.5 s of kSentenceFrameDelay, and ten at 0.2 s take 2 s more; the
// sum is the 4.5 s of kSentenceShown. A change to one of these values calls for a look at the
// others.
constexpr float kSayFrameDelay = 0.25f;
constexpr float kILoveFrameDelay = 0.2f;
constexpr float kSentenceFrameDelay = 2.5f;
constexpr float kSentenceShown = 4.5f;
constexpr float kSentenceFade = 0.01f;

constexpr float kFirstBiteDelay = 4.0f;
// Has to stay above the 1.8 s that 18 eating frames of 0.1 s take, or a new run would start on the
// rabbit while the last one still plays.
constexpr float kBiteInterval = 1.9f;
constexpr int kBites = 5;
constexpr int kEatFrames = 18;
constexpr float kEatFrameDelay = 0.1f;
// Has to stay below kBiteInterval: changeBg reads biteCount_ when it runs, and after 1.9 s the
// next bite would have raised it.
constexpr float kBiteShowsAfter = 0.3f;
constexpr float kFinishedDelay = 2.0f;

bool english() {
  return GameLanguage::isEnglish();
}

// Turns the layout number 1..3 into a row 0..2. A number outside that range is pulled to the
// nearest end, so 0 gives the first row and 4 the third, and the table is not read past its
// bounds.
const Layout& layoutOf(int layout) {
  return kLayouts[std::clamp(layout, 1, kLayoutCount) - 1];
}

// The effects of the scene in the language of this moment.
std::vector<std::string> effectFiles() {
  return {english() ? "s169ilove.mp3" : "s169ilove_c.mp3",
          english() ? "s169Lollipopcolorful.mp3" : "s169Lollipopcolorful_c.mp3",
          "s169all.mp3",
          "s169eat.mp3",
          "s169one.mp3",
          "s169rabbit.mp3"};
}

}  // namespace

// ---- creation

kiln::Scene* ColorLollipopLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  if (ColorLollipopLayer* layer = create()) scene->addChild(layer);
  return scene;
}

ColorLollipopLayer* ColorLollipopLayer::create() {
  return kiln::createAutoreleased<ColorLollipopLayer>();
}

bool ColorLollipopLayer::init() {
  kiln::log("in ColorLollipopLayer::init()--b--");
  if (!GameBaseLayer::init()) return false;
  // The atlases go in before setInterface and addWhitePop, which ask for sprites by frame name.
  // The destructor takes them out again.
  for (const char* atlas : kAtlases) kiln::SpriteFrameCache::instance().addAtlas(atlas);

  biteCount_ = 0;
  // The remainder is 0..2, so the layout is 1..3. It is drawn before the building steps below
  // because pictures, state entries and areas are all chosen by it.
  layout_ = static_cast<int>(kiln::random32() % kLayoutCount) + 1;
  canTouch_ = true;
  done_ = false;
  areaStates_.clear();
  areas_.clear();

  preloadAudio();
  // Has to run before addWhitePop, which hangs the areas on the heads picture made here and gives
  // up when there is none.
  setInterface();
  setClearAry();
  addWhitePop();

  setTouchEnabled(true);
  kiln::log("in ColorLollipopLayer::init()--b--");
  return true;
}

void ColorLollipopLayer::preloadAudio() {
  kiln::AudioEngine& audio = kiln::AudioEngine::instance();
  audio.preloadBackgroundMusic(kMusic);
  for (const std::string& file : effectFiles()) audio.preloadEffect(file);
}

void ColorLollipopLayer::unloadAudio() {
  kiln::AudioEngine& audio = kiln::AudioEngine::instance();
  for (const std::string& file : effectFiles()) audio.unloadEffect(file);
}

void ColorLollipopLayer::setInterface() {
  const kiln::Value info = kiln::readDataPlist(kInfoList);
  for (const kiln::Value& entry : info[layoutOf(layout_).pictures].asVector()) {
    kiln::Sprite* picture = kiln::Sprite::createWithFrameName(entry["img"].asString());
    if (!picture) continue;
    picture->setPosition(static_cast<float>(entry["img_x"].asInt()) * kPictureXStretch,
                         static_cast<float>(entry["img_y"].asInt()));
    addChild(picture, entry["zOrder"].asInt(), entry["tag"].asInt());
  }
}

void ColorLollipopLayer::setClearAry() {
  areaStates_.assign(static_cast<std::size_t>(layoutOf(layout_).areaCount), "0");
}

void ColorLollipopLayer::addWhitePop() {
  kiln::Node* heads = getChildByTag(kHeadsTag);
  if (!heads) return;
  const kiln::Value info = kiln::readDataPlist(kInfoList);
  for (const kiln::Value& entry : info[layoutOf(layout_).areas].asVector()) {
    kiln::Sprite* area = kiln::Sprite::createWithFrameName(entry["img"].asString());
    if (!area) continue;
    // Measured in the heads picture's space, so the x stretch of setInterface has no place here.
    area->setPosition(static_cast<float>(entry["space_x"].asInt()),
                      static_cast<float>(entry["space_y"].asInt()));
    area->setOpacity(kUncolouredOpacity);
    heads->addChild(area, kAreaZOrder, entry["tag"].asInt());
    areas_.emplace_back(area);
  }
}

// ---- stage entry and exit

void ColorLollipopLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic(kMusic, true);
  GameBaseLayer::onEnter();
}

void ColorLollipopLayer::onExit() {
  unregisterFromTouchDispatcher();
  unloadAudio();
  GameBaseLayer::onExit();
}

// ---- touch

bool ColorLollipopLayer::touchBegan(kiln::Touch* touch) {
  // The flag stays true through the stars and the rabbit's way in, so areas can still be
  // recoloured until rabbitSay clears it.
  if (!canTouch_) return false;
  return GameBaseLayer::touchBegan(touch);
}
void ColorLollipopLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void ColorLollipopLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

// Looks for the area under the finger and returns true when paint has been sent to it. The state
// entries do not change here; that waits for the landing. Without a colour, without the heads
// picture or on a miss it returns false and nothing flies.
bool ColorLollipopLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  (void)tag;
  kiln::log("in ColorLollipopLayer::isShouldRemove()--b--");
  if (ColorCatalogue::isNoColor(tint)) return false;
  kiln::Node* heads = getChildByTag(kHeadsTag);
  if (!heads) return false;
  const kiln::Vec2 p = heads->convertToNodeSpace(point);
  // Tries the bounding box first, as it is cheaper than the pixel test. A tap on a see-through
  // corner of one box passes on to the next area, and the first area that passes both tests takes
  // the paint.
  for (const kiln::Retained<kiln::Sprite>& area : areas_) {
    if (!area->boundingBox().containsPoint(p) || !PersonalApi::isHaveAlpha(p, area.get())) {
      continue;
    }
    // The paint flies to the finger; the area takes it when it lands.
    addNewColorSprite(point);
    area->runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this](kiln::Node* n) {
           changeSpriteColor(static_cast<kiln::Sprite*>(n));
         })}));
    return true;
  }
  return false;
}

// ---- the scene's own steps

kiln::Sprite* ColorLollipopLayer::rabbit() const {
  return dynamic_cast<kiln::Sprite*>(getChildByTag(kRabbitTag));
}

void ColorLollipopLayer::changeSpriteColor(kiln::Sprite* area) {
  area->setColor(currentTint());
  area->setOpacity(255);
  // Tag 21 gives entry 0 and tag 28 entry 7. A tag outside the list still gets its colour but
  // leaves the entries alone.
  const int index = area->getTag() - kFirstAreaTag;
  if (index >= 0 && index < static_cast<int>(areaStates_.size())) {
    areaStates_[static_cast<std::size_t>(index)].assign(1, '1');
  }
  kiln::AudioEngine::instance().playEffect("s169one.mp3");

  // Recolouring during the finale ends here, after paint and sound, so the stars and the rabbit
  // are not started again.
  if (done_) return;
  if (std::find(areaStates_.begin(), areaStates_.end(), "0") != areaStates_.end()) return;

  // Every area has its colour: the finale.
  keepFinishedPicture();
  kiln::AudioEngine::instance().playEffect("s169all.mp3");
  if (kiln::ParticleSystem* stars = kiln::ParticleSystem::create("s169FlshStar.plist")) {
    stars->setPosition(kStarBurstPoint);
    stars->setAutoRemoveOnFinish(true);
    addChild(stars, kStarBurstZOrder, kStarBurstTag);
  }
  const Layout& layout = layoutOf(layout_);
  // Both pictures get actions of their own with the same scale, goal and time, so heads and sticks
  // stay together. The areas shrink along as children of the heads.
  for (int tag : {kHeadsTag, kSticksTag}) {
    if (kiln::Node* picture = getChildByTag(tag)) {
      picture->runAction(
          kiln::Spawn::create({kiln::ScaleTo::create(kShrinkSeconds, layout.finaleScale),
                               kiln::MoveTo::create(kShrinkSeconds, layout.finalePoint)}));
    }
  }
  done_ = true;

  // The rest of the finale hangs on actions of the rabbit: without it neither the speech nor the
  // bites follow.
  if (kiln::Sprite* bunny = rabbit()) {
    bunny->runAction(kiln::Sequence::create({kiln::DelayTime::create(kRabbitWait),
                                             kiln::MoveTo::create(kRabbitEdgeSeconds, kRabbitEdge),
                                             kiln::CallFunc::create([this] { rabbitCome(); })}));
  }
}

void ColorLollipopLayer::rabbitCome() {
  kiln::AudioEngine::instance().playEffect("s169rabbit.mp3");
  kiln::Sprite* bunny = rabbit();
  if (!bunny) return;
  init_Action_Rest("s169Rabbit", kHopFrames, bunny, false, 0, kHopFrameDelay);
  bunny->runAction(kiln::Sequence::create({kiln::MoveTo::create(kHopSeconds, kRabbitStand),
                                           kiln::DelayTime::create(kPauseBeforeSpeaking),
                                           kiln::CallFunc::create([this] { rabbitSay(); })}));
}

void ColorLollipopLayer::rabbitSay() {
  if (kiln::Sprite* bunny = rabbit()) {
    init_Action_Rest("s169RabbitSay", kSayFrames, bunny, false, 0, kSayFrameDelay);
  }

  const bool inEnglish = english();
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Card;
  lines.parent = this;
  lines.boxFrame = "s169senBg.png";
  lines.point = kSentencePoint;
  lines.boxZOrder = kSentenceBoxZOrder;
  lines.boxTag = kSentenceBoxTag;
  lines.firstFrame = inEnglish ? "s169Sen" : "s169Sen_ch";
  lines.sentenceZOrder = kSentenceZOrder;
  lines.sentenceTag = kSentenceTag;
  lines.firstSound = inEnglish ? "s169Lollipopcolorful.mp3" : "s169Lollipopcolorful_c.mp3";
  lines.secondSound = inEnglish ? "s169ilove.mp3" : "s169ilove_c.mp3";
  lines.firstShown = kSentenceFrameDelay;
  lines.fadeOutAfter = kSentenceShown;
  lines.fadeOut = kSentenceFade;
  lines.onSecond = [this] { playILoveAudio(); };
  FinaleSentences::say(lines);

  canTouch_ = false;

  // Five bites, the first a while after the rabbit starts to speak.
  std::vector<kiln::FiniteTimeAction*> bites;
  // The waits add up within one sequence, so the bites fall at 4.0, 5.9, 7.8, 9.7 and 11.6 s after
  // this point.
  for (int i = 0; i < kBites; ++i) {
    bites.push_back(kiln::DelayTime::create(i == 0 ? kFirstBiteDelay : kBiteInterval));
    bites.push_back(kiln::CallFunc::create([this] { rabbitEat(); }));
  }
  runAction(kiln::Sequence::create(bites));
}

// The second sentence (its sound comes with it): the rabbit talks again, a little faster.
void ColorLollipopLayer::playILoveAudio() {
  if (kiln::Sprite* bunny = rabbit()) {
    init_Action_Rest("s169RabbitSay", kSayFrames, bunny, false, 0, kILoveFrameDelay);
  }
}

void ColorLollipopLayer::rabbitEat() {
  // One crunch is heard for every other bite: the first, third and fifth.
  if (biteCount_ % 2 == 0) kiln::AudioEngine::instance().playEffect("s169eat.mp3");
  if (kiln::Sprite* bunny = rabbit()) {
    init_Action_Rest("s169RabbitEat", kEatFrames, bunny, false, 0, kEatFrameDelay);
  }
  // Raised after the sound test above, which counts from 0, and before changeBg, which counts from
  // 1.
  ++biteCount_;
  if (biteCount_ <= kBites) {
    runAction(kiln::Sequence::create({kiln::DelayTime::create(kBiteShowsAfter),
                                      kiln::CallFunc::create([this] { changeBg(); })}));
  }
  if (biteCount_ == kBites) {
    canTouch_ = false;
    runAction(kiln::Sequence::create({kiln::DelayTime::create(kFinishedDelay),
                                      kiln::CallFunc::create([this] { NextbuttonBlike(); })}));
  }
}

// Shows the state after bite biteCount_: bites 1 to 4 swap one picture's frame, s169bg1.png to
// s169bg4.png, and the fifth clears the lollipops away.
void ColorLollipopLayer::changeBg() {
  if (biteCount_ >= 1 && biteCount_ < kBites) {
    auto* bitten = dynamic_cast<kiln::Sprite*>(getChildByTag(kBittenTag));
    if (!bitten) {
      bitten = kiln::Sprite::createWithFrameName("s169bg1.png");
      if (!bitten) return;
      bitten->setPosition(kBittenPoint);
      addChild(bitten, kBittenZOrder, kBittenTag);
    }
    const std::string name = kiln::format("s169bg%d.png", biteCount_);
    bitten->setDisplayFrameByName(name);
    kiln::log("%s", name.c_str());
  } else if (biteCount_ == kBites) {
    if (kiln::Node* heads = getChildByTag(kHeadsTag)) {
      for (int tag = kFirstAreaTag; tag <= kLastRemovedAreaTag; ++tag) heads->removeChildByTag(tag);
    }
    for (int tag : {kSticksTag, kHeadsTag, kBittenTag}) {
      if (getChildByTag(tag)) removeChildByTag(tag);
    }
  }
}

void ColorLollipopLayer::init_Action_Rest(const std::string& prefix, int count, kiln::Node* node,
                                          bool forever, int reverse, float delay) {
  FrameAnimations::playRest(prefix, count, node, forever, reverse, delay);
}

// ---- destruction

ColorLollipopLayer::~ColorLollipopLayer() {
  // The list lets go of the areas before the atlases and the unused textures are dropped.
  areaStates_.clear();
  areas_.clear();
  for (const char* atlas : kAtlases) kiln::SpriteFrameCache::instance().removeAtlas(atlas);
  kiln::TextureCache::instance().removeUnusedTextures();
}
