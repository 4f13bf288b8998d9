/*
 * Runs a colouring scene from empty glasses to a timed finale. A touch accepted by isShouldRemove
 * waits for the flying paint, then changeCupColor stores the colour tag in glassColors_ and swaps
 * the drink's picture. Once no slot is 0, control passes along action callbacks: lionIn, two
 * lionBlow calls, the puffs, bubbleOut1, lionSay and showWord1. Nodes are found again by tag, so
 * the numbering set in init holds these steps together. blowCount_ tells the second blow from the
 * first, and bigBubbles_ links rising bubbles to the touches that pop them.
 */
#include "scenes/DrinksLayer.h"

#include <algorithm>
#include <iterator>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "input/TouchDispatcher.h"
#include "particle/ParticleSystem.h"
#include "render/TextureCache.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"

namespace {

// ---- data tables

constexpr const char* kAtlas = "s168drinksPics.plist";
constexpr int kDrinksTouchPriority = 0;

constexpr int kDrinkZOrder = 1;
constexpr int kGlassZOrder = 2;
constexpr int kLionZOrder = 3;
constexpr int kPipeZOrder = 4;
constexpr int kMouthpieceZOrder = 5;
constexpr int kSmallBubbleZOrder = 5;
constexpr int kBigBubbleZOrder = 6;
constexpr int kSentenceZOrder = 99;
constexpr int kSparkleZOrder = 99;

struct Glass {
  kiln::Vec2 point;
  kiln::Vec2 mouthpiece;
  float mouthpieceRotation;
  bool mouthpieceMirrored;
};
// Row k - 1 belongs to glass tag k. The three back glasses must stay first, because
// guanjieAnimation1 picks the puff delay with k <= 3.
constexpr Glass kGlasses[DrinksLayer::kGlassCount] = {
    {{412, 448}, {426, 538}, -17, false}, {{608, 448}, {616, 546}, 30, true},
    {{805, 448}, {785, 543}, 1.5f, true}, {{324, 229}, {353, 380}, -17, false},
    {{522, 236}, {514, 437}, -34, false}, {{718, 236}, {710, 428}, 30, true},
    {{914, 236}, {868, 395}, 8.8f, true},
};
constexpr kiln::Vec2 kBlowingMouthpiecePoint = {286, 592};
constexpr kiln::Vec2 kPipePoint = {551, 467};
constexpr kiln::Vec2 kLionStart = {-110, 397};
constexpr kiln::Vec2 kSparklePoint = {512, 768};

// By colour tag 411..421: the drink picture "s168cupB%04d.png" and the letter of the bubbles.
struct Drink {
  int frame;
  const char* letter;
};
// Indexed by position, so the rows must stay in tag order: 413 is row 2, which gives picture 8 and
// letter "D". The last three colours have "O" and so get round bubbles whatever bubbleOut draws.
constexpr Drink kDrinks[] = {
    {1, "H"}, {6, "A"}, {8, "D"}, {2, "G"}, {11, "E"}, {4, "F"},
    {7, "C"}, {5, "B"}, {3, "O"}, {9, "O"}, {10, "O"},
};
static_assert(std::size(kDrinks) == ColorCatalogue::kLastTag - ColorCatalogue::kFirstTag + 1);
constexpr const char* kRoundLetter = "O";
constexpr int kRoundBubbleFrames = 5;
constexpr int kShapedBubbleFrames = 3;

// The lion: walk in, blow, speak.
constexpr kiln::Vec2 kLionWalk = {220, 0};
constexpr float kLionWalkTime = 0.3f;
constexpr float kLionWalkFrameDelay = 0.12f;
constexpr float kLionBlowFrameDelay = 0.1f;
constexpr float kLionSayFrameDelay = 0.12f;
// Must stay longer than the 0.5 s that lionBlow waits before guanjieAnimation1 reads blowCount_.
// With a shorter gap the first blow's puff would already see a count of 2 and start the lion's
// speech too early.
constexpr float kBetweenBlows = 2.0f;
// Frames of "s168LionB%04d.png" while the lion speaks: greeting, four rounds of talk, goodbye.
std::vector<int> lionSayFrames() {
  // 12 + 4 * 5 + 9 = 41 frames, or 4.92 s at kLionSayFrameDelay. lionSay calls NextbuttonBlike
  // after that, so a change here moves the end of the finale.
  std::vector<int> frames;
  for (int n = 1; n <= 12; ++n) frames.push_back(n);
  for (int round = 0; round < 4; ++round) {
    for (int n : {11, 12, 13, 14, 15}) frames.push_back(n);
  }
  for (int n = 13; n <= 21; ++n) frames.push_back(n);
  return frames;
}

constexpr float kPuffFrameDelay = 0.15f;
// A puff takes two frames, 0.3 s, so the front row has finished by 1.3 s, before the bubbles leave
// at 1.5 s.
constexpr float kBackRowPuffDelay = 0.5f;
constexpr float kFrontRowPuffDelay = 1.0f;
constexpr float kBubblesAfterPuff = 1.5f;
constexpr float kSpeechAfterBubbles = 0.5f;

constexpr float kBubbleFrameDelay = 0.15f;
constexpr float kBubbleRise = 15;

constexpr kiln::Vec2 kSentenceBoxPoint = {240, 600};
// In the box.
constexpr kiln::Vec2 kSentencePoint = {240, 90};
constexpr float kFirstSentenceShown = 2.0f;
constexpr float kSentenceFade = 0.1f;
constexpr float kSecondSentenceShown = 1.5f;

bool english() {
  return GameLanguage::isEnglish();
}

const Drink* drinkOf(int colorTag) {
  // The check must come before the subtraction: a tag of 0, which marks an empty glass, would
  // otherwise index row -411.
  if (!ColorCatalogue::contains(colorTag)) return nullptr;
  return &kDrinks[colorTag - ColorCatalogue::kFirstTag];
}

// The named frames in order, once, at `delay` a frame; null when none of them is cached.
kiln::Animate* animateOnce(const std::vector<std::string>& names, float delay) {
  std::vector<kiln::Retained<kiln::Object>> frames;
  for (const std::string& name : names) {
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::instance().frame(name)) {
      frames.emplace_back(frame);
    } else {
      kiln::log("DrinksLayer: missing frame %s", name.c_str());
    }
  }
  kiln::FrameAnimation* animation = kiln::FrameAnimation::create(std::move(frames), delay);
  return animation ? kiln::Animate::create(animation) : nullptr;
}

kiln::Animate* animateFourDigit(const std::string& prefix, int first, int last, float delay) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) {
    names.push_back(FrameAnimations::frameName(prefix, n, FrameAnimations::NameForm::FourDigit));
  }
  return animateOnce(names, delay);
}

// A sequence of the steps that exist (an animation whose frames are all missing is left out).
kiln::Sequence* sequenceOf(std::initializer_list<kiln::FiniteTimeAction*> steps) {
  std::vector<kiln::FiniteTimeAction*> present;
  for (kiln::FiniteTimeAction* step : steps) {
    if (step) present.push_back(step);
  }
  return kiln::Sequence::create(present);
}

// A bubble picture with its untinted shine on top, both flipping through their frames
// "<base>1%04d.png" and "<base>2%04d.png" forever.
kiln::Sprite* bubbleWithShine(const std::string& base, int frames, kiln::Color3 tint) {
  // The digit after the base chooses bubble or shine and the next four the frame, as in
  // s168soakD10001.png. Without that picture the result is null, which callers must check; a
  // missing shine just leaves the bubble plain.
  kiln::Sprite* bubble = kiln::Sprite::createWithFrameName(base + "10001.png");
  if (!bubble) return nullptr;
  bubble->setColor(tint);
  bubble->setScale(0);
  FrameAnimations::play(base + "1", frames, bubble, true, false, kBubbleFrameDelay,
                        FrameAnimations::NameForm::FourDigit);
  if (kiln::Sprite* shine = kiln::Sprite::createWithFrameName(base + "20001.png")) {
    kiln::Size size = bubble->getContentSize();
    shine->setPosition(size.width / 2, size.height / 2);
    FrameAnimations::play(base + "2", frames, shine, true, false, kBubbleFrameDelay,
                          FrameAnimations::NameForm::FourDigit);
    bubble->addChild(shine);
  }
  return bubble;
}

// Gives 0 to range - 1, so secureBelow(5) is 0 to 4. range must be above zero: zero would divide
// by zero, and a negative value would turn into a huge unsigned one.
int secureBelow(int range) {
  return static_cast<int>(kiln::randomSecure32() % static_cast<std::uint32_t>(range));
}

}  // namespace

// ---- creation

kiln::Scene* DrinksLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  if (DrinksLayer* layer = create()) scene->addChild(layer);
  return scene;
}

DrinksLayer* DrinksLayer::create() {
  return kiln::createAutoreleased<DrinksLayer>();
}

bool DrinksLayer::init() {
  if (!GameBaseLayer::init()) return false;
  glassColors_.fill(0);
  finished_ = false;
  pendingColorTag_ = 0;
  blowCount_ = 0;
  // Must come before the sprites below, which are created from frame names. The destructor takes
  // the atlas out again.
  kiln::SpriteFrameCache::instance().addAtlas(kAtlas);

  // k starts at 1 because it doubles as the tag: glass 5 goes with drink 15 and mouthpiece 25. One
  // missing picture makes init fail, so the finale can count on finding all seven sets.
  for (int k = 1; k <= kGlassCount; ++k) {
    const Glass& g = kGlasses[k - 1];
    kiln::Sprite* drink = kiln::Sprite::createWithFrameName("s168cupC.png");
    kiln::Sprite* glass = kiln::Sprite::createWithFrameName("s168cupA.png");
    kiln::Sprite* mouthpiece = kiln::Sprite::createWithFrameName("s168port1.png");
    if (!drink || !glass || !mouthpiece) return false;
    drink->setPosition(g.point);
    addChild(drink, kDrinkZOrder, k + kDrinkTagOffset);
    glass->setPosition(g.point);
    addChild(glass, kGlassZOrder, k);
    glasses_.emplace_back(glass);
    mouthpiece->setPosition(g.mouthpiece);
    mouthpiece->setRotation(g.mouthpieceRotation);
    mouthpiece->setFlippedX(g.mouthpieceMirrored);
    mouthpiece->setVisible(false);
    addChild(mouthpiece, kMouthpieceZOrder, k + kMouthpieceTagOffset);
  }

  kiln::Sprite* blowing = kiln::Sprite::createWithFrameName("s168port1.png");
  kiln::Sprite* pipe = kiln::Sprite::createWithFrameName("s168pipe.png");
  kiln::Sprite* lion = kiln::Sprite::createWithFrameName("s168Lion0001.png");
  if (!blowing || !pipe || !lion) return false;
  blowing->setPosition(kBlowingMouthpiecePoint);
  blowing->setVisible(false);
  addChild(blowing, kMouthpieceZOrder, kBlowingMouthpieceTag);
  pipe->setPosition(kPipePoint);
  pipe->setVisible(false);
  addChild(pipe, kPipeZOrder, kPipeTag);
  lion->setPosition(kLionStart);
  addChild(lion, kLionZOrder, kLionTag);

  setTouchEnabled(true);
  return true;
}

// ---- stage entry and exit

void DrinksLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic("s168backmusic.ogg", true);
  GameBaseLayer::onEnter();
}

// Leaving skips the base's exit step on purpose: the layer is done with once it leaves.
void DrinksLayer::onExit() {
  kiln::Layer::onExit();
}

// After the menus, so the home button takes its touches first.
void DrinksLayer::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, kDrinksTouchPriority, false, this);
}

// ---- touch

bool DrinksLayer::touchBegan(kiln::Touch* touch) {
  GameBaseLayer::touchBegan(touch);
  // Children's boxes are in the layer's own space, so the touch is converted first. The list stays
  // empty until bubbleOut fills it, and overlapping bubbles pop together.
  const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
  // Popping takes bubbles out of the list, so walk a copy.
  const std::vector<kiln::Retained<kiln::Sprite>> bubbles = bigBubbles_;
  for (const kiln::Retained<kiln::Sprite>& bubble : bubbles) {
    if (bubble->boundingBox().containsPoint(point)) bubbleExplode(bubble.get());
  }
  return true;
}
void DrinksLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void DrinksLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

// Despite its name this starts the colouring: true means a glass took the paint and its change is
// under way. The answer is false without a chosen colour, once finished_ is set, or when the point
// misses the glasses. Where boxes overlap, the first in glass order wins.
bool DrinksLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  kiln::log("in DrinksLayer::isShouldRemove()--b--");
  if (ColorCatalogue::isNoColor(tint) || finished_) return false;
  kiln::Sprite* glass = nullptr;
  for (const kiln::Retained<kiln::Sprite>& candidate : glasses_) {
    if (candidate->boundingBox().containsPoint(point)) {
      glass = candidate.get();
      break;
    }
  }
  if (!glass) return false;

  addNewColorSprite(point);
  pendingColorTag_ = tag;
  // Waits as long as the paint flies, so the drink changes when it lands. The sequence runs on the
  // glass, which is how the callback gets the right node and, through its tag, the right slot.
  glass->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this](kiln::Node* n) {
         changeCupColor(static_cast<kiln::Sprite*>(n));
       })}));
  return true;
}

// ---- the scene's own steps

void DrinksLayer::changeCupColor(kiln::Sprite* glass) {
  // Expects a glass tagged 1 to 7: the drink is found at tag + 10 and the colour slot at tag - 1,
  // so glass 5 uses drink 15 and slot 4.
  auto* drink = dynamic_cast<kiln::Sprite*>(getChildByTag(glass->getTag() + kDrinkTagOffset));
  if (!drink) return;
  kiln::log("cup:%d water:%d", glass->getZOrder(), drink->getZOrder());

  glassColors_[static_cast<std::size_t>(glass->getTag() - 1)] = pendingColorTag_;
  drink->setDisplayFrameByName(
      kiln::format("s168cupB%04d.png", drinkFrameNumber(pendingColorTag_)));
  kiln::AudioEngine::instance().playEffect("s168cup.mp3");

  // A refill overwrites a slot that is already non-zero, so it can't bring the finale nearer; the
  // code below waits until no slot holds 0.
  if (std::find(glassColors_.begin(), glassColors_.end(), 0) != glassColors_.end()) return;

  keepFinishedPicture();
  setTouchEnabled(false);
  finished_ = true;
  kiln::AudioEngine::instance().playEffect("pubwin.mp3");
  if (kiln::ParticleSystem* sparkles = kiln::ParticleSystem::create("s168particle.plist")) {
    sparkles->setPosition(kSparklePoint);
    sparkles->setAutoRemoveOnFinish(true);
    addChild(sparkles, kSparkleZOrder);
  }

  if (kiln::Node* pipe = getChildByTag(kPipeTag)) {
    // Opacity goes to 0 before the node becomes visible, or the pipe would show at full strength
    // during the 1 s wait ahead of its fade.
    pipe->setOpacity(0);
    pipe->setVisible(true);
    kiln::AudioEngine::instance().playEffect("s168tubular.mp3");
    // The rest of the finale hangs on this sequence: lionIn starts 1.0 + 0.2 + 1.0 = 2.2 s later.
    pipe->runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(1.0f), kiln::FadeIn::create(0.2f), kiln::DelayTime::create(1.0f),
         kiln::CallFunc::create([this] { lionIn(); })}));
  }
  // The lion's mouthpiece has tag 20, just below those of the glasses, so one run over 20 to 27
  // covers all eight. They fade in together with the pipe.
  for (int tag = kBlowingMouthpieceTag; tag <= kMouthpieceTagOffset + kGlassCount; ++tag) {
    kiln::Node* mouthpiece = getChildByTag(tag);
    if (!mouthpiece) continue;
    mouthpiece->setOpacity(0);
    mouthpiece->setVisible(true);
    mouthpiece->runAction(
        kiln::Sequence::create({kiln::DelayTime::create(1.0f), kiln::FadeIn::create(0.2f)}));
  }
}

void DrinksLayer::lionIn() {
  kiln::AudioEngine::instance().playEffect("s168lion.mp3");
  kiln::Node* lion = getChildByTag(kLionTag);
  if (!lion) return;
  // The move takes 0.3 s and the three walking frames 0.36 s; the Spawn lasts as long as the
  // longer. With the 0.3 s rest, the first blow comes 0.66 s after the lion sets off.
  std::vector<kiln::FiniteTimeAction*> walk{kiln::MoveBy::create(kLionWalkTime, kLionWalk)};
  if (kiln::Animate* steps = animateFourDigit("s168Lion", 1, 3, kLionWalkFrameDelay)) {
    walk.push_back(steps);
  }
  lion->runAction(kiln::Sequence::create({kiln::Spawn::create(walk), kiln::DelayTime::create(0.3f),
                                          kiln::CallFunc::create([this] { lionBlow(); }),
                                          kiln::DelayTime::create(kBetweenBlows),
                                          kiln::CallFunc::create([this] { lionBlow(); })}));
}

void DrinksLayer::lionBlow() {
  // Counted at once, because guanjieAnimation1 looks at the number 0.5 s later.
  ++blowCount_;
  kiln::AudioEngine::instance().playEffect("s168blow.mp3");
  if (kiln::Node* lion = getChildByTag(kLionTag)) {
    if (kiln::Animate* blow = animateFourDigit("s168Lion", 4, 14, kLionBlowFrameDelay)) {
      lion->runAction(blow);
    }
  }
  runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(0.5f), kiln::CallFunc::create([this] { guanjieAnimation1(); })}));
}

void DrinksLayer::guanjieAnimation(kiln::Node* mouthpiece) {
  // Ends on s168port1.png, the picture the mouthpiece was created with, so it looks at rest again
  // after the puff.
  if (kiln::Animate* puff = animateOnce({"s168port2.png", "s168port1.png"}, kPuffFrameDelay)) {
    mouthpiece->runAction(puff);
  }
}

// The air runs from the lion's mouthpiece to the back row and then to the front row.
void DrinksLayer::guanjieAnimation1() {
  if (kiln::Node* blowing = getChildByTag(kBlowingMouthpieceTag)) guanjieAnimation(blowing);
  for (int k = 1; k <= kGlassCount; ++k) {
    kiln::Node* mouthpiece = getChildByTag(k + kMouthpieceTagOffset);
    if (!mouthpiece) continue;
    float delay = k <= 3 ? kBackRowPuffDelay : kFrontRowPuffDelay;
    mouthpiece->runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(delay),
         kiln::CallFuncN::create([this](kiln::Node* n) { guanjieAnimation(n); })}));
  }

  // The speech belongs after the second blow's bubbles; the first blow takes the other branch.
  // Bubbles and their sound share one moment, 1.5 s after the lion's mouthpiece puffs.
  if (blowCount_ == 2) {
    runAction(kiln::Sequence::create({kiln::DelayTime::create(kBubblesAfterPuff),
                                      kiln::CallFunc::create([this] { bubbleOut1(); }),
                                      kiln::CallFunc::create([this] { playBubbleUpSound(); }),
                                      kiln::DelayTime::create(kSpeechAfterBubbles),
                                      kiln::CallFunc::create([this] { lionSay(); })}));
  } else {
    runAction(kiln::Sequence::create({kiln::DelayTime::create(kBubblesAfterPuff),
                                      kiln::CallFunc::create([this] { bubbleOut1(); }),
                                      kiln::CallFunc::create([this] { playBubbleUpSound(); })}));
  }
}

void DrinksLayer::playBubbleUpSound() {
  kiln::AudioEngine::instance().playEffect("s169up.mp3");
}

// Touches come back on so the bubbles can be popped; the finished flag keeps colouring shut.
void DrinksLayer::bubbleOut1() {
  setTouchEnabled(true);
  for (int tag = 1 + kDrinkTagOffset; tag <= kGlassCount + kDrinkTagOffset; ++tag) {
    if (kiln::Node* drink = getChildByTag(tag)) bubbleOut(drink->getPosition(), drink);
  }
}

void DrinksLayer::bubbleOut(kiln::Vec2 point, kiln::Node* drink) {
  // Undoes the tag sum from init: drink 15 gives slot 15 - 1 - 10 = 4, the colour of glass 5.
  const int colorTag =
      glassColors_[static_cast<std::size_t>(drink->getTag() - 1 - kDrinkTagOffset)];
  const kiln::Color3 tint = ColorCatalogue::tintOf(colorTag);

  // r runs from 0 to 19, so half the draws give a round bubble and half the colour's own letter.
  // letter is a std::string so that the comparison below is between texts, not pointers.
  const int r = secureBelow(20);
  const std::string letter = r >= 10 ? kRoundLetter : bubbleLetter(colorTag);
  const int frames = letter == kRoundLetter ? kRoundBubbleFrames : kShapedBubbleFrames;

  if (kiln::Sprite* big = bubbleWithShine("s168soak" + letter, frames, tint)) {
    big->setPosition(point.x, point.y + kBubbleRise);
    bigBubbles_.emplace_back(big);
    addChild(big, kBigBubbleZOrder);
    // Gives 5.0 to 14.5 s for the same 600 of height, so the bubbles spread out as they climb.
    const float climb = static_cast<float>(secureBelow(20) + 10) * 0.5f;
    big->runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(0.1f),
         kiln::Spawn::create({kiln::MoveBy::create(0.5f, {0, 50}), kiln::ScaleTo::create(0.5f, 1)}),
         kiln::MoveBy::create(climb, {0, 600})}));
  }

  // The ranges keep the three apart: 15 to 19 left of the drink's point, 5 to 9 left, and 15 to 19
  // right.
  for (int i = 0; i < 3; ++i) {
    kiln::Sprite* small = bubbleWithShine("s168soakO", kRoundBubbleFrames, tint);
    if (!small) continue;
    float x = 0;
    switch (i) {
      case 0:
        x = point.x - 15 - static_cast<float>(secureBelow(5));
        break;
      case 1:
        x = point.x - 5 - static_cast<float>(secureBelow(5));
        break;
      default:
        x = point.x + 15 + static_cast<float>(secureBelow(5));
        break;
    }
    small->setPosition(x, point.y + kBubbleRise);
    // wait is 0.10 to 0.18 s, drift -9 to 10 and size 0.1 to 0.5. The casts come before the
    // divisions, because dividing integers would turn the waits and sizes into 0.
    const float wait = static_cast<float>(secureBelow(5) + 5) / 50;
    const float drift = static_cast<float>(10 - secureBelow(20));
    const float size = static_cast<float>(secureBelow(5) + 1) / 10;
    // Small bubbles are not in bigBubbles_ and so can't be popped; they remove themselves after at
    // most 0.18 + 0.7 + 0.1 = 0.98 s.
    small->runAction(
        kiln::Sequence::create({kiln::DelayTime::create(wait),
                                kiln::Spawn::create({kiln::MoveBy::create(0.7f, {drift, 100}),
                                                     kiln::ScaleTo::create(0.5f, size)}),
                                kiln::FadeOut::create(0.1f), kiln::RemoveSelf::create()}));
    addChild(small, kSmallBubbleZOrder);
  }
}

void DrinksLayer::bubbleExplode(kiln::Sprite* bubble) {
  kiln::AudioEngine::instance().playEffect("s168pop.mp3");
  kiln::Retained<kiln::Sprite> keep(bubble);
  // Climbing and frame flipping must stop first; a flip still running would replace the burst
  // picture. The shine goes too, as it is a child with its own animation.
  bubble->stopAllActions();
  bubble->removeAllChildren();
  bubble->setDisplayFrameByName("s168bubbleBao.png");
  bubble->runAction(
      kiln::Sequence::create({kiln::DelayTime::create(0.1f), kiln::FadeOut::create(0.1f)}));
  // Out of the list, so another touch during the 0.2 s of bursting can't pop it again.
  bigBubbles_.erase(
      std::remove_if(bigBubbles_.begin(), bigBubbles_.end(),
                     [bubble](const kiln::Retained<kiln::Sprite>& b) { return b.get() == bubble; }),
      bigBubbles_.end());
}

void DrinksLayer::lionSay() {
  if (kiln::Node* lion = getChildByTag(kLionTag)) {
    std::vector<std::string> names;
    for (int n : lionSayFrames()) {
      names.push_back(
          FrameAnimations::frameName("s168LionB", n, FrameAnimations::NameForm::FourDigit));
    }
    // sequenceOf leaves out a null animation, so NextbuttonBlike is still called when none of the
    // talking frames is cached.
    lion->runAction(sequenceOf({animateOnce(names, kLionSayFrameDelay),
                                kiln::CallFunc::create([this] { NextbuttonBlike(); })}));
  }
  runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(0.5f), kiln::CallFunc::create([this] { showWord1(); })}));
}

// The box fades out with the first sentence and comes back with the second; the finale's end
// comes from the lion's talk, not from the box.
void DrinksLayer::showWord1() {
  kiln::log("showword1");
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Bubble;
  lines.parent = this;
  lines.boxFrame = "u16SenBox0002.png";
  lines.point = kSentenceBoxPoint;
  lines.boxZOrder = kSentenceZOrder;
  lines.firstFrame = english() ? "u16Sen0001.png" : "u16Sen0001_ch.png";
  lines.secondFrame = english() ? "u16Sen0009.png" : "u16Sen0009_ch.png";
  lines.sentenceOffset = kSentencePoint;
  lines.sentenceAtOwnCentre = false;
  lines.firstSound = english() ? "s168bubblescolorful.mp3" : "s168bubblescolorful_c.mp3";
  lines.secondSound = english() ? "s168ilovebubble.mp3" : "s168ilovebubble_c.mp3";
  lines.firstShown = kFirstSentenceShown;
  lines.fade = kSentenceFade;
  lines.secondShown = kSecondSentenceShown;
  lines.onSecond = [] { kiln::log("showword2"); };
  FinaleSentences::say(lines);
}

// ---- the colour tables

int DrinksLayer::drinkFrameNumber(int colorTag) {
  const Drink* drink = drinkOf(colorTag);
  return drink ? drink->frame : 0;
}

const char* DrinksLayer::bubbleLetter(int colorTag) {
  const Drink* drink = drinkOf(colorTag);
  return drink ? drink->letter : kRoundLetter;
}

// ---- destruction

DrinksLayer::~DrinksLayer() {
  // The lists let go of their sprites and the atlas leaves the cache before the last step, which
  // drops textures that have no user left.
  glasses_.clear();
  bigBubbles_.clear();
  kiln::SpriteFrameCache::instance().removeAtlas(kAtlas);
  kiln::TextureCache::instance().removeUnusedTextures();
}
