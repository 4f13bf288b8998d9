/*
 * Runs a head-painting scene from the random choice of a figure to two closing sentences. init
 * builds the figure, and addHairSorite gives each hair part a hidden hit copy on the layer and a
 * twin in the background. isShouldRemove finds the touched part with the copies, records a first
 * colouring in the copy's tag, and leaves changeSpriteColor to tint the twin after the flight
 * delay. The tenth counted part starts a chain: startFinale schedules headrockaction, which ends
 * in headfacechang, which leads to saySentences. That chain uses background_, face_ and head_
 * unchecked, so init insists on them.
 */
#include "scenes/HairstyleLayer.h"

#include <string>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "particle/ParticleSystem.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"
#include "toolkit/PixelHitTest.h"

namespace {

// ---- data tables

constexpr const char* kAtlas = "HairstyleImage.plist";
constexpr const char* kAtlasAdd = "HairstyleImage_add.plist";

constexpr int kPartCount = 13;
// A hit copy's tag grows by this on its part's first colouring.
constexpr int kColoredTagOffset = 100;
// The twin of part id carries the tag id + kTwinTagOffset in the background.
constexpr int kTwinTagOffset = 20;
// Counted parts that finish the hair; parts 11 to 13 do not count.
constexpr int kCountedParts = 10;

// Both positions name one place on screen in two coordinate spaces, so they differ by a fixed
// offset: hitAt is twinAt plus (89, -186). For part 1 that is 278 + 89 = 367 and 513 - 186 = 327.
// Move both together, or the touch area and the visible hair come apart.
struct HairPart {
  kiln::Vec2 hitAt;   // the hit copy, in the layer
  int hitTag;         // at the start
  kiln::Vec2 twinAt;  // the twin, in the background picture (origin bottom left)
  bool counted;       // counted parts start hidden and white; the others shown and green
};
// Row n takes the picture s171hair<n>.png, so the order of the rows matters. Counted rows have the
// tags 11 to 20, below kColoredTagOffset; the last three start at 121 to 123, so they pass for
// coloured already and never reach the counter.
constexpr HairPart kParts[kPartCount] = {
    {{367, 327}, 11, {278, 513}, true},   {{442, 314}, 12, {353, 500}, true},
    {{487, 329}, 13, {398, 515}, true},   {{520, 320}, 14, {431, 506}, true},
    {{576, 332}, 15, {487, 518}, true},   {{647, 340}, 16, {558, 526}, true},
    {{749, 306}, 17, {660, 492}, true},   {{864, 282}, 18, {775, 468}, true},
    {{889, 290}, 19, {800, 476}, true},   {{924, 285}, 20, {835, 471}, true},
    {{406, 359}, 121, {317, 545}, false}, {{673, 383}, 122, {584, 569}, false},
    {{782, 353}, 123, {693, 539}, false},
};
constexpr kiln::Color3 kStartGreen{20, 180, 30};

constexpr int kBackgroundZOrder = 2;
constexpr int kBackgroundTag = 1;
// On the layer the face lies just under the head, with the eye and mouth above both. The leg and
// the hit copies use z 0, below the background.
constexpr int kFaceZOrder = 49;
constexpr int kFaceTag = 2;
constexpr int kHeadZOrder = 50;
constexpr int kHeadTag = 3;
constexpr int kEyeZOrder = 51;
constexpr int kEyeTag = 3;
constexpr int kMouthZOrder = 52;
constexpr int kMouthTag = 4;
constexpr int kBodyPieceTag = 5;
// Counts among the head's children, not the layer's: the apple draws over the head piece, which
// takes kMouthZOrder there.
constexpr int kAppleZOrder = 55;
constexpr int kSentenceZOrder = 100;
constexpr int kConfettiZOrder = 101;
constexpr int kConfettiTag = 999;

constexpr kiln::Vec2 kBackgroundAt = {630, 218};
constexpr kiln::Vec2 kHeadAt = {627.5f, 218};
constexpr kiln::Vec2 kChildEyeAt = {605, 285};
constexpr kiln::Vec2 kHedgehogEyeAt = {378, 255};
constexpr kiln::Vec2 kMouthAt = {623.75f, 202};
constexpr kiln::Vec2 kHeadPieceAt = {115, 198};     // in the head
constexpr kiln::Vec2 kBodyPieceAt = {687.5f, 112};  // in the background
constexpr kiln::Vec2 kLegAt = {626.25f, 191};
constexpr kiln::Vec2 kAppleAt = {467, 1282};  // in the head, above the screen
constexpr kiln::Vec2 kOffScreen = {-375, -300};
constexpr kiln::Vec2 kConfettiAt = {640, 768};

// A relative move in the head's own space: the apple goes from y 1282 down to 782.
constexpr kiln::Vec2 kAppleFall = {0, -500};
constexpr float kAppleFallTime = 1.5f;
constexpr float kChildRockDelay = 2.0f;
// Longer than the child's delay because of the apple: 1.5 s of falling and four frames of 0.25 s
// end at 2.5 s, half a second before the rocking.
constexpr float kHedgehogRockDelay = 3.0f;

// Shared by the shrinking and by the bounces of the hedgehog, which must return to the size the
// shrinking left.
constexpr float kShrunkScale = 0.7f;
constexpr float kShrinkTime = 0.5f;
constexpr kiln::Vec2 kRisenAt = {627.5f, 365};
// One RotateTo step, so degrees is the angle to reach, not an amount to add.
struct Rock {
  float duration;
  float degrees;
};
constexpr Rock kRocks[] = {{0.15f, -15}, {0.15f, 0}, {0.15f, 15}, {0.15f, 0},
                           {0.15f, -15}, {0.2f, 0},  {0.15f, 15}, {0.15f, 0}};

constexpr kiln::Vec2 kChildSentenceAt = {640, 384};
constexpr kiln::Vec2 kHedgehogSentenceAt = {327.5f, 384};
constexpr float kChildSentenceTime = 2.0f;
constexpr float kHedgehogSentenceTime = 2.5f;
constexpr float kSecondSentenceTime = 2.5f;
constexpr float kSentenceGap = 0.5f;
constexpr float kFinaleEndDelay = 1.0f;

// The two sentences in the language of this moment (the first one's place and time are the
// figure's); the pictures wait off screen from the start.
FinaleSentences::Lines sentenceLines(kiln::Node* layer) {
  const bool english = GameLanguage::isEnglish();
  // init needs these lines only to prepare the pictures. saySentences asks for them again and adds
  // the place, the first sentence's time, the prepared sprites and the callbacks, which stay unset
  // here.
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Caption;
  lines.parent = layer;
  lines.boxFrame = "u16SenBox0002.png";
  lines.boxZOrder = kSentenceZOrder;
  lines.firstFrame = english ? "u16Sen0018.png" : "u16Sen0018_ch.png";
  lines.secondFrame = english ? "u16Sen0019.png" : "u16Sen0019_ch.png";
  lines.sentenceZOrder = kSentenceZOrder;
  lines.firstSound = english ? "s171Myhairiscolorful.mp3" : "s171Myhairiscolorful_c.mp3";
  lines.secondSound = english ? "s171ilove.mp3" : "s171ilove_c.mp3";
  lines.gap = kSentenceGap;
  lines.secondShown = kSecondSentenceTime;
  lines.doneAfter = kFinaleEndDelay;
  return lines;
}
// One bounce is two halves of 0.5 s, so five take 5 s.
constexpr int kBounces = 5;

// Frames "<prefix>0001.png".."<prefix><count>.png" played once at `delay` a frame.
kiln::Animate* playOnce(const std::string& prefix, int count, float delay) {
  // A frame that is not in the cache is logged and left out, which makes the animation shorter by
  // one delay instead of stopping it. With all its frames, a count of 4 at 0.25 s lasts 1 s.
  std::vector<kiln::Retained<kiln::Object>> frames;
  for (const std::string& name :
       FrameAnimations::frameNames(prefix, count, FrameAnimations::NameForm::FourDigit, false)) {
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::instance().frame(name)) {
      frames.emplace_back(frame);
    } else {
      kiln::log("HairstyleLayer: missing frame %s", name.c_str());
    }
  }
  kiln::FrameAnimation* animation = kiln::FrameAnimation::create(std::move(frames), delay);
  return animation ? kiln::Animate::create(animation) : nullptr;
}

// Plays the frames, waits half a second and plays them again.
kiln::FiniteTimeAction* playTwice(const std::string& prefix, int count, float delay) {
  // For the mouth's 22 frames at 0.1 s this comes to 2.2 + 0.5 + 2.2 = 4.9 s.
  return kiln::Sequence::create({playOnce(prefix, count, delay), kiln::DelayTime::create(0.5f),
                                 playOnce(prefix, count, delay)});
}

// Gives the same id before and after colouring: 11 and 111 both give 11. The uncounted parts,
// tagged 121 to 123, give 21 to 23. One subtraction is enough because the offset is added at most
// once.
int partId(const kiln::Node* hitCopy) {
  int tag = hitCopy->getTag();
  return tag >= kColoredTagOffset ? tag - kColoredTagOffset : tag;
}

// A missing picture gives null and leaves the parent as it was, so the result needs a test before
// a tag or an action is put on it.
kiln::Sprite* addPicture(kiln::Node* parent, const char* frame, kiln::Vec2 at, int z) {
  kiln::Sprite* sprite = kiln::Sprite::createWithFrameName(frame);
  if (!sprite) return nullptr;
  sprite->setPosition(at);
  parent->addChild(sprite, z);
  return sprite;
}

}  // namespace

// ---- creation

kiln::Scene* HairstyleLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  // If the layer cannot be created, the caller still gets a scene, but an empty one.
  if (HairstyleLayer* layer = create()) scene->addChild(layer);
  return scene;
}

HairstyleLayer* HairstyleLayer::create() {
  return kiln::createAutoreleased<HairstyleLayer>();
}

bool HairstyleLayer::init() {
  if (!GameBaseLayer::init()) return false;
  // The figures look up their pictures by frame name, so both atlases must be loaded before either
  // is built.
  kiln::SpriteFrameCache::instance().addAtlas(kAtlas);
  kiln::SpriteFrameCache::instance().addAtlas(kAtlasAdd);
  hitCopies_.clear();

  // The lowest random bit decides: 0 is kChildFace, 1 is kHedgehog.
  figure_ = static_cast<int>(kiln::random32() & 1u);
  if (figure_ == kHedgehog) {
    chiweiBackground();
  } else {
    childFaceBackground();
  }
  // The finale uses these three without a test. The eye, mouth, leg, apple and the two hedgehog
  // pieces may be missing and are tested where they are used.
  if (!background_ || !face_ || !head_) return false;

  const FinaleSentences::Pictures pictures =
      FinaleSentences::prepare(sentenceLines(this), kOffScreen);
  sentenceBox_ = pictures.box;
  sentence_ = pictures.sentence;

  coloredCount_ = 0;
  kiln::AudioEngine::instance().playBackgroundMusic("s171backmusic.ogg", true);
  setTouchEnabled(true);
  return true;
}

// Builds the child face. The background comes first because addHairSorite hangs the twins in it.
// Eye and mouth stay hidden until headfacechang shows them.
void HairstyleLayer::childFaceBackground() {
  background_ = kiln::Sprite::createWithFrameName("s171Bigheadbg.png");
  if (!background_) return;
  background_->setPosition(kBackgroundAt);
  addChild(background_, kBackgroundZOrder, kBackgroundTag);
  addHairSorite();

  face_ = addPicture(this, "s171Bighead0.png", kHeadAt, kFaceZOrder);
  if (face_) face_->setTag(kFaceTag);
  head_ = addPicture(this, "s171Bighead.png", kHeadAt, kHeadZOrder);
  if (head_) head_->setTag(kHeadTag);
  eye_ = addPicture(this, "s171eye0001.png", kChildEyeAt, kEyeZOrder);
  if (eye_) {
    eye_->setTag(kEyeTag);
    eye_->setVisible(false);
    // The eye's frames are started while it is hidden, so headfacechang only has to show it. The
    // hedgehog's eye gets its frames there instead.
    init_Action("s171eye", 23, eye_, true, 0, 0.1f);
  }
  mouth_ = addPicture(this, "s171mouth0001.png", kMouthAt, kMouthZOrder);
  if (mouth_) {
    mouth_->setTag(kMouthTag);
    mouth_->setVisible(false);
  }
  leg_ = addPicture(this, "s171Leg0001.png", kLegAt, 0);
  // Stays hidden for this figure, as headfacechang shows the leg for the hedgehog only.
  if (leg_) leg_->setVisible(false);
}

// Builds the hedgehog. The head piece, body piece and apple are children of the head or the
// background, so they shrink, rise and rock with their parent and need no actions of their own for
// it.
void HairstyleLayer::chiweiBackground() {
  background_ = kiln::Sprite::createWithFrameName("s171Bighead2Bg.png");
  if (!background_) return;
  background_->setPosition(kBackgroundAt);
  addChild(background_, kBackgroundZOrder, kBackgroundTag);
  addHairSorite();

  face_ = addPicture(this, "s171Bighead2a.png", kHeadAt, kFaceZOrder);
  if (face_) face_->setTag(kFaceTag);
  head_ = addPicture(this, "s171Bighead2.png", kHeadAt, kHeadZOrder);
  // The head piece and the apple need the head as their parent. Stopping here makes init fail on
  // its own test of head_.
  if (!head_) return;
  head_->setTag(kHeadTag);
  eye_ = addPicture(this, "s171eye0001.png", kHedgehogEyeAt, kEyeZOrder);
  if (eye_) {
    eye_->setTag(kEyeTag);
    eye_->setVisible(false);
  }
  headPiece_ = addPicture(head_, "s171Bighead2d.png", kHeadPieceAt, kMouthZOrder);
  if (headPiece_) headPiece_->setTag(kMouthTag);
  bodyPiece_ = addPicture(background_, "s171Bighead2c.png", kBodyPieceAt, 0);
  if (bodyPiece_) bodyPiece_->setTag(kBodyPieceTag);
  leg_ = addPicture(this, "s171Leg0001.png", kLegAt, 0);
  if (leg_) {
    leg_->setVisible(false);
    init_Action("s171Leg", 32, leg_, true, 0, 0.1f);
  }
  apple_ = addPicture(head_, "s171Apple0001.png", kAppleAt, kAppleZOrder);
}

// Needs background_ to be set, since the twins become its children.
void HairstyleLayer::addHairSorite() {
  for (int n = 1; n <= kPartCount; ++n) {
    const HairPart& part = kParts[n - 1];
    std::string frame = kiln::format("s171hair%d.png", n);
    kiln::Sprite* hitCopy = kiln::Sprite::createWithFrameName(frame);
    kiln::Sprite* twin = kiln::Sprite::createWithFrameName(frame);
    // A part without its picture gets neither sprite, so hitCopies_ can be shorter than the table
    // and an index in it is not a sure part number.
    if (!hitCopy || !twin) continue;
    hitCopy->setPosition(part.hitAt);
    hitCopy->setTag(part.hitTag);
    hitCopy->setVisible(false);
    twin->setPosition(part.twinAt);
    // Reads the tag just given to the hit copy, so that must be set first. Part 1 gets 11 + 20 =
    // 31 and part 13 gets 123 - 100 + 20 = 43; changeSpriteColor finds the twin by the same sum.
    twin->setTag(partId(hitCopy) + kTwinTagOffset);
    twin->setVisible(!part.counted);
    if (!part.counted) {
      hitCopy->setColor(kStartGreen);
      twin->setColor(kStartGreen);
    }
    addChild(hitCopy, 0);
    hitCopies_.emplace_back(hitCopy);
    background_->addChild(twin);
  }
}

// ---- stage entry and exit

void HairstyleLayer::onEnter() {
  setKeypadEnabled(true);
  GameBaseLayer::onEnter();
}

void HairstyleLayer::onExit() {
  GameBaseLayer::onExit();
}

// ---- touch

bool HairstyleLayer::touchBegan(kiln::Touch* touch) {
  GameBaseLayer::touchBegan(touch);
  // True whatever the base answered.
  return true;
}
void HairstyleLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void HairstyleLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

bool HairstyleLayer::isHaveAlpha(kiln::Vec2 point, kiln::Sprite* sprite) {
  return PixelHitTest::isHaveAlpha(point, sprite, PixelHitTest::windowTargetSize());
}

// Answers true when the touch starts a colouring. Copies are tried in list order and the first to
// pass the pixel test wins. The count and the tag change at the touch, the colour only after
// flightTime().
bool HairstyleLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  (void)tag;
  if (ColorCatalogue::isNoColor(tint)) return false;

  // A hit copy draws only while shown, so each candidate is shown for its own test.
  kiln::Sprite* hit = nullptr;
  for (const kiln::Retained<kiln::Sprite>& copy : hitCopies_) {
    // With ten parts counted every copy is skipped, so even the uncounted parts cannot be
    // repainted during the finale.
    if (!copy->boundingBox().containsPoint(point) || coloredCount_ == kCountedParts) continue;
    copy->setVisible(true);
    if (isHaveAlpha(point, copy.get())) {
      // The copy stays shown for now. A first colouring hides it again below; after a repaint it
      // stays shown until a later test misses it or headrockaction hides them all.
      hit = copy.get();
      break;
    }
    copy->setVisible(false);
  }
  if (!hit) return false;

  bool finished = false;
  // Lets in a counted part on its first colouring only: tag 14 becomes 114 and fails this test
  // from then on, so repaints add nothing. Counting here and not at the landing closes the scene
  // to touches as soon as the tenth part is hit.
  if (hit->getTag() < kColoredTagOffset) {
    hit->setVisible(false);
    hit->setTag(hit->getTag() + kColoredTagOffset);
    ++coloredCount_;
    finished = coloredCount_ == kCountedParts;
  }

  addNewColorSprite(point);
  // The finale starts now; the picture is finished when this paint lands.
  hit->runAction(kiln::Sequence::create({kiln::DelayTime::create(flightTime()),
                                         kiln::CallFuncN::create([this, finished](kiln::Node* n) {
                                           changeSpriteColor(static_cast<kiln::Sprite*>(n));
                                           if (finished) keepFinishedPicture();
                                         })}));
  if (finished) startFinale();
  return true;
}

// ---- the scene's own steps

void HairstyleLayer::changeSpriteColor(kiln::Sprite* sprite) {
  sprite->setColor(currentTint());
  kiln::AudioEngine::instance().playEffect("s171one.mp3");
  // For a copy tagged 114 this looks for 14 + 20 = 34. Counted twins are hidden until their first
  // colouring, so the twin must be shown as well as tinted.
  if (kiln::Node* twin = background_->getChildByTag(partId(sprite) + kTwinTagOffset)) {
    twin->setVisible(true);
    twin->setColor(currentTint());
  }
}

void HairstyleLayer::startFinale() {
  kiln::AudioEngine::instance().playEffect("s171all.mp3");
  if (kiln::ParticleSystem* confetti = kiln::ParticleSystem::create("toufawanc.plist")) {
    confetti->setPosition(kConfettiAt);
    // No pointer to the confetti is kept, so it has to remove itself.
    confetti->setAutoRemoveOnFinish(true);
    addChild(confetti, kConfettiZOrder, kConfettiTag);
  }
  float rockDelay = kChildRockDelay;
  if (figure_ == kHedgehog) {
    if (apple_) {
      apple_->runAction(kiln::Sequence::create(
          {kiln::MoveBy::create(kAppleFallTime, kAppleFall), playOnce("s171Apple", 4, 0.25f)}));
    }
    rockDelay = kHedgehogRockDelay;
  }
  scheduleOnce(
      "headrockaction", [this](float) { headrockaction(); }, rockDelay);
}

void HairstyleLayer::headrockaction() {
  // Copies left shown by a repaint are children of the layer and do not follow the background.
  // They would stay behind at the old place and size while the hair shrinks.
  for (const kiln::Retained<kiln::Sprite>& copy : hitCopies_) copy->setVisible(false);
  for (kiln::Sprite* picture : {background_, head_, face_}) {
    picture->runAction(kiln::ScaleTo::create(kShrinkTime, kShrunkScale));
  }
  kiln::AudioEngine::instance().playEffect("s171up.mp3");
  for (kiln::Sprite* picture : {background_, head_, face_}) {
    // The move takes as long as the scaling above, so the two run side by side. With 1.25 s of
    // rocking after it, the new face comes 0.5 + 1.25 = 1.75 s after the start.
    std::vector<kiln::FiniteTimeAction*> steps{kiln::MoveTo::create(kShrinkTime, kRisenAt)};
    for (const Rock& rock : kRocks)
      steps.push_back(kiln::RotateTo::create(rock.duration, rock.degrees));
    // All three pictures run the same steps, but only the face carries the call, so headfacechang
    // runs once.
    if (picture == face_) steps.push_back(kiln::CallFunc::create([this] { headfacechang(); }));
    picture->runAction(kiln::Sequence::create(steps));
  }
}

// The figures part ways here: the child face goes on through mouthspeakanimate, while the
// hedgehog's sentences and bounces start directly below.
void HairstyleLayer::headfacechang() {
  if (figure_ == kChildFace) {
    face_->setDisplayFrameByName("s171Bighead00.png");
    if (eye_) eye_->setVisible(true);
    if (mouth_) mouth_->setVisible(true);
    mouthspeakanimate();
    return;
  }

  face_->setDisplayFrameByName("s171Bighead2b.png");
  if (headPiece_) headPiece_->setVisible(false);
  if (bodyPiece_) bodyPiece_->setVisible(false);
  if (leg_) leg_->setVisible(true);
  if (eye_) {
    eye_->setVisible(true);
    // Lasts 2.56 + 0.5 + 2.56 = 5.62 s.
    eye_->runAction(playTwice("s171Face", 32, 0.08f));
  }
  saySentences(kHedgehogSentenceAt, kHedgehogSentenceTime);
  for (kiln::Sprite* picture : {background_, face_, head_}) {
    // ScaleBy multiplies the present scale: 0.7 x 1.1 = 0.77 across and 0.7 x 0.9 = 0.63 in
    // height. The ScaleTo goes back to exactly 0.7, so the bounces do not add up.
    picture->runAction(kiln::Repeat::create(
        kiln::Sequence::create(
            {kiln::EaseBounceInOut::create(kiln::ScaleBy::create(0.5f, 1.1f, 0.9f)),
             kiln::EaseBounceInOut::create(
                 kiln::ScaleTo::create(0.5f, kShrunkScale, kShrunkScale))}),
        kBounces));
  }
}

void HairstyleLayer::mouthspeakanimate() {
  if (mouth_) mouth_->runAction(playTwice("s171mouth", 22, 0.1f));
  // Comes after the test of mouth_ and outside it, so the scene reaches its end even without a
  // mouth picture.
  saySentences(kChildSentenceAt, kChildSentenceTime);
}

void HairstyleLayer::saySentences(kiln::Vec2 place, float firstShown) {
  FinaleSentences::Lines lines = sentenceLines(this);
  lines.point = place;
  lines.firstShown = firstShown;
  lines.box = sentenceBox_;
  lines.sentence = sentence_;
  // Both callbacks use this layer, so it must still exist when they run.
  lines.onSecond = [this] { wordchange(); };
  lines.done = [this] { NextbuttonBlike(); };
  FinaleSentences::say(lines);
}

// The second sentence: the leg rests.
void HairstyleLayer::wordchange() {
  if (leg_) leg_->stopAllActions();
}

// ---- destruction

HairstyleLayer::~HairstyleLayer() {
  // Gives up the list's own references. The plain sprite pointers need no release, as their
  // parents hold those sprites.
  hitCopies_.clear();
  kiln::SpriteFrameCache::instance().removeAtlas(kAtlas);
  kiln::SpriteFrameCache::instance().removeAtlas(kAtlasAdd);
}
