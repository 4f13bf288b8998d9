/*
 * Runs the scene as one chain of timed callbacks. init() builds the pictures and starts
 * cloudComein(), which repeats until the seven clouds are in, while isShouldRemove() can already
 * take taps on them. The tap that colours the seventh cloud schedules cloudmovetoup(), and from
 * there each step starts the next through a timer or the end of an action, up to
 * NextbuttonBlike(). coloredCount_ decides whether taps are still taken, and a body's tag holds
 * both the cloud's number and whether it is coloured. The arrays are shuffled, so the tables of
 * gathering places and face scales are read by that number, not by array index.
 */
#include "scenes/DrawcloudLayer.h"

#include <algorithm>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"

namespace {

// ---- data tables

constexpr const char* kAtlas = "DrawcloudImage.plist";
constexpr int kCloudCount = 7;
// Lies below kSentenceZOrder, so the sentence pictures are drawn over the clouds.
constexpr int kCloudZOrder = 50;
constexpr int kBackTagOffset = 10;
// A body's tag grows by this on its first colouring.
constexpr int kColoredTagOffset = 100;
// The coloured count once the rain has started: no cloud takes paint any more.
constexpr int kRaining = 10;
// Every motion moves a cloud this far to the right, from its start to its resting place.
constexpr float kArrivalDistance = 1000;

// Start positions of clouds 1..7; both pictures of a cloud share them.
constexpr kiln::Vec2 kCloudStarts[kCloudCount] = {
    {-841, 437}, {-153, 405}, {-654, 584}, {-258, 557}, {-495, 400}, {-778, 258}, {-272, 249},
};

// How a cloud comes in: an optional rocking (five turns to `rockDegrees` and back, each half
// in `rockHalf` seconds) alongside a move or a hop of kArrivalDistance to the right.
struct Motion {
  float duration;
  float jumpHeight;  // 0: a plain move
  int jumps;
  float rockDegrees;  // 0: no rocking
  float rockHalf;
};
constexpr Motion kMotions[kCloudCount] = {
    {2.0f, 0, 0, 0, 0},       {1.0f, 0, 0, 0, 0},     {1.0f, 20, 10, 0, 0},
    {2.0f, 30, 10, 0, 0},     {1.0f, 0, 0, 10, 0.1f}, {0.5f, 20, 10, 20, 0.05f},
    {1.0f, 30, 10, 20, 0.1f},
};
// The rocking fills the move exactly in each row that has one: 5 turns x 2 halves x 0.1 s = 1 s,
// and 5 x 2 x 0.05 s = 0.5 s. A new duration needs a matching rockHalf.
constexpr int kRockTimes = 5;
// The pause after a cloud's motion before the next cloud comes in.
constexpr float kArrivalPause = 1.0f;

// Where the clouds gather for the rain, with their scales and turns (0: none).
struct Gather {
  kiln::Vec2 point;
  // In each row bodyScale is 0.9 of backScale, for example 0.62 and 0.558, so the two pictures of
  // a cloud keep one proportion in the group.
  float backScale;
  float bodyScale;
  float rotation;
};
constexpr Gather kGathers[kCloudCount] = {
    {{283, 455}, 0.9f, 0.81f, 0},   {{698, 534}, 0.8f, 0.72f, -7.2f},
    {{360, 582}, 0.8f, 0.72f, 0},   {{541, 613}, 0.62f, 0.558f, -9.5f},
    {{499, 489}, 0.72f, 0.648f, 0}, {{449, 362}, 0.62f, 0.558f, 0},
    {{641, 396}, 0.89f, 0.801f, 0},
};
constexpr float kGatherTime = 0.5f;

// Face scale by cloud number 1..7.
constexpr float kFaceScales[kCloudCount] = {0.65f, 0.75f, 0.65f, 0.75f, 1.0f, 0.75f, 0.65f};

constexpr float kWobbleDegrees = 15;
constexpr float kWobbleStep = 0.15f;
constexpr int kWobbleTimes = 3;

// Two drops under each cloud, relative to its body.
constexpr kiln::Vec2 kDropOffsets[2] = {{-50, -100}, {50, -80}};
constexpr kiln::Vec2 kDropFall = {-189, -500};
constexpr float kDropFallTime = 1.0f;
// Close to the slant of kDropFall: 189 across for 500 down is about 20.7 degrees.
constexpr float kDropRotation = 20;

constexpr kiln::Vec2 kWormStart = {934, 0};
constexpr float kWormScale = 0.6f;
constexpr kiln::Vec2 kWormRise = {0, 236};
constexpr float kWormWalk = 700;
constexpr kiln::Vec2 kSentencePlace = {834, 386};
constexpr kiln::Vec2 kOffScreen = {-300, -300};
constexpr int kSentenceZOrder = 100;
constexpr float kSentenceBoxScale = 0.8f;
constexpr float kSentenceShown = 2.0f;
constexpr float kSentenceGap = 0.5f;

// The worm's two sentences, in the language of this moment; the pictures wait off screen
// from the start.
FinaleSentences::Lines sentenceLines(kiln::Node* layer) {
  // Called by init() to prepare the pictures and again by chongspeakaction() to speak. The box and
  // sentence fields stay unset here; the second caller fills them with the pictures made by the
  // first.
  const bool english = GameLanguage::isEnglish();
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Caption;
  lines.parent = layer;
  lines.boxFrame = "u16SenBox0002.png";
  lines.point = kSentencePlace;
  lines.boxZOrder = kSentenceZOrder;
  lines.boxScale = kSentenceBoxScale;
  lines.firstFrame = english ? "u16Sen0014.png" : "u16Sen0014_ch.png";
  lines.secondFrame = english ? "u16Sen0015.png" : "u16Sen0015_ch.png";
  lines.sentenceZOrder = kSentenceZOrder;
  lines.firstSound = english ? "s170Rainiscolorful.mp3" : "s170Rainiscolorful_c.mp3";
  lines.secondSound = english ? "s170iloverain.mp3" : "s170iloverain_c.mp3";
  lines.firstShown = kSentenceShown;
  lines.gap = kSentenceGap;
  lines.secondShown = kSentenceShown;
  return lines;
}

// A cloud's number 1..7 from its body's tag, coloured or not.
int cloudNumber(const kiln::Node* body) {
  int tag = body->getTag();
  // Body 3 has tag 3 before colouring and 103 after it; both give 3. Callers subtract 1 to index
  // the tables.
  return tag > kColoredTagOffset ? tag - kColoredTagOffset : tag;
}

// Frames "<prefix>0001.png".."<prefix>000<count>.png" played once at `delay` a frame.
kiln::Animate* playOnce(const std::string& prefix, int count, float delay) {
  std::vector<kiln::Retained<kiln::Object>> frames;
  for (const std::string& name :
       FrameAnimations::frameNames(prefix, count, FrameAnimations::NameForm::FourDigit, false)) {
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::instance().frame(name)) {
      frames.emplace_back(frame);
    } else {
      // A missing frame is logged and skipped, so the remaining frames still play, in a shorter
      // time.
      kiln::log("DrawcloudLayer: missing frame %s", name.c_str());
    }
  }
  kiln::FrameAnimation* animation = kiln::FrameAnimation::create(std::move(frames), delay);
  return animation ? kiln::Animate::create(animation) : nullptr;
}

kiln::FiniteTimeAction* wobble() {
  // Takes 3 x 4 x 0.15 s = 1.8 s and ends at angle 0. Each call builds a new action, because the
  // body and the back each need their own.
  return kiln::Repeat::create(
      kiln::Sequence::create({kiln::RotateTo::create(kWobbleStep, kWobbleDegrees),
                              kiln::RotateTo::create(kWobbleStep, 0),
                              kiln::RotateTo::create(kWobbleStep, -kWobbleDegrees),
                              kiln::RotateTo::create(kWobbleStep, 0)}),
      kWobbleTimes);
}

// The arrival of one cloud picture: the move or the hops, with the rocking alongside.
kiln::FiniteTimeAction* arrival(const Motion& m) {
  kiln::Vec2 offset{kArrivalDistance, 0};
  // The cast gives both branches of the conditional one pointer type. With 10 jumps over 1000
  // units, each hop covers 100 units.
  kiln::FiniteTimeAction* move = m.jumps > 0
                                     ? static_cast<kiln::FiniteTimeAction*>(kiln::JumpBy::create(
                                           m.duration, offset, m.jumpHeight, m.jumps))
                                     : kiln::MoveBy::create(m.duration, offset);
  if (m.rockDegrees == 0) return move;
  // Each turn ends at angle 0, so a rocking cloud comes to rest upright.
  kiln::FiniteTimeAction* rock = kiln::Repeat::create(
      kiln::Sequence::create({kiln::RotateTo::create(m.rockHalf, m.rockDegrees),
                              kiln::RotateTo::create(m.rockHalf, 0)}),
      kRockTimes);
  return kiln::Spawn::create({rock, move});
}

}  // namespace

// ---- creation

kiln::Scene* DrawcloudLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  // If no layer can be made, the caller still gets a scene, but an empty one.
  if (DrawcloudLayer* layer = create()) scene->addChild(layer);
  return scene;
}

DrawcloudLayer* DrawcloudLayer::create() {
  return kiln::createAutoreleased<DrawcloudLayer>();
}

bool DrawcloudLayer::init() {
  if (!GameBaseLayer::init()) return false;
  kiln::SpriteFrameCache::instance().addAtlas(kAtlas);

  // One entry for each row of kMotions. cloudComein() removes the entry it draws, so no two clouds
  // arrive in the same way.
  for (int i = 0; i < kCloudCount; ++i) motionKinds_.push_back(kiln::format("%d", i));

  worm_ = kiln::Sprite::createWithFrameName("s170Worm0001.png");
  if (worm_) {
    worm_->setPosition(kWormStart);
    worm_->setScale(kWormScale);
    addChild(worm_);
  }

  for (int k = 1; k <= kCloudCount; ++k) {
    kiln::Sprite* back = kiln::Sprite::createWithFrameName(kiln::format("s170Cloud%dA.png", k));
    kiln::Sprite* body = kiln::Sprite::createWithFrameName(kiln::format("s170Cloud%dB.png", k));
    // A missing cloud picture fails the whole layer, since later steps use both arrays without
    // null checks. The worm above may be missing.
    if (!back || !body) return false;
    back->setPosition(kCloudStarts[k - 1]);
    body->setPosition(kCloudStarts[k - 1]);
    body->setScale(0.95f, 0.9f);
    // The back goes in first at the same z order, so the body is drawn over it.
    addChild(back, kCloudZOrder, k + kBackTagOffset);
    addChild(body, kCloudZOrder, k);
    bodies_.emplace_back(body);
    backs_.emplace_back(back);
  }

  // The order of arrival is random; exchanging in both arrays keeps each pair together.
  for (int i = 0; i < 100; ++i) {
    // a and b may be equal; that exchange simply changes nothing. Tags travel with the sprites, so
    // cloudNumber() still finds the right cloud afterwards.
    std::size_t a = kiln::randomSecure32() % kCloudCount;
    std::size_t b = kiln::randomSecure32() % kCloudCount;
    std::swap(bodies_[a], bodies_[b]);
    std::swap(backs_[a], backs_[b]);
  }

  scheduleOnce(
      "cloudComein", [this](float) { cloudComein(); }, 1.0f);

  const FinaleSentences::Pictures pictures =
      FinaleSentences::prepare(sentenceLines(this), kOffScreen);
  sentenceBox_ = pictures.box;
  sentence_ = pictures.sentence;

  cloudsIn_ = 0;
  coloredCount_ = 0;
  kiln::AudioEngine::instance().playBackgroundMusic("s170backmusic.ogg", true);
  setTouchEnabled(true);
  return true;
}

// ---- stage entry and exit

void DrawcloudLayer::onEnter() {
  setKeypadEnabled(true);
  GameBaseLayer::onEnter();
}

// Leaving skips the base's exit step on purpose: the layer is done with once it leaves.
void DrawcloudLayer::onExit() {
  kiln::Layer::onExit();
}

// ---- touch

bool DrawcloudLayer::touchBegan(kiln::Touch* touch) {
  return GameBaseLayer::touchBegan(touch);
}
void DrawcloudLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void DrawcloudLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

bool DrawcloudLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  if (ColorCatalogue::isNoColor(tint)) return false;
  kiln::Sprite* body = nullptr;
  for (const kiln::Retained<kiln::Sprite>& candidate : bodies_) {
    // The first match in arrival order wins where boxes overlap, not the one drawn on top. The
    // count test refuses further paint as soon as the seventh cloud is claimed, before the
    // gathering begins.
    if (candidate->boundingBox().containsPoint(point) && coloredCount_ < kCloudCount) {
      body = candidate.get();
      break;
    }
  }
  if (!body) {
    kiln::log("in DrawcloudLayer::isShouldRemove()--e--");
    return false;
  }
  // Only the first colouring changes the tag and the count. Painting cloud 3 again leaves it at
  // 103, so coloredCount_ counts different clouds, not taps.
  if (body->getTag() < kColoredTagOffset) {
    body->setTag(body->getTag() + kColoredTagOffset);
    ++coloredCount_;
  }

  // The paint flies to the cloud's centre, wherever the finger was.
  addNewColorSprite(body->getPosition());
  // The colour changes only after flightTime(), when the paint arrives; the wobble below starts at
  // once.
  body->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this](kiln::Node* n) {
         changeSpriteColor(static_cast<kiln::Sprite*>(n));
       })}));
  lastColorTag_ = tag;

  // The body's tag is always above 100 here, so 103 - (100 - 10) = 13, the back of cloud 3.
  if (kiln::Node* back = getChildByTag(body->getTag() - (kColoredTagOffset - kBackTagOffset))) {
    back->runAction(wobble());
  }
  body->runAction(wobble());

  // Reached once, because later taps fail the count test above. The extra 0.2 s lets the last
  // colour land before the clouds move.
  if (coloredCount_ == kCloudCount) {
    scheduleOnce(
        "cloudmovetoup", [this](float) { cloudmovetoup(); }, flightTime() + 0.2f);
  }
  return true;
}

// ---- the scene's own steps

void DrawcloudLayer::cloudComein() {
  // cloudsIn_ is both the number of clouds started and the index of the next one. It grows before
  // the actions run, so the callback below sees the new value.
  if (cloudsIn_ >= kCloudCount || motionKinds_.empty()) return;
  kiln::Sprite* body = bodies_[cloudsIn_].get();
  kiln::Sprite* back = backs_[cloudsIn_].get();
  ++cloudsIn_;

  std::size_t drawn = kiln::random32() % motionKinds_.size();
  const Motion& motion = kMotions[std::stoi(motionKinds_[drawn])];
  motionKinds_.erase(motionKinds_.begin() + static_cast<std::ptrdiff_t>(drawn));

  body->runAction(
      kiln::Sequence::create({arrival(motion), kiln::DelayTime::create(kArrivalPause)}));
  // Only the back carries the callback, so the chain advances once per cloud. The next cloud
  // starts after this one's motion plus the pause, for example 2 s + 1 s.
  back->runAction(kiln::Sequence::create(
      {arrival(motion), kiln::DelayTime::create(kArrivalPause), kiln::CallFunc::create([this] {
         if (cloudsIn_ <= kCloudCount - 1) cloudComein();
       })}));
}

void DrawcloudLayer::changeSpriteColor(kiln::Sprite* body) {
  body->setColor(currentTint());
  kiln::AudioEngine::instance().playEffect("s170one.mp3");

  // Removes the face of an earlier colouring, so a repainted cloud shows one face.
  body->removeAllChildren();
  // The first colour tag gives face number 1, hence "s170Face0001.png".
  kiln::Sprite* face = kiln::Sprite::createWithFrameName(
      kiln::format("s170Face%04d.png", lastColorTag_ - (ColorCatalogue::kFirstTag - 1)));
  if (!face) return;
  // The face is a child of the body, so it is centred in the body's own space and then moves,
  // turns and scales with it.
  kiln::Size size = body->getContentSize();
  face->setPosition(size.width / 2, size.height / 2);
  face->setScale(kFaceScales[cloudNumber(body) - 1]);
  body->addChild(face);
}

void DrawcloudLayer::cloudmovetoup() {
  // Comes before the gathering, while the clouds are still where they were coloured.
  keepFinishedPicture();
  kiln::AudioEngine::instance().playEffect("s170together.mp3");
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    kiln::Sprite* body = bodies_[i].get();
    kiln::Sprite* back = backs_[i].get();
    const Gather& g = kGathers[cloudNumber(body) - 1];
    struct Picture {
      kiln::Sprite* sprite;
      float scale;
    };
    for (Picture p : {Picture{back, g.backScale}, Picture{body, g.bodyScale}}) {
      // Move, scale and turn are separate actions running side by side, all lasting kGatherTime,
      // the same delay after which colornumchang() is scheduled.
      p.sprite->runAction(kiln::MoveTo::create(kGatherTime, g.point));
      p.sprite->runAction(kiln::ScaleTo::create(kGatherTime, p.scale));
      if (g.rotation != 0) p.sprite->runAction(kiln::RotateTo::create(kGatherTime, g.rotation));
    }
  }
  scheduleOnce(
      "colornumchang", [this](float) { colornumchang(); }, kGatherTime);
}

void DrawcloudLayer::colornumchang() {
  coloredCount_ = kRaining;
  if (worm_) worm_->runAction(kiln::MoveBy::create(0.2f, kWormRise));
  scheduleOnce(
      "chongstopAction", [this](float) { chongstopAction(); }, 1.0f);

  for (const kiln::Retained<kiln::Sprite>& body : bodies_) {
    for (kiln::Vec2 offset : kDropOffsets) {
      kiln::Sprite* drop = kiln::Sprite::createWithFrameName("s170aindrop.png");
      if (!drop) continue;
      drop->setColor(body->getColor());
      drop->setRotation(kDropRotation);
      // Uses the body's present position, so the gathering must come first. Cloud 1, gathered at
      // (283, 455), gets drops at (233, 355) and (333, 375).
      drop->setPosition(body->getPosition() + offset);
      addChild(drop);
      // The drop is hidden while a move of zero duration takes it back by exactly the distance it
      // fell, so the loop neither drifts nor shows the jump.
      drop->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
          {kiln::MoveBy::create(kDropFallTime, kDropFall), kiln::Hide::create(),
           kiln::MoveBy::create(0, -kDropFall), kiln::Show::create()})));
    }
  }
}

void DrawcloudLayer::chongstopAction() {
  // Without a worm the chain ends here, since the walk's last callback is what starts
  // chongspeakaction().
  if (!worm_) return;
  worm_->stopAllActions();
  FrameAnimations::play("s170WormGo", 6, worm_, true, false, 0.25f,
                        FrameAnimations::NameForm::FourDigit);
  // The two walks cancel out: x goes from 934 to 234 and back. With the pauses this takes 6 s, and
  // the last flip restores the first facing.
  worm_->runAction(kiln::Sequence::create(
      {kiln::MoveBy::create(2.5f, {-kWormWalk, 0}), kiln::DelayTime::create(0.5f),
       kiln::FlipX::create(true), kiln::MoveBy::create(2.5f, {kWormWalk, 0}),
       kiln::DelayTime::create(0.5f), kiln::FlipX::create(false),
       kiln::CallFunc::create([this] { chongspeakaction(); })}));
}

void DrawcloudLayer::chongspeakaction() {
  if (worm_) {
    // Stops the walking frames, which run as an action apart from the walk itself.
    worm_->stopAllActions();
    // With all frames present this lasts 2 x 0.6 s + 2.5 s + 2 x 0.6 s = 4.9 s, so it ends before
    // the 6 s timer below.
    worm_->runAction(kiln::Sequence::create(
        {kiln::Repeat::create(playOnce("s170Worm", 6, 0.1f), 2), kiln::DelayTime::create(2.5f),
         kiln::Repeat::create(playOnce("s170Worm", 6, 0.1f), 2)}));
  }
  scheduleOnce(
      "addpacticer", [this](float) { addpacticer(); }, 6.0f);

  FinaleSentences::Lines lines = sentenceLines(this);
  lines.box = sentenceBox_;
  lines.sentence = sentence_;
  FinaleSentences::say(lines);
}

void DrawcloudLayer::addpacticer() {
  // Adds 1 s to that timer, so NextbuttonBlike() runs about 7 s after the worm begins to speak.
  runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(1.0f), kiln::CallFunc::create([this] { NextbuttonBlike(); })}));
}

// ---- destruction

DrawcloudLayer::~DrawcloudLayer() {
  // Pairs with addAtlas() in init().
  kiln::SpriteFrameCache::instance().removeAtlas(kAtlas);
}
