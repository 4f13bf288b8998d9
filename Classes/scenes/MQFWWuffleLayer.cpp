/*
 * Runs one colouring scene: it builds a plate of pieces from a list, finds the piece under a touch
 * and paints it after a delay for the flying colour. isShouldRemove is the hub: its pixel test
 * raises firstColorCount_, the new count is compared with the plate's row in kPlates, and the step
 * that results is kept in a delayed callback on the piece. At the turn count the picture root
 * turns by 180 degrees; at the finale count it flies to the middle, and lionComeAction then starts
 * the lion, the shaking and the sentences. buildPlate must have filled pictureRoot_ and pieces_
 * before a touch is tested.
 */
#include "scenes/MQFWWuffleLayer.h"

#include <algorithm>
#include <cmath>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "bridge/MQUmeng.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/FinaleSentences.h"
#include "particle/ParticleSystem.h"
#include "render/TextureCache.h"
#include "resource/Plist.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/PersonalApi.h"
#include "toolkit/PixelHitTest.h"

namespace {

// ---- data tables

constexpr const char* kImages = "s193images";
constexpr const char* kWords = "s193word";
constexpr const char* kWordsChinese = "s193word_ch";
constexpr const char* kPieceList = "s193things.plist";
constexpr const char* kPageName = "MQFWWuffleLayer";

constexpr int kPictureRootZOrder = 1;
constexpr int kPlateZOrder = 1;
constexpr int kFigureATag = 113;
constexpr int kFigureAZOrder = 2;
constexpr int kFigureBUnderZOrder = 3;
constexpr int kFigureBOverZOrder = 8;
constexpr int kColorLayerZOrder = 1;
constexpr int kTopZOrder = 2;

// A piece that was never painted is drawn at this opacity, so its pixel reads at most this
// much red; every paint colour has more.
constexpr std::uint8_t kUncoloredOpacity = 10;
constexpr std::uint8_t kHalfColoredOpacity = 200;

// currentWuffle_ indexes this table, and the rotation rule in buildPlate singles out index 0, so
// the order of the rows matters. turnCount has to stay below finaleCount because the finale is
// tested first, and the piece list has to yield at least finaleCount pieces or the count cannot
// get there.
struct Plate {
  const char* list;  // key of the plate's piece list in kPieceList
  kiln::Vec2 rootPoint;
  bool wuffles;  // MQFWDsprite pieces; otherwise plain pieces between the B figures
  int turnCount;
  int finaleCount;
};
constexpr Plate kPlates[] = {
    {"FirstWuffle", {625, 200}, true, 7, 12},
    {"SecondWuffle", {625, 160}, true, 4, 8},
    {"ThirdWuffle", {625, 160}, false, 3, 7},
};

// The turn halfway and the flight to the middle at the end.
constexpr float kPlateWait = 0.5f;
constexpr float kPlateMoveTime = 1.0f;
constexpr float kHalfTurn = 180;
constexpr kiln::Vec2 kFinalePoint = {637.5f, 421};
constexpr float kFinaleScale = 0.5f;

constexpr kiln::Vec2 kLionPoint = {662.5f, 461};
constexpr float kLionStartScale = 0.1f;
constexpr float kLionPopTime = 0.1f;
constexpr int kLionZOrder = 3;
constexpr int kLionFrames = 8;
constexpr float kLionFrameDelay = 0.2f;
constexpr int kFlashZOrder = 3000;

// The plate rocks to +3 and -3 degrees, each in 0.1 s, and comes back to 0 in 0.1 s.
constexpr float kShakeDegrees = 3;
constexpr float kShakeStep = 0.1f;
constexpr int kLionComeShakes = 5;
constexpr int kIdleShakes = 3;
constexpr float kIdleShakeInterval = 3;

// Counted from lionComeAction: the sentences start at 3 s and NextbuttonBlike follows 6 s later,
// at 9 s.
constexpr float kSentenceDelay = 3;
constexpr float kNextButtonDelay = 6;
constexpr kiln::Vec2 kSentenceBoxPoint = {1000, 600};
constexpr int kSentenceBoxZOrder = 2000;
constexpr int kSentenceTag = 188;
constexpr float kSecondSentenceDelay = 2.3f;
constexpr float kSentenceEndDelay = 3.5f;

// The word atlas follows the non-zero test of the language flag; the voices do not.
const char* wordAtlasOfLanguage() {
  return GameLanguage::isNonZero() ? kWords : kWordsChinese;
}

const char* voice(const char* english, const char* chinese) {
  return GameLanguage::isEnglish() ? english : chinese;
}

// Half the content size is the middle in the node's own space, which is where its children are
// placed.
kiln::Vec2 middleOf(const kiln::Node* node) {
  kiln::Size size = node->getContentSize();
  return {size.width / 2, size.height / 2};
}

// The targets are absolute angles, so the rocking is around 0 whatever the start. Five times gives
// 10 steps and the return, 1.1 s in all; three times gives 0.7 s.
kiln::FiniteTimeAction* shake(int times) {
  return kiln::Sequence::create(
      {kiln::Repeat::create(
           kiln::Sequence::create({kiln::RotateTo::create(kShakeStep, kShakeDegrees),
                                   kiln::RotateTo::create(kShakeStep, -kShakeDegrees)}),
           static_cast<unsigned>(times)),
       kiln::RotateTo::create(kShakeStep, 0)});
}

// The plate has turned by whole half turns by the time it rocks; rotations go straight
// from the current angle to the target, so the angle is brought back into one turn first
// to rock by a few degrees rather than spin.
void unwindRotation(kiln::Node* node) {
  // After the turn and the finale the root stands at 360 degrees, which becomes 0 here; without
  // this the first step would run from 360 down to 3.
  node->setRotation(std::fmod(node->getRotation(), 360.0f));
}

}  // namespace

// ---- the wuffle piece

MQFWDsprite* MQFWDsprite::CreateSpriteWithFileName(const std::string& prefix) {
  return kiln::createAutoreleasedWith<MQFWDsprite>(&MQFWDsprite::initWithFileName, prefix);
}

MQFWDsprite* MQFWDsprite::CreateSpriteWithFile(const std::string& prefix) {
  return kiln::createAutoreleasedWith<MQFWDsprite>(&MQFWDsprite::initWithFile, prefix);
}

// The sprite takes its own picture first because stack() centres the two layers by this sprite's
// content size.
bool MQFWDsprite::initWithFileName(const std::string& prefix) {
  if (!Sprite::initWithFrameName(kiln::format("%s3.png", prefix.c_str()))) return false;
  return stack(kiln::Sprite::createWithFrameName(kiln::format("%s2.png", prefix.c_str())),
               kiln::Sprite::createWithFrameName(kiln::format("%s1.png", prefix.c_str())));
}

bool MQFWDsprite::initWithFile(const std::string& prefix) {
  if (!Sprite::initWithFile(kiln::format("%s3.png", prefix.c_str()))) return false;
  return stack(kiln::Sprite::create(kiln::format("%s2.png", prefix.c_str())),
               kiln::Sprite::create(kiln::format("%s1.png", prefix.c_str())));
}

bool MQFWDsprite::stack(kiln::Sprite* colorLayer, kiln::Sprite* top) {
  // Both layers are checked before either is added, so a missing picture fails the whole piece and
  // colorLayer_ is set on every piece that was created successfully.
  if (!colorLayer || !top) return false;
  colorLayer_ = colorLayer;
  colorLayer_->setPosition(middleOf(this));
  colorLayer_->setOpacity(kUncoloredOpacity);
  addChild(colorLayer_, kColorLayerZOrder);
  top->setPosition(middleOf(this));
  addChild(top, kTopZOrder);
  return true;
}

// Full opacity matters beyond the look: it lets the pixel test read the real tint and so tell a
// painted piece from an unpainted one.
void MQFWDsprite::changeColor(kiln::Color3 tint) {
  colorLayer_->setOpacity(255);
  colorLayer_->setColor(tint);
}

// The tint stays as it was; only the opacity changes.
void MQFWDsprite::changeOpcty() {
  colorLayer_->setOpacity(kHalfColoredOpacity);
}

// ---- creation

kiln::Scene* MQFWWuffleLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  // When the layer cannot be created the caller still gets a scene, an empty one.
  if (MQFWWuffleLayer* layer = create()) scene->addChild(layer);
  return scene;
}

MQFWWuffleLayer* MQFWWuffleLayer::create() {
  return kiln::createAutoreleased<MQFWWuffleLayer>();
}

bool MQFWWuffleLayer::init() {
  if (!GameBaseLayer::init()) return false;
  // The frame lists have to be loaded before buildPlate, which creates its pieces by frame name.
  kiln::SpriteFrameCache::instance().addAtlas(kiln::format("%s.plist", kImages));
  kiln::SpriteFrameCache::instance().addAtlas(kiln::format("%s.plist", wordAtlasOfLanguage()));
  PersonalApi::addBatchNode(kImages, this);
  PersonalApi::addBatchNode(wordAtlasOfLanguage(), this);
  MQUmeng::beginLogPageView(kPageName);

  pieces_.clear();
  uncountedTags_.clear();
  firstColorCount_ = 0;
  turned_ = false;
  finished_ = false;
  if (!buildPlate()) return false;

  // Touches are switched on last, once the root and the pieces they are tested against exist.
  setTouchEnabled(true);
  return true;
}

// Fails only when the shadow or the dish picture is missing. A missing piece or figure is left out
// and the rest of the plate is still built.
bool MQFWWuffleLayer::buildPlate() {
  const kiln::Value things = kiln::readDataPlist(kPieceList);
  // The remainder is taken on the unsigned value, so the index is 0, 1 or 2 and never negative. It
  // must be set before makePiece runs, which reads it.
  currentWuffle_ = static_cast<int>(kiln::random32() % 3);
  const Plate& plate = kPlates[currentWuffle_];
  kiln::log("in MQFWWuffleLayer::init()--currentWuffle == %d--b--", currentWuffle_);

  pictureRoot_ = kiln::Sprite::create("s193BgShadow.png");
  kiln::Sprite* dish = kiln::Sprite::create("s193Bg.png");
  if (!pictureRoot_ || !dish) return false;
  // The root takes its place in the layer first; everything added from here on is placed in the
  // root's own space.
  pictureRoot_->setPosition(plate.rootPoint);
  addChild(pictureRoot_, kPictureRootZOrder);
  addFigureAtMiddle(dish, kPlateZOrder, kiln::kNoTag);

  if (!plate.wuffles) {
    addFigureAtMiddle(kiln::Sprite::createWithFrameName("s193figureB3.png"), kFigureBUnderZOrder,
                      kiln::kNoTag);
    addFigureAtMiddle(kiln::Sprite::createWithFrameName("s193figureB1.png"), kFigureBOverZOrder,
                      kiln::kNoTag);
  }

  for (const kiln::Value& entry : things[plate.list].asVector()) {
    kiln::Sprite* piece = makePiece(entry);
    // A skipped piece enters neither pieces_ nor uncountedTags_, so the two lists stay the same
    // length.
    if (!piece) continue;
    int tag = entry["tag"].asInt();
    piece->setPosition(static_cast<float>(entry["x"].asInt()),
                       static_cast<float>(entry["y"].asInt()));
    piece->setTag(tag);
    if (plate.wuffles) {
      int rotate = entry["rotate"].asInt();
      float rotation = 0;
      if (currentWuffle_ == 0) {
        // On plate 0 the listed angle is negated except for 60: an entry of 30 gives -30, while 60
        // stays 60.
        rotation = rotate == 60 ? 60.0f : static_cast<float>(-rotate);
      } else {
        kiln::log("rotate = %d", rotate);
        // On plate 1 it is the other way round: only 227 and 8 are negated, and an entry of 30
        // stays 30.
        rotation = (rotate == 227 || rotate == 8) ? static_cast<float>(-rotate)
                                                  : static_cast<float>(rotate);
      }
      piece->setRotation(rotation);
    } else {
      // Marks a plain piece as unpainted for the pixel test. A wuffle needs no such step, as
      // stack() has already dimmed its colour layer.
      piece->setOpacity(kUncoloredOpacity);
    }
    pictureRoot_->addChild(piece, entry["z"].asInt());
    pieces_.emplace_back(piece);
    // isHaveAlpha looks the tag up as text, so both places must format it the same way.
    uncountedTags_.push_back(kiln::format("%d", tag));
  }

  if (plate.wuffles) {
    addFigureAtMiddle(kiln::Sprite::create("s193figureA2.png"), kFigureAZOrder, kFigureATag);
  }
  kiln::log("in MQFWWuffleLayer::init()--currentWuffle == %d--e--", currentWuffle_);
  return true;
}

// One flag decides the kind for the whole plate, so the pieces of a plate are either all
// MQFWDsprite or all plain. The casts in isShouldRemove and paint depend on that.
kiln::Sprite* MQFWWuffleLayer::makePiece(const kiln::Value& entry) {
  const std::string& image = entry["image"].asString();
  if (kPlates[currentWuffle_].wuffles) return MQFWDsprite::CreateSpriteWithFileName(image);
  return kiln::Sprite::createWithFrameName(image);
}

void MQFWWuffleLayer::addFigureAtMiddle(kiln::Sprite* figure, int zOrder, int tag) {
  // A null figure is ignored, which lets buildPlate pass on the result of a create call unchecked.
  // pictureRoot_ must already be set.
  if (!figure) return;
  figure->setPosition(middleOf(pictureRoot_));
  pictureRoot_->addChild(figure, zOrder, tag);
}

// ---- stage entry and exit

void MQFWWuffleLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic("s193bg.ogg", true);
  GameBaseLayer::onEnter();
}

// The platform layer's exit drops the touch registration; the layer is done with once it
// leaves, so the base's exit step is not needed.
void MQFWWuffleLayer::onExit() {
  kiln::Layer::onExit();
}

// ---- touch

bool MQFWWuffleLayer::touchBegan(kiln::Touch* touch) {
  // The base's answer is dropped; the result is true whatever it returns.
  GameBaseLayer::touchBegan(touch);
  return true;
}
void MQFWWuffleLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void MQFWWuffleLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

// Has a side effect: besides testing the pixel it may raise firstColorCount_, so calling it twice
// for one touch is not the same as asking twice.
bool MQFWWuffleLayer::isHaveAlpha(kiln::Vec2 point, kiln::Sprite* sprite) {
  kiln::Color4 pixel = PixelHitTest::samplePixel(point, sprite, pictureRoot_->getContentSize());
  if (!PixelHitTest::isHit(pixel)) return false;
  // Already painted: still a hit, so the piece can be painted again, but it does not count. The
  // comparison is strict because an unpainted piece may read exactly 10.
  if (pixel.r > kUncoloredOpacity) return true;
  // A wuffle is tested through its colour layer and counted by its own tag.
  const kiln::Node* counted = kPlates[currentWuffle_].wuffles ? sprite->getParent() : sprite;
  auto found = std::find(uncountedTags_.begin(), uncountedTags_.end(),
                         kiln::format("%d", counted->getTag()));
  if (found != uncountedTags_.end()) {
    // Removing the tag is what makes a piece count once. A second touch while the first colour is
    // still on its way also reads an unpainted pixel, but finds no tag and leaves the count alone.
    uncountedTags_.erase(found);
    ++firstColorCount_;
  }
  return true;
}

// Returns true when a piece was found and its painting has been scheduled, and false when the
// touch changes nothing. The point is converted separately into the root's space and, for wuffles,
// into each candidate's own space.
bool MQFWWuffleLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  (void)tag;
  kiln::Vec2 p = pictureRoot_->convertToNodeSpace(point);
  // Once the last piece has been counted no further touch is accepted, so the finale cannot be
  // started twice.
  if (finished_ || ColorCatalogue::isNoColor(tint)) return false;
  const Plate& plate = kPlates[currentWuffle_];

  kiln::Sprite* picked = nullptr;
  for (const kiln::Retained<kiln::Sprite>& piece : pieces_) {
    // The cheap box test comes first because each pixel test draws into a new render target. The
    // box is in the root's space, hence p.
    if (!piece->boundingBox().containsPoint(p)) continue;
    kiln::log("sprite->getTag() = %d", piece->getTag());
    // The sampled sprite's parent differs by kind: a colour layer lies in its piece, so the point
    // is converted into the piece, while a plain piece lies in the root and p already fits.
    bool hit = plate.wuffles ? isHaveAlpha(piece->convertToNodeSpace(point),
                                           static_cast<MQFWDsprite*>(piece.get())->colorLayer())
                             : isHaveAlpha(p, piece.get());
    if (hit) {
      picked = piece.get();
      // The first hit in list order wins, whatever the z-orders. Stopping here also means one
      // touch counts at most one piece.
      break;
    }
  }
  if (!picked) return false;

  // The count has already been raised by the pixel test.
  Step step = Step::Plain;
  // On plate 0 the 7th newly counted piece gives Turn, the 12th gives End, and the others give
  // Plain.
  if (firstColorCount_ == plate.finaleCount) {
    finished_ = true;
    step = Step::End;
  } else if (firstColorCount_ == plate.turnCount && !turned_) {
    // Painting an already counted piece again leaves the count at turnCount, so the flag is needed
    // to keep that touch from asking for another turn.
    turned_ = true;
    step = Step::Turn;
  }

  addNewColorSprite(point);
  bool wuffles = plate.wuffles;
  // The step is fixed now and captured by value, so later touches cannot change it while the
  // colour is under way. The action runs on the picked piece, which is therefore the node handed
  // to the callback.
  picked->runAction(
      kiln::Sequence::create({kiln::DelayTime::create(flightTime()),
                              kiln::CallFuncN::create([this, step, wuffles](kiln::Node* n) {
                                if (wuffles) {
                                  auto* piece = static_cast<MQFWDsprite*>(n);
                                  if (step == Step::End) changeEndColor(piece);
                                  if (step == Step::Turn) changeRoundColor(piece);
                                  if (step == Step::Plain) changeSpriteColor(piece);
                                } else {
                                  auto* piece = static_cast<kiln::Sprite*>(n);
                                  if (step == Step::End) changeOtherEndColor(piece);
                                  if (step == Step::Turn) changeOtherRoundColor(piece);
                                  if (step == Step::Plain) changeOtherSpriteColor(piece);
                                }
                              })}));
  return true;
}

// ---- the scene's own steps

void MQFWWuffleLayer::paint(kiln::Sprite* piece) {
  // Runs when the delay is over, and takes the tint that is current then rather than the one
  // passed to isShouldRemove.
  kiln::AudioEngine::instance().playEffect("s193color.mp3");
  if (kPlates[currentWuffle_].wuffles) {
    static_cast<MQFWDsprite*>(piece)->changeColor(currentTint());
  } else {
    piece->setColor(currentTint());
    piece->setOpacity(255);
  }
}

void MQFWWuffleLayer::changeSpriteColor(MQFWDsprite* piece) {
  kiln::log("changeSpriteColor");
  paint(piece);
}

void MQFWWuffleLayer::changeOtherSpriteColor(kiln::Sprite* piece) {
  kiln::log("changeOtherSpriteColor");
  paint(piece);
}

void MQFWWuffleLayer::changeRoundColor(MQFWDsprite* piece) {
  paint(piece);
  if (firstColorCount_ != kPlates[currentWuffle_].turnCount) return;
  kiln::log("changeRoundColor");
  turnPlate();
}

void MQFWWuffleLayer::changeOtherRoundColor(kiln::Sprite* piece) {
  paint(piece);
  if (firstColorCount_ != kPlates[currentWuffle_].turnCount) return;
  kiln::log("changeOtherRoundColor");
  turnPlate();
}

// The turn is relative and takes 1.5 s with its wait: 0 becomes 180 degrees.
void MQFWWuffleLayer::turnPlate() {
  kiln::AudioEngine::instance().playEffect("s193turn.mp3");
  pictureRoot_->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(kPlateWait), kiln::RotateBy::create(kPlateMoveTime, kHalfTurn)}));
}

void MQFWWuffleLayer::changeEndColor(MQFWDsprite* piece) {
  kiln::log("changeEndColor");
  paint(piece);
  // The count cannot have moved on through touches since this step was chosen, because finished_
  // was set at the same moment and isShouldRemove refuses from then on.
  if (firstColorCount_ == kPlates[currentWuffle_].finaleCount) finishPlate();
}

void MQFWWuffleLayer::changeOtherEndColor(kiln::Sprite* piece) {
  kiln::log("changeOtherEndColor");
  paint(piece);
  if (firstColorCount_ == kPlates[currentWuffle_].finaleCount) finishPlate();
}

// keepFinishedPicture is called before the plate starts to move. Moving, shrinking to half size
// and turning then run side by side for 1 s after the 0.5 s wait, so the lion comes 1.5 s after
// the last piece is painted.
void MQFWWuffleLayer::finishPlate() {
  keepFinishedPicture();
  pictureRoot_->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(kPlateWait),
       kiln::Spawn::create({kiln::MoveTo::create(kPlateMoveTime, kFinalePoint),
                            kiln::ScaleTo::create(kPlateMoveTime, kFinaleScale),
                            kiln::RotateBy::create(kPlateMoveTime, kHalfTurn)}),
       kiln::CallFunc::create([this] { lionComeAction(); })}));
}

// Called as the last step of the root's finale sequence, when the plate has come to rest. A
// missing lion or flash picture is passed over, and the shaking, the sentences and the next button
// still follow.
void MQFWWuffleLayer::lionComeAction() {
  kiln::log("lionComeAction");
  kiln::Sprite* lion = kiln::Sprite::createWithFrameName("s193Lion0001.png");
  if (lion) {
    lion->setPosition(kLionPoint);
    lion->setScale(kLionStartScale);
    addChild(lion, kLionZOrder);
    lion->runAction(kiln::ScaleTo::create(kLionPopTime, 1));
  }
  kiln::AudioEngine::instance().playEffect("s193pop.mp3");

  if (kiln::ParticleSystem* flash = kiln::ParticleSystem::create("s193Flash.plist")) {
    kiln::Size window = kiln::Engine::instance().visibleSize();
    flash->setPosition(window.width / 2, window.height);
    // The layer keeps no pointer to the flash, so it has to take itself off when it has finished.
    flash->setAutoRemoveOnFinish(true);
    addChild(flash, kFlashZOrder);
  }

  unwindRotation(pictureRoot_);
  pictureRoot_->runAction(shake(kLionComeShakes));
  // Eight frames at 0.2 s play once, 1.6 s in all, beside the pop to full size, which takes 0.1 s.
  if (lion) init_Action("s193Lion", kLionFrames, lion, false, 0, kLionFrameDelay);

  // This timer runs on the layer, not on the root, so it does not count among the root's running
  // actions that lionShake checks.
  runAction(kiln::RepeatForever::create(
      kiln::Sequence::create({kiln::DelayTime::create(kIdleShakeInterval),
                              kiln::CallFunc::create([this] { lionShake(); })})));
  runAction(kiln::Sequence::create({kiln::DelayTime::create(kSentenceDelay),
                                    kiln::CallFunc::create([this] { addStence(); }),
                                    kiln::DelayTime::create(kNextButtonDelay),
                                    kiln::CallFunc::create([this] { NextbuttonBlike(); })}));
}

void MQFWWuffleLayer::lionShake() {
  // Unwinding the angle or starting a second rocking under a running action would make the two
  // fight over the rotation, so this round is skipped and the next comes 3 s later.
  if (pictureRoot_->numberOfRunningActions() > 0) return;
  unwindRotation(pictureRoot_);
  pictureRoot_->runAction(shake(kIdleShakes));
}

// The finale's end comes from lionComeAction's own wait, not from the box.
void MQFWWuffleLayer::addStence() {
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Bubble;
  lines.parent = this;
  lines.boxFrame = "u16SenBox0001.png";
  lines.point = kSentenceBoxPoint;
  lines.boxZOrder = kSentenceBoxZOrder;
  lines.firstFrame = "s193Sen2.png";
  lines.secondFrame = "s193Sen1.png";
  lines.sentenceTag = kSentenceTag;
  lines.firstSound = voice("s193colorful.mp3", "s193colorful_C.mp3");
  lines.secondSound = voice("s193ilovewuffle.mp3", "s193ilovewuffle_C.mp3");
  // The two times add up to 5.8 s, just under the 6 s that lionComeAction waits before the next
  // button; lengthening them means lengthening kNextButtonDelay too.
  lines.firstShown = kSecondSentenceDelay;
  lines.secondShown = kSentenceEndDelay;
  FinaleSentences::say(lines);
}

// ---- destruction

MQFWWuffleLayer::~MQFWWuffleLayer() {
  // Closes the page view that init opened under the same name.
  MQUmeng::endLogPageView(kPageName);
  // The piece references and the frame lists are let go before the sweep at the end, so that they
  // are not what keeps a texture in use.
  pieces_.clear();
  uncountedTags_.clear();
  kiln::SpriteFrameCache::instance().removeAtlas(kiln::format("%s.plist", kImages));
  // The atlas name is worked out again from the language flag, so it matches the one init loaded
  // as long as the flag has not changed in between.
  kiln::SpriteFrameCache::instance().removeAtlas(kiln::format("%s.plist", wordAtlasOfLanguage()));
  kiln::TextureCache::instance().removeUnusedTextures();
}
