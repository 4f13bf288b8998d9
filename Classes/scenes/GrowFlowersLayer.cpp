/*
 * Runs a planting scene in which seven seeds, laid out by a random draw, are coloured by touch and
 * then grow by themselves. A seed's tag carries its state: a starting tag until its first paint,
 * then the colour tag that later selects its flower. isShouldRemove counts first paints and with
 * the seventh closes planting, sends the clouds across and starts the seedrock timer. seedrock
 * takes seeds out of two paired lists, and action callbacks lead them through seedGrow,
 * flowerOfColor and repeatAction. Once the lists are empty, successScene brings on the celebration
 * and then the lion.
 */
#include "scenes/GrowFlowersLayer.h"

#include <string>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "input/Touch.h"
#include "particle/ParticleSystem.h"
#include "render/TextureCache.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"

namespace {

// ---- data tables

constexpr const char* kAtlas = "GrowflowerImage.plist";
constexpr int kSeedCount = GrowFlowersLayer::kSeedCount;
constexpr int kLayoutCount = 3;
// A plain seed's tag on the first colouring: the colour tag + this.
constexpr int kPlainColoredOffset = 20;

// Seed points by layout, in seed order.
constexpr kiln::Vec2 kLayouts[kLayoutCount][kSeedCount] = {
    {{172.5f, 350},
     {428.75f, 458},
     {418.75f, 232},
     {788.75f, 494},
     {840, 267},
     {1107.5f, 440},
     {1106.25f, 266}},
    {{1108.75f, 389},
     {148.75f, 319},
     {383.75f, 458},
     {657.5f, 347},
     {860, 490},
     {1005, 253},
     {417.5f, 220}},
    {{657.5f, 347},
     {207.5f, 370},
     {477.5f, 497},
     {918.75f, 434},
     {1080, 251},
     {683.75f, 232},
     {377.5f, 247}},
};

// The flower each colour grows: frames "s191Flower<letter>%04d.png", tinted (r, 255, 255).
struct Flower {
  int tag;
  char letter;
  std::uint8_t sproutRed;
  std::uint8_t bloomRed;
  int bloomLast;  // bloom frames 1..bloomLast, once
  int swayFirst;  // sway frames swayFirst..swayLast, for ever
  int swayLast;
  const char* word;
};
// Looked up by tag, so the row order is free. Tag 414 blooms through D0001 to D0007, then sways
// over D0007 to D0013 and plays s191orange.mp3. Except for 415, the sway starts on the frame the
// bloom ended on, which hides the change.
constexpr Flower kFlowers[] = {
    {411, 'J', 255, 250, 3, 3, 9, "s191blue.mp3"},
    {412, 'I', 254, 249, 11, 11, 14, "s191brown.mp3"},
    {413, 'G', 253, 253, 4, 4, 6, "s191green.mp3"},
    {414, 'D', 252, 254, 7, 7, 13, "s191orange.mp3"},
    {415, 'K', 251, 255, 3, 2, 8, "s191pink.mp3"},
    {416, 'E', 250, 251, 6, 6, 12, "s191yellow.mp3"},
    {417, 'B', 249, 252, 5, 5, 8, "s191purple.mp3"},
    {418, 'C', 249, 249, 6, 6, 12, "s191red.mp3"},
    {419, 'F', 249, 249, 3, 3, 10, "s191gray.mp3"},
    {420, 'H', 249, 249, 4, 4, 10, "s191black.mp3"},
    {421, 'A', 249, 249, 7, 7, 13, "s191white.mp3"},
};
constexpr float kBloomFrameDelay = 0.5f;
constexpr float kBloomRest = 0.3f;
constexpr float kSwayFrameDelay = 0.3f;
// A bloomed flower is moved by (kBloomShift - size / 2).
constexpr kiln::Vec2 kBloomShift = {68, 103};

// Leaves room for both pictures of a seed in one step: seed 3 has 300 for the coloured one and 301
// for the plain one on top. The highest is 601, below the lion's 999.
constexpr int kSeedZStep = 100;
constexpr int kTopZOrder = 999;
constexpr int kCloudZOrder = 1000;
constexpr kiln::Vec2 kLionStart = {265, -196};
// With kCloudPass the two clouds trade places across the screen: -250 + 1780 = 1530 and 1530 -
// 1780 = -250.
constexpr kiln::Vec2 kLeftCloudStart = {-250, 564};
constexpr kiln::Vec2 kRightCloudStart = {1530, 284};
constexpr kiln::Vec2 kOffScreen = {-375, -300};
constexpr kiln::Vec2 kSentencePlace = {265, 484};

constexpr float kCloudFrameDelay = 0.1f;
constexpr kiln::Vec2 kCloudPass = {1780, 0};
constexpr float kCloudPassTime = 3.0f;

constexpr float kRockInterval = 2.5f;
constexpr float kRockDegrees = 15;
constexpr float kRockStep = 0.15f;
constexpr int kSproutRocks = 4;
// Long enough for the last seed to start blooming first: at most 0.9 s of waiting, 1.2 s of
// rocking, 0.97 s of waiting and 2.4 s as a sprout make about 5.5 s.
constexpr float kSuccessDelay = 6.5f;

constexpr kiln::Vec2 kCelebrationPoint = {640, 768};
constexpr int kCelebrationTag = 999;
constexpr float kLionDelay = 3.0f;
constexpr kiln::Vec2 kLionRise = {0, 500};
constexpr float kLionMoveTime = 1.5f;
constexpr float kLionPause = 0.2f;
constexpr float kLionWalkDelay = 0.1f;
constexpr float kLionFaceDelay = 0.2f;
constexpr float kSentenceTime = 2.0f;
constexpr float kSentenceGap = 0.5f;

// The lion's two sentences, in the language of this moment; the pictures wait off screen
// from the start.
FinaleSentences::Lines sentenceLines(kiln::Node* layer) {
  const bool english = GameLanguage::isEnglish();
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Caption;
  lines.parent = layer;
  lines.boxFrame = "u16SenBox0002.png";
  lines.point = kSentencePlace;
  lines.boxZOrder = kTopZOrder;
  lines.firstFrame = english ? "s191Sen2.png" : "s191Sen2_ch.png";
  lines.secondFrame = english ? "s191Sen1.png" : "s191Sen1_ch.png";
  lines.sentenceZOrder = kTopZOrder;
  lines.firstSound = english ? "s191colorful.mp3" : "s191colorful_C.mp3";
  lines.secondSound = english ? "s191iloveflower.mp3" : "s191iloveflower_C.mp3";
  lines.firstShown = kSentenceTime;
  lines.gap = kSentenceGap;
  lines.secondShown = kSentenceTime;
  return lines;
}

const Flower* flowerOf(int tag) {
  // Null for a tag without a row, which callers must check before use.
  for (const Flower& f : kFlowers) {
    if (f.tag == tag) return &f;
  }
  return nullptr;
}

std::string flowerFrame(const Flower& f, int number) {
  return kiln::format("s191Flower%c%04d.png", f.letter, number);
}

// Frames first..last of "<prefix>%04d.png" in play order, from the frame cache.
void appendFrames(std::vector<kiln::Retained<kiln::Object>>& frames, const std::string& prefix,
                  int first, int last) {
  // Appends rather than replaces, which lets lionWalk join two sets. A missing frame is logged and
  // skipped, so the animation gets shorter instead of failing.
  for (int n = first; n <= last; ++n) {
    std::string name = FrameAnimations::frameName(prefix, n, FrameAnimations::NameForm::FourDigit);
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::instance().frame(name)) {
      frames.emplace_back(frame);
    } else {
      kiln::log("GrowFlowersLayer: missing frame %s", name.c_str());
    }
  }
}

kiln::Animate* animation(std::vector<kiln::Retained<kiln::Object>> frames, float delay) {
  kiln::FrameAnimation* a = kiln::FrameAnimation::create(std::move(frames), delay);
  return a ? kiln::Animate::create(a) : nullptr;
}

kiln::Animate* framesOnce(const std::string& prefix, int first, int last, float delay) {
  std::vector<kiln::Retained<kiln::Object>> frames;
  appendFrames(frames, prefix, first, last);
  return animation(std::move(frames), delay);
}

// The lion's walk, up and down alike: "s191Lion" 1..9, then "s191LionGo" 1..5, once.
kiln::Animate* lionWalk() {
  // 14 frames at 0.1 s make 1.4 s, just inside the 1.5 s the lion takes to move.
  std::vector<kiln::Retained<kiln::Object>> frames;
  appendFrames(frames, "s191Lion", 1, 9);
  appendFrames(frames, "s191LionGo", 1, 5);
  return animation(std::move(frames), kLionWalkDelay);
}

// Turns to 15, 0, -15 and 0 degrees, `times` over.
kiln::FiniteTimeAction* rock(unsigned times) {
  // One pass takes 4 * 0.15 = 0.6 s and ends upright, so passes join without a jump and the next
  // step finds the seed straight.
  return kiln::Repeat::create(
      kiln::Sequence::create(
          {kiln::RotateTo::create(kRockStep, kRockDegrees), kiln::RotateTo::create(kRockStep, 0),
           kiln::RotateTo::create(kRockStep, -kRockDegrees), kiln::RotateTo::create(kRockStep, 0)}),
      times);
}

void playEffect(const char* file) {
  kiln::AudioEngine::instance().playEffect(file);
}

}  // namespace

// ---- creation

kiln::Scene* GrowFlowersLayer::scene() {
  kiln::log("in GrowFlowersLayer::scene()--b--");
  kiln::Scene* scene = kiln::Scene::create();
  kiln::log("in GrowFlowersLayer::scene()--m1--");
  // new gives one reference. After a good init, autorelease hands it to the pool and addChild
  // gives the scene a hold of its own; on failure release gives it back and the caller gets a
  // scene without the layer.
  auto* layer = new GrowFlowersLayer();
  kiln::log("in GrowFlowersLayer::scene()--m2--");
  if (layer->init()) {
    kiln::log("in GrowFlowersLayer::scene()--m3--");
    layer->autorelease();
    scene->addChild(layer);
    kiln::log("in GrowFlowersLayer::scene()--m4--");
  } else {
    layer->release();
  }
  kiln::log("in GrowFlowersLayer::scene()--e--");
  return scene;
}

GrowFlowersLayer* GrowFlowersLayer::create() {
  return kiln::createAutoreleased<GrowFlowersLayer>();
}

bool GrowFlowersLayer::init() {
  if (!GameBaseLayer::init()) return false;
  kiln::SpriteFrameCache::instance().addAtlas(kAtlas);

  kiln::Size window = kiln::Engine::instance().visibleSize();
  if (kiln::Sprite* background = kiln::Sprite::create("s191bg.png")) {
    kiln::Size size = background->getContentSize();
    background->setPosition(window.width / 2, window.height / 2);
    background->setScale(window.width / size.width, window.height / size.height);
    addChild(background, 0);
  }

  seedPoints_.reserve(kSeedCount);
  // Must run before the seeds are made, as they take their places from seedPoints_.
  pointRandom();

  lion_ = kiln::Sprite::createWithFrameName("s191Lion0001.png");
  if (lion_) {
    lion_->setPosition(kLionStart);
    addChild(lion_, kTopZOrder);
  }
  // The coloured and plain pictures of a seed share a point and a list index, a pairing that
  // seedrock depends on. The coloured one stays hidden until paint lands on it. A missing seed
  // picture makes init fail, while the lion, clouds and background may be absent.
  for (int i = 0; i < kSeedCount; ++i) {
    kiln::Sprite* colored = kiln::Sprite::createWithFrameName("s191seed2.png");
    if (!colored) return false;
    colored->setPosition(seedPoints_[i]);
    colored->setVisible(false);
    addChild(colored, kSeedZStep * i, kColoredSeedTag + i);
    coloredSeeds_.emplace_back(colored);
  }
  for (int i = 0; i < kSeedCount; ++i) {
    kiln::Sprite* plain = kiln::Sprite::createWithFrameName("s191seed.png");
    if (!plain) return false;
    plain->setPosition(seedPoints_[i]);
    addChild(plain, kSeedZStep * i + 1, kPlainSeedTag + i);
    plainSeeds_.emplace_back(plain);
  }

  leftCloud_ = kiln::Sprite::createWithFrameName("s32rainleft1.png");
  if (leftCloud_) {
    leftCloud_->setPosition(kLeftCloudStart);
    addChild(leftCloud_, kCloudZOrder);
    all_Action("s32rainleft", 6, leftCloud_, kCloudFrameDelay);
  }
  rightCloud_ = kiln::Sprite::createWithFrameName("s32rainright1.png");
  if (rightCloud_) {
    rightCloud_->setPosition(kRightCloudStart);
    addChild(rightCloud_, kCloudZOrder);
    all_Action("s32rainright", 7, rightCloud_, kCloudFrameDelay);
  }

  canPlant_ = true;
  // The box and sentence are made now and parked off screen, for lionface to hand on to
  // FinaleSentences::say.
  const FinaleSentences::Pictures pictures =
      FinaleSentences::prepare(sentenceLines(this), kOffScreen);
  sentenceBox_ = pictures.box;
  sentence_ = pictures.sentence;

  kiln::AudioEngine::instance().playBackgroundMusic("s191bg.ogg", true);
  setTouchEnabled(true);
  return true;
}

// ---- touch

bool GrowFlowersLayer::touchBegan(kiln::Touch* touch) {
  GameBaseLayer::touchBegan(touch);
  kiln::Vec2 location = convertToNodeSpace(touch->getLocation());
  kiln::log("TouchBegan location.%f,location.%f", location.x, location.y);
  return true;
}
void GrowFlowersLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void GrowFlowersLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

// True means a seed took the paint. Without a colour, off the seeds, or once canPlant_ is false,
// nothing changes and the answer is false. Where boxes overlap, the first seed in the list wins.
bool GrowFlowersLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  if (ColorCatalogue::isNoColor(tint)) return false;
  // The box alone decides, hidden or not: a touch on a seed's transparent corner counts.
  kiln::Sprite* seed = nullptr;
  for (const kiln::Retained<kiln::Sprite>& candidate : coloredSeeds_) {
    if (candidate->boundingBox().containsPoint(point) && canPlant_) {
      seed = candidate.get();
      break;
    }
  }
  if (!seed) return false;

  addNewColorSprite(point);
  bool last = false;
  // A tag below kUncoloredBelow marks a seed still without colour. Just such a first paint counts,
  // so plantedCount_ reaches 7 when no seed is left unpainted; painting again merely swaps the
  // colour tag.
  if (seed->getTag() < kUncoloredBelow) {
    // Must come before seed->setTag, because plain seed i is found from the seed's starting tag,
    // kColoredSeedTag + i. Afterwards colour 413, say, leaves the seed with 413 and the plain one
    // with 433.
    kiln::Node* plain = getChildByTag(seed->getTag() + (kPlainSeedTag - kColoredSeedTag));
    if (plain) plain->setTag(tag + kPlainColoredOffset);
    seed->setTag(tag);
    kiln::log("sprite->gettag == %d", seed->getTag());
    kiln::log("sprite2->gettag == %d", plain ? plain->getTag() : 0);
    ++plantedCount_;
    if (plantedCount_ == kSeedCount) {
      last = true;
      // From this touch on no seed accepts new paint, as the tags now decide which flowers grow.
      canPlant_ = false;
      if (leftCloud_) leftCloud_->runAction(kiln::MoveBy::create(kCloudPassTime, kCloudPass));
      if (rightCloud_) rightCloud_->runAction(kiln::MoveBy::create(kCloudPassTime, -kCloudPass));
      playEffect("s191rain.mp3");
      schedule(
          "seedrock", [this](float) { seedrock(); }, kRockInterval);
    }
  } else {
    seed->setTag(tag);
  }

  // The last seed starts the finale now; the picture is finished when its paint lands.
  seed->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this, last](kiln::Node* n) {
         changeSpriteColor(static_cast<kiln::Sprite*>(n));
         if (last) keepFinishedPicture();
       })}));
  return true;
}

// ---- the scene's own steps

void GrowFlowersLayer::pointRandom() {
  // Appends to seedPoints_, so it expects an empty list; init reads the first seven entries. The
  // draw gives 0, 1 or 2, a row of kLayouts.
  plantedCount_ = 0;
  layout_ = static_cast<int>(kiln::random32() % kLayoutCount);
  kiln::log("parcnum == %d", layout_);
  for (const kiln::Vec2& point : kLayouts[layout_]) seedPoints_.push_back(point);
}

void GrowFlowersLayer::changeSpriteColor(kiln::Sprite* seed) {
  seed->setVisible(true);
  playEffect("s191sow.mp3");
  seed->setColor(currentTint());
}

void GrowFlowersLayer::seedrock() {
  // A run of the timer takes one random seed from those left. With an empty list the modulo below
  // would divide by zero.
  if (coloredSeeds_.empty()) return;
  std::size_t k = kiln::random32() % coloredSeeds_.size();
  // Copies, not references into the lists, as the erase below removes these entries.
  kiln::Retained<kiln::Sprite> seed = coloredSeeds_[k];
  kiln::Retained<kiln::Sprite> plain = plainSeeds_[k];
  // before is 0 to 0.9 s and after 0 to 29/30 s. Both pictures use the same two waits, so they
  // rock as one and the plain one hides as seedGrow turns the other into a sprout.
  float before = static_cast<float>(kiln::random32() % 10) / 10;
  float after = static_cast<float>(kiln::random32() % 30) / 30;

  seed->runAction(kiln::Sequence::create({kiln::DelayTime::create(before), rock(2),
                                          kiln::DelayTime::create(after),
                                          kiln::CallFuncN::create([this](kiln::Node* n) {
                                            seedGrow(static_cast<kiln::Sprite*>(n));
                                          })}));
  plain->runAction(kiln::Sequence::create({kiln::DelayTime::create(before), rock(2),
                                           kiln::DelayTime::create(after), kiln::Hide::create()}));

  // Both lists lose the same index, or later draws would pair a seed with another's plain picture.
  // An erased seed can't be drawn twice.
  coloredSeeds_.erase(coloredSeeds_.begin() + static_cast<std::ptrdiff_t>(k));
  plainSeeds_.erase(plainSeeds_.begin() + static_cast<std::ptrdiff_t>(k));
  // Seeds are drawn 2.5 s apart and this comes with the seventh, which has yet to grow;
  // kSuccessDelay covers that time.
  if (coloredSeeds_.empty()) {
    unschedule("seedrock");
    scheduleOnce(
        "successScene", [this](float) { successScene(); }, kSuccessDelay);
  }
}

void GrowFlowersLayer::seedGrow(kiln::Sprite* seed) {
  if (const Flower* f = flowerOf(seed->getTag())) {
    seed->setColor({f->sproutRed, 255, 255});
    seed->setDisplayFrameByName(flowerFrame(*f, 1));
  }
  // Stand the sprout on its bottom edge without moving the picture, so it rocks on its foot.
  kiln::Vec2 anchor = seed->getAnchorPoint();
  kiln::Vec2 position = seed->getPosition();
  // Measured after the picture change, as the shift must fit the sprout. With a centred anchor and
  // a size of, say, 100 by 120, the position drops by 60 to match the anchor's move to the bottom
  // edge.
  kiln::Size size = seed->getContentSize();
  seed->setAnchorPoint({0.5f, 0});
  seed->setPosition(position.x + (0.5f - anchor.x) * size.width,
                    position.y - anchor.y * size.height);
  seed->runAction(
      kiln::Sequence::create({rock(kSproutRocks), kiln::CallFuncN::create([this](kiln::Node* n) {
                                flowerOfColor(static_cast<kiln::Sprite*>(n));
                              })}));
}

void GrowFlowersLayer::flowerOfColor(kiln::Sprite* flower) {
  playEffect("s191pop.mp3");
  const Flower* f = flowerOf(flower->getTag());
  if (!f) return;
  flower->setColor({f->bloomRed, 255, 255});
  kiln::Vec2 position = flower->getPosition();
  // Still the sprout's size, as the bloom hasn't begun. For a size of 100 by 120 the move is 68 -
  // 50 = 18 across and 103 - 60 = 43 up.
  kiln::Size size = flower->getContentSize();
  flower->setPosition(position.x + kBloomShift.x - size.width / 2,
                      position.y + kBloomShift.y - size.height / 2);
  kiln::Animate* bloom =
      framesOnce(kiln::format("s191Flower%c", f->letter), 1, f->bloomLast, kBloomFrameDelay);
  if (!bloom) return;
  flower->runAction(kiln::Sequence::create(
      {bloom, kiln::DelayTime::create(kBloomRest), kiln::CallFuncN::create([this](kiln::Node* n) {
         repeatAction(static_cast<kiln::Sprite*>(n));
       })}));
}

void GrowFlowersLayer::repeatAction(kiln::Sprite* flower) {
  const Flower* f = flowerOf(flower->getTag());
  if (!f) return;
  // The word is played once, here, while the sway below goes on looping.
  playEffect(f->word);
  kiln::Animate* sway = framesOnce(kiln::format("s191Flower%c", f->letter), f->swayFirst,
                                   f->swayLast, kSwayFrameDelay);
  if (sway) flower->runAction(kiln::RepeatForever::create(sway));
}

void GrowFlowersLayer::successScene() {
  if (kiln::ParticleSystem* celebration = kiln::ParticleSystem::create("zhonghuade.plist")) {
    celebration->setPosition(kCelebrationPoint);
    celebration->setAutoRemoveOnFinish(true);
    addChild(celebration, kTopZOrder, kCelebrationTag);
  }
  playEffect("pubwin.mp3");
  scheduleOnce(
      "lioncomeout", [this](float) { lioncomeout(); }, kLionDelay);
}

void GrowFlowersLayer::lioncomeout() {
  if (!lion_) return;
  // Rises from y = -196 to 304 in 1.5 s and speaks 0.2 s later. The walking frames run as a
  // separate action, so the speech still comes when they are missing.
  lion_->runAction(kiln::Sequence::create({kiln::MoveBy::create(kLionMoveTime, kLionRise),
                                           kiln::DelayTime::create(kLionPause),
                                           kiln::CallFunc::create([this] { lionface(); })}));
  if (kiln::Animate* walk = lionWalk()) lion_->runAction(walk);
}

void GrowFlowersLayer::lionface() {
  if (lion_) init_Action("s191LionFace", 6, lion_, false, 0, kLionFaceDelay);
  // Builds the lines afresh and hands in the pictures kept from init. The callbacks drive what
  // follows: onSecond repeats the face animation for the second sentence, and done sends the lion
  // away.
  FinaleSentences::Lines lines = sentenceLines(this);
  lines.box = sentenceBox_;
  lines.sentence = sentence_;
  lines.onSecond = [this] { lionface2(); };
  lines.done = [this] { lioncomego(); };
  FinaleSentences::say(lines);
}

void GrowFlowersLayer::lionface2() {
  if (lion_) init_Action("s191LionFace", 6, lion_, false, 0, kLionFaceDelay);
}

void GrowFlowersLayer::lioncomego() {
  if (!lion_) return;
  // The exact reverse of lioncomeout's move, so the lion ends at kLionStart again. NextbuttonBlike
  // comes 1.7 s after it sets off.
  lion_->runAction(kiln::Sequence::create({kiln::MoveBy::create(kLionMoveTime, -kLionRise),
                                           kiln::DelayTime::create(kLionPause),
                                           kiln::CallFunc::create([this] { NextbuttonBlike(); })}));
  if (kiln::Animate* walk = lionWalk()) lion_->runAction(walk);
}

// ---- destruction

GrowFlowersLayer::~GrowFlowersLayer() {
  kiln::log("~GrowFlowersLayer ~GrowFlowersLayer ~GrowFlowersLayer");
  // The atlas added in init goes first, then the textures left without a user.
  kiln::SpriteFrameCache::instance().removeAtlas(kAtlas);
  kiln::TextureCache::instance().removeUnusedTextures();
  coloredSeeds_.clear();
  plainSeeds_.clear();
  seedPoints_.clear();
}
