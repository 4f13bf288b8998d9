/*
 * Lets a child paint butterfly wings in mirrored pairs and plays a finale after seven first-time
 * paintings. init reads the parts from a plist and hangs them in wingBackground_. isShouldRemove
 * finds the touched part through partAt and isHaveAlpha, and that pixel test also does the
 * counting. After the flight delay changeSpriteColor paints the pair and may change the
 * caterpillar's mood, or, for the last part, LastChangeColor paints it and starts the flapping and
 * the sentences. firstTimeCount_, uncoloredTags_ and finished_ carry the state between touches.
 */
#include "scenes/MQButterflyLayer.h"

#include <algorithm>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Value.h"
#include "bridge/MQUmeng.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "particle/ParticleSystem.h"
#include "resource/Plist.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/PixelHitTest.h"

namespace {

// ---- data tables

constexpr const char* kImagesAtlas = "s173images.plist";
constexpr const char* kWordAtlas = "s173word.plist";
constexpr const char* kWordAtlasChinese = "s173word_ch.plist";
constexpr const char* kPartList = "s173sprites.plist";
constexpr const char* kPageName = "MQButterflyLayer";

constexpr int kWingZOrder = 2;
constexpr int kCaterpillarZOrder = 4;
// Counts among the children of the wing background, where the parts hang, not on the layer.
constexpr int kPartZOrder = 3;
constexpr int kSparkleZOrder = 1;
constexpr int kSentenceBoxZOrder = 2000;
constexpr int kSentenceTag = 122;

// Parts below this tag are the left wing; their mirror parts are kMirrorOffset higher.
constexpr int kMirrorBoundary = 200;
constexpr int kMirrorOffset = 100;
// An uncoloured part is nearly invisible; a hit whose red byte is at most this is a part that
// has never been painted (every paint colour has more red than that).
constexpr std::uint8_t kUncoloredOpacity = 10;
// Parts coloured for the first time that finish the butterfly.
constexpr int kPartsToFinish = 7;

// A row applies at exactly its count; at the counts between, the running animation goes on.
struct Mood {
  int count;  // first-time count at which the caterpillar changes
  const char* prefix;
  int frames;
};
constexpr Mood kMoods[] = {{1, "s173Worm_happy", 20}, {5, "s173Worm_happyB", 5}};
constexpr float kMoodFrameDelay = 0.2f;

constexpr kiln::Vec2 kSparklePoint = {480, 346};
constexpr kiln::Vec2 kSentenceBoxPoint = {485, 650};
constexpr float kFlapTime = 1.0f;
constexpr float kFirstSentenceDelay = 3.1f;
// Passed on as the time the first sentence is shown, while kSentenceEndDelay is the time of the
// second.
constexpr float kSecondSentenceDelay = 2.3f;
constexpr float kSentenceEndDelay = 3.5f;

const char* wordAtlasOfLanguage() {
  return GameLanguage::isNonZero() ? kWordAtlas : kWordAtlasChinese;
}

}  // namespace

// ---- creation

kiln::Scene* MQButterflyLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  if (MQButterflyLayer* layer = create()) scene->addChild(layer);
  return scene;
}

MQButterflyLayer* MQButterflyLayer::create() {
  return kiln::createAutoreleased<MQButterflyLayer>();
}

bool MQButterflyLayer::init() {
  if (!GameBaseLayer::init()) return false;
  kiln::SpriteFrameCache::instance().addAtlas(kImagesAtlas);
  kiln::SpriteFrameCache::instance().addAtlas(wordAtlasOfLanguage());
  // Closed by the destructor under the same name, so the page view lasts as long as the layer and
  // does not end at onExit.
  MQUmeng::beginLogPageView(kPageName);

  firstTimeCount_ = 0;
  finished_ = false;

  kiln::Size window = kiln::Engine::instance().visibleSize();
  kiln::Vec2 wingPoint{window.width / 2, window.height * 0.51f};
  wingBackground_ = kiln::Sprite::createWithFrameName("s173Worm_wingBg.png");
  wingOutline_ = kiln::Sprite::createWithFrameName("s173Worm_wing.png");
  // Painting and the finale use both wings without a test. The caterpillar may be missing and is
  // tested.
  if (!wingBackground_ || !wingOutline_) return false;
  wingBackground_->setPosition(wingPoint);
  addChild(wingBackground_, kWingZOrder);
  // Added after the background, so the outlines draw over the parts.
  wingOutline_->setPosition(wingPoint);
  addChild(wingOutline_, kWingZOrder);

  caterpillar_ = kiln::Sprite::createWithFrameName("s173Worm_terrified0001.png");
  if (caterpillar_) {
    caterpillar_->setPosition(window.width / 2, window.height * 0.48f);
    init_Action("s173Worm_terrified", 9, caterpillar_, true, 0, 0.2f);
    addChild(caterpillar_, kCaterpillarZOrder);
  }

  const kiln::Value parts = kiln::readDataPlist(kPartList);
  for (const kiln::Value& entry : parts.asVector()) {
    kiln::Sprite* part = kiln::Sprite::createWithFrameName(entry["image-n"].asString());
    // An entry without a picture is left out of both lists, so each tag in uncoloredTags_ belongs
    // to a part in wingParts_.
    if (!part) continue;
    int tag = entry["tag"].asInt();
    // The coordinates are in the wing background's space, because the part becomes its child;
    // partAt converts the touch to match.
    part->setPosition(static_cast<float>(entry["x"].asInt()),
                      static_cast<float>(entry["y"].asInt()));
    part->setScale(entry["scale"].asFloat(1));
    // Low but not zero, since the pixel test must still find the part. Full red drawn at this
    // opacity comes to about 255 x 10 / 255 = 10, the limit isHaveAlpha compares with.
    part->setOpacity(kUncoloredOpacity);
    part->setTag(tag);
    part->setFlippedX(entry["flip"].asBool());
    wingBackground_->addChild(part, kPartZOrder);
    wingParts_.emplace_back(part);
    uncoloredTags_.push_back(kiln::format("%d", tag));
  }

  setTouchEnabled(true);
  return true;
}

// ---- stage entry and exit

void MQButterflyLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic("s173backmusic.ogg", true);
  setKeypadEnabled(true);
  GameBaseLayer::onEnter();
}

// The touch registration goes with the platform layer's exit; the base's exit step is not
// needed by a layer that is done with once it leaves.
void MQButterflyLayer::onExit() {
  kiln::Layer::onExit();
}

// ---- touch

bool MQButterflyLayer::touchBegan(kiln::Touch* touch) {
  return GameBaseLayer::touchBegan(touch);
}
void MQButterflyLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void MQButterflyLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

// Tests the part's pixel at a point in the wing background's space and, as a side effect, counts a
// first painting. Call it only for a touch that will paint the part if the answer is true.
bool MQButterflyLayer::isHaveAlpha(kiln::Vec2 point, kiln::Sprite* part) {
  kiln::Color4 pixel;
  bool hit = PixelHitTest::isHaveAlpha(point, part, PixelHitTest::windowTargetSize(), &pixel);
  if (hit && pixel.r <= kUncoloredOpacity) {
    auto found =
        std::find(uncoloredTags_.begin(), uncoloredTags_.end(), kiln::format("%d", part->getTag()));
    if (found != uncoloredTags_.end()) {
      // Erasing the tag keeps the count right when the same part is touched again before its
      // colour has landed: it still looks unpainted, but its tag is gone.
      uncoloredTags_.erase(found);
      ++firstTimeCount_;
    }
  }
  return hit;
}

// Returns the first part in plist order that passes. The box test comes first, so the pixel test
// and its counting are confined to parts around the point.
kiln::Sprite* MQButterflyLayer::partAt(kiln::Vec2 point) {
  kiln::Vec2 p = wingBackground_->convertToNodeSpace(point);
  for (const kiln::Retained<kiln::Sprite>& part : wingParts_) {
    if (part->boundingBox().containsPoint(p) && isHaveAlpha(p, part.get())) return part.get();
  }
  return nullptr;
}

bool MQButterflyLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  (void)tag;
  // Must come before partAt, which can raise the count: a touch without a colour, or one after the
  // finish, must not be counted.
  if (ColorCatalogue::isNoColor(tint) || finished_) return false;
  kiln::Sprite* part = partAt(point);
  if (!part) return false;

  // partAt has already counted this touch, so the seventh first-time part gives 7 here. finished_
  // then turns later touches away, so only one touch can be the last.
  bool last = firstTimeCount_ == kPartsToFinish;
  if (last) finished_ = true;
  addNewColorSprite(point);
  // last is captured by value, which settles at the touch which of the two steps runs at the
  // landing.
  part->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this, last](kiln::Node* n) {
         auto* landed = static_cast<kiln::Sprite*>(n);
         if (last)
           LastChangeColor(landed);
         else
           changeSpriteColor(landed);
       })}));
  return true;
}

// ---- the scene's own steps

void MQButterflyLayer::paintPair(kiln::Sprite* part) {
  kiln::AudioEngine::instance().playEffect("s173one.mp3");
  part->setColor(currentTint());
  // Full opacity also lifts the red above the limit in isHaveAlpha, so a later repaint of either
  // part of the pair is not taken for a first painting.
  part->setOpacity(255);
  int tag = part->getTag();
  // Tag 105 leads to 205, and 205 back to 105. If no part has the mirror tag, the touched part is
  // painted alone.
  int mirrorTag = tag < kMirrorBoundary ? tag + kMirrorOffset : tag - kMirrorOffset;
  if (kiln::Node* mirror = wingBackground_->getChildByTag(mirrorTag)) {
    mirror->setColor(currentTint());
    mirror->setOpacity(255);
  }
}

void MQButterflyLayer::changeSpriteColor(kiln::Sprite* part) {
  paintPair(part);
  if (!caterpillar_) return;
  for (const Mood& mood : kMoods) {
    if (firstTimeCount_ != mood.count) continue;
    // The old loop must stop first, or two animations would set frames on the same sprite. A
    // repaint while the count is still 1 or 5 starts the same mood afresh.
    caterpillar_->stopAllActions();
    init_Action(mood.prefix, mood.frames, caterpillar_, true, 0, kMoodFrameDelay);
  }
}

void MQButterflyLayer::LastChangeColor(kiln::Sprite* part) {
  paintPair(part);
  // Comes after the painting, so that the last pair is in the picture, and before the flapping
  // changes the shape of the wings.
  keepFinishedPicture();
  kiln::AudioEngine::instance().playEffect("s173all.mp3");
  // Background and outline get the same scaling to stay in line, and the parts follow as children
  // of the background. A beat goes to half width and 1.1 height and back in 2 s, without end.
  for (kiln::Sprite* wing : {wingBackground_, wingOutline_}) {
    wing->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create({kiln::ScaleTo::create(kFlapTime, 0.5f, 1.1f),
                                kiln::ScaleTo::create(kFlapTime, 1.0f, 1.0f)})));
  }
  runAction(kiln::Sequence::create({kiln::DelayTime::create(kFirstSentenceDelay),
                                    kiln::CallFunc::create([this] { addWormWord(); })}));
  if (kiln::ParticleSystem* sparkles = kiln::ParticleSystem::create("fudiedexiaogo.plist")) {
    sparkles->setPosition(kSparklePoint);
    sparkles->setAutoRemoveOnFinish(true);
    addChild(sparkles, kSparkleZOrder);
  }
}

// The sentence pictures are the same in both languages (the word atlas is the language's).
void MQButterflyLayer::addWormWord() {
  const bool english = GameLanguage::isEnglish();
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Bubble;
  lines.parent = this;
  lines.boxFrame = "u16SenBox0002.png";
  lines.point = kSentenceBoxPoint;
  lines.boxZOrder = kSentenceBoxZOrder;
  lines.firstFrame = "u16Sen0004.png";
  lines.secondFrame = "u16Sen0017.png";
  lines.sentenceTag = kSentenceTag;
  lines.firstSound = english ? "s173Butterflyiscolorful.mp3" : "s173Butterflyiscolorful_c.mp3";
  lines.secondSound = english ? "s173ilove.mp3" : "s173ilove_c.mp3";
  lines.firstShown = kSecondSentenceDelay;
  lines.secondShown = kSentenceEndDelay;
  // The button step waits for the end of the sentences, so the callback needs this layer to be
  // alive then.
  lines.done = [this] { NextbuttonBlike(); };
  FinaleSentences::say(lines);
}

// ---- destruction

MQButterflyLayer::~MQButterflyLayer() {
  MQUmeng::endLogPageView(kPageName);
  // Gives up the list's references to the parts before their atlas is removed.
  wingParts_.clear();
  kiln::SpriteFrameCache::instance().removeAtlas(kImagesAtlas);
  kiln::SpriteFrameCache::instance().removeAtlas(wordAtlasOfLanguage());
}
