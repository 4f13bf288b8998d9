/*
 * Runs a colouring scene in which a dinosaur is painted in four groups of pieces and then dances
 * with a lion. Paint landing on a piece marks its entry in progress_; when the group of the
 * current stage_ is complete, the dinosaur moves on and the stage rises. The fourth group starts
 * the finale, a chain of timed callbacks: the lion drops, the dance loops, two sentences are said,
 * the dance is stopped and the scene's last call is made. The layer's pictures have to be built
 * before the pieces that hang on the dinosaur.
 */
#include "scenes/DinosaurLayer.h"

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
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/FrameAnimations.h"
#include "toolkit/PixelHitTest.h"

namespace {

// ---- data tables

constexpr const char* kAtlases[] = {"s192ImgOne.plist", "s192ImgTwo.plist"};
constexpr const char* kInfoList = "s192InfoList.plist";
constexpr const char* kInfoKeys[] = {"infoAry", "pieceAry"};
constexpr const char* kPageName = "DinosaurLayer";

constexpr int kFirstPlateTag = 21, kLastPlateTag = 29;
constexpr int kFirstToothTag = 51, kLastToothTag = 56;
// Progress entry of a piece: plates 0..8, teeth 9..14.
constexpr int kPlateEntryOffset = 21;
// A tooth's tag less 42 follows on from the plates: 51 gives 9 and 56 gives 14, while plates 21 to
// 29 less 21 give 0 to 8, so no two pieces share an entry.
constexpr int kToothEntryOffset = 42;
constexpr std::uint8_t kUncoloredOpacity = 21;
constexpr int kUpperToothLastTag = 53;  // 51..53 hang from the upper jaw: flipped
constexpr int kBigToothTag = 54;
constexpr float kBigToothScale = 1.2f;
constexpr int kFinaleStage = 5;

// The stage check: a stage is left when its progress entries are all "1".
struct StageStep {
  int first, last;
  const char* sound;
};
// Row stage_ - 1 belongs to the current stage. In tags the groups are 21 to 23, 24 to 26 and 27 to
// 29 for the plates and 51 to 56 for the teeth.
constexpr StageStep kStageSteps[] = {
    {0, 2, "s192backmove.mp3"},
    {3, 5, "s192backmove.mp3"},
    {6, 8, "s192dinomove.mp3"},
    {9, 14, "s192changesmall.mp3"},
};

// The same point as the goal of the fourth move in moveDinosaur, so the stars burst where the
// dinosaur comes to rest.
constexpr kiln::Vec2 kFlashPoint = {471, 400};
constexpr int kFlashZOrder = 1;
constexpr const char* kFlash = "s192FlashWin.plist";
// Longer than the 0.5 s of the dinosaur's fourth move, so the lion sets off after the dinosaur has
// settled.
constexpr float kLionDropDelay = 1.0f;
constexpr kiln::Vec2 kLionPlace = {642, 538};
constexpr float kLionDropTime = 0.5f;
constexpr int kLionZOrder = 12;

constexpr int kLeftFootTag = 5, kRightFootTag = 6;
constexpr kiln::Vec2 kLeftFootPlace = {1042, 81};
constexpr kiln::Vec2 kRightFootPlace = {1392, 34};
constexpr int kLeftFootZOrder = -1, kRightFootZOrder = 2;
constexpr int kFirstLimbTag = 3, kSecondLimbTag = 4;

constexpr float kLionFrameDelay = 0.125f;
constexpr float kFootFrameDelay = 0.225f;
constexpr float kRockDegrees = 5;
constexpr float kSnap = 0.005f;  // the dance's moves and turns are jerks
constexpr float kRockPause = 0.22f;
constexpr float kLimbPause = 0.15f;
constexpr float kLimbTurnPause = 0.155f;
// Where each limb jumps to, in turn, and how far it turns either way.
constexpr kiln::Vec2 kFirstLimbSpots[] = {{483, 819}, {503, 844}, {483, 819}, {498, 470}};
constexpr kiln::Vec2 kSecondLimbSpots[] = {{637, 887}, {637, 562}, {657, 672}, {762, 842}};
constexpr float kFirstLimbTurn = 15;
constexpr float kSecondLimbTurn = -30;

constexpr float kSentenceDelay = 1.0f;
constexpr float kSentenceFrameDelay = 2.0f;
constexpr float kSentenceFade = 0.01f;
constexpr float kSentenceShown = 3.9f;
constexpr float kDanceEndDelay = 3.0f;
constexpr float kStraighten = 0.01f;
constexpr float kLastStepDelay = 0.5f;

bool isPlateTag(int tag) {
  return tag >= kFirstPlateTag && tag <= kLastPlateTag;
}
bool isToothTag(int tag) {
  return tag >= kFirstToothTag && tag <= kLastToothTag;
}

// A piece of the layer placed in the dinosaur's space: drawn in the dinosaur's frame, except
// when the pixel test draws it alone, where it must sit exactly as its own position says.
class Plate : public kiln::Sprite {
 public:
  static Plate* create(const std::string& frame) {
    return kiln::createAutoreleasedWith<Plate>(&Plate::initWithFrameName, frame);
  }
  void setDrawnAlone(bool alone) { drawnAlone_ = alone; }

  // A plate is a child of the layer, yet its position is measured in the dinosaur's space. Putting
  // the dinosaur's transform between the layer's and the plate's own makes the plate move, turn
  // and shrink with the dinosaur without an action of its own. With no dinosaur under the same
  // parent it is drawn as a plain child.
  void visit(kiln::DrawList& list, const kiln::Transform& parentToWorld) override {
    kiln::Node* holder = getParent();
    kiln::Node* body =
        holder && !drawnAlone_ ? holder->getChildByTag(DinosaurLayer::kDinosaurTag) : nullptr;
    kiln::Sprite::visit(list, body ? parentToWorld * body->nodeToParentTransform() : parentToWorld);
  }

 private:
  bool drawnAlone_ = false;
};

kiln::RepeatForever* forever(std::initializer_list<kiln::FiniteTimeAction*> steps) {
  return kiln::RepeatForever::create(kiln::Sequence::create(steps));
}

kiln::RepeatForever* rocking() {
  return forever({kiln::RotateTo::create(kSnap, -kRockDegrees), kiln::DelayTime::create(kRockPause),
                  kiln::RotateTo::create(kSnap, kRockDegrees),
                  kiln::DelayTime::create(kRockPause)});
}

// The parameter takes an array of exactly four points, so a list of another length does not
// compile. A round lasts 4 x (0.005 + 0.15) = 0.62 s.
kiln::RepeatForever* limbJumps(const kiln::Vec2 (&spots)[4]) {
  return forever({kiln::MoveTo::create(kSnap, spots[0]), kiln::DelayTime::create(kLimbPause),
                  kiln::MoveTo::create(kSnap, spots[1]), kiln::DelayTime::create(kLimbPause),
                  kiln::MoveTo::create(kSnap, spots[2]), kiln::DelayTime::create(kLimbPause),
                  kiln::MoveTo::create(kSnap, spots[3]), kiln::DelayTime::create(kLimbPause)});
}

// A round is as long as one of limbJumps: 0.155 + 0.005 + 0.155 + 0.15 + 0.005 + 0.15 = 0.62 s.
// The turns start at 0.155 s and 0.465 s, together with the second and fourth jumps. The two loops
// stay in step as long as kLimbTurnPause equals kSnap + kLimbPause.
kiln::RepeatForever* limbTurns(float degrees) {
  return forever({kiln::DelayTime::create(kLimbTurnPause), kiln::RotateTo::create(kSnap, degrees),
                  kiln::DelayTime::create(kLimbTurnPause), kiln::DelayTime::create(kLimbPause),
                  kiln::RotateTo::create(kSnap, -degrees), kiln::DelayTime::create(kLimbPause)});
}

const char* byLanguage(const char* english, const char* chinese) {
  return GameLanguage::isEnglish() ? english : chinese;
}

}  // namespace

// ---- creation

kiln::Scene* DinosaurLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  if (DinosaurLayer* layer = create()) scene->addChild(layer);
  return scene;
}

DinosaurLayer* DinosaurLayer::create() {
  return kiln::createAutoreleased<DinosaurLayer>();
}

bool DinosaurLayer::init() {
  if (!GameBaseLayer::init()) return false;
  for (const char* atlas : kAtlases) kiln::SpriteFrameCache::instance().addAtlas(atlas);
  stage_ = 1;
  touchesEnabled_ = true;
  progress_.clear();
  hitList_.clear();
  setInterface(0);
  setInterface(1);
  setClearAry();
  MQUmeng::beginLogPageView(kPageName);
  setTouchEnabled(true);
  return true;
}

// Builds one list of the data file: 0 puts pictures on the layer, 1 puts pieces on the dinosaur.
// Another number is refused, as it would index past kInfoKeys.
void DinosaurLayer::setInterface(int which) {
  if (which < 0 || which > 1) return;
  const kiln::Value list = kiln::readDataPlist(kInfoList);
  kiln::Node* holder = which == 0 ? this : dinosaur();
  if (!holder) {
    kiln::log("DinosaurLayer: no dinosaur to hold the pieces of %s", kInfoKeys[which]);
    return;
  }
  for (const kiln::Value& entry : list[kInfoKeys[which]].asVector()) {
    int tag = entry["tag"].asInt();
    std::string frame = entry["img"].asString();
    bool colourable = isPlateTag(tag) || isToothTag(tag);
    // Plates in the first list become Plate, since they sit on the layer but follow the dinosaur.
    // Pieces of the second list are real children of the dinosaur and need no such help.
    kiln::Sprite* piece = which == 0 && isPlateTag(tag) ? Plate::create(frame)
                                                        : kiln::Sprite::createWithFrameName(frame);
    if (!piece) continue;
    piece->setPosition(entry["img_x"].asFloat(), entry["img_y"].asFloat());
    if (which == 1) {
      piece->setRotation(static_cast<float>(entry["angleN"].asInt()));
      if (tag >= kFirstToothTag && tag <= kUpperToothLastTag) piece->setFlippedY(true);
      if (tag == kBigToothTag) piece->setScale(kBigToothScale);
    } else if (tag == kSentenceBoxTag || tag == kSentenceTag) {
      piece->setOpacity(0);
    }
    if (colourable) {
      piece->setOpacity(kUncoloredOpacity);
      hitList_.emplace_back(piece);
    }
    holder->addChild(piece, entry["zOrder"].asInt(), tag);
  }
}

void DinosaurLayer::setClearAry() {
  // The entries have to reach index 14, the last tooth's, because changeSpriteColor and isDone
  // index straight into them.
  progress_.assign(kPieceCount, "0");
}

// ---- stage entry and exit

void DinosaurLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic("s192bg.ogg", true);
  setKeypadEnabled(true);
  GameBaseLayer::onEnter();
}

// The base's exit step stops the key lock; the platform layer's, under it, removes the touch
// handler.
void DinosaurLayer::onExit() {
  GameBaseLayer::onExit();
}

// ---- touch

bool DinosaurLayer::touchBegan(kiln::Touch* touch) {
  // enterFinale clears the flag for good. Until then the touch is claimed whatever the base
  // answers; a touch already down goes on reaching the base through the two methods below.
  if (!touchesEnabled_) return false;
  GameBaseLayer::touchBegan(touch);
  return true;
}
void DinosaurLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void DinosaurLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

bool DinosaurLayer::isHaveAlpha(kiln::Vec2 point, kiln::Sprite* piece) {
  auto* plate = dynamic_cast<Plate*>(piece);
  // The pixel test draws the piece by itself, where the dinosaur's transform would shift a plate
  // away from its own position. The flag has to be taken back right after, or the plate would stop
  // following the dinosaur on screen. A tooth is not a Plate, so the cast gives null and it is
  // tested as it stands.
  if (plate) plate->setDrawnAlone(true);
  bool hit = PixelHitTest::isHaveAlpha(point, piece, {2048, 2048});
  if (plate) plate->setDrawnAlone(false);
  return hit;
}

bool DinosaurLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  (void)tag;
  kiln::Node* body = dinosaur();
  if (ColorCatalogue::isNoColor(tint) || !body) return false;
  std::vector<kiln::Sprite*> pieces;
  for (const kiln::Retained<kiln::Sprite>& piece : hitList_) pieces.push_back(piece.get());
  kiln::Sprite* piece =
      PixelHitTest::pickRegion(point, tint, body, pieces,
                               [this](kiln::Vec2 p, kiln::Sprite* s) { return isHaveAlpha(p, s); });
  if (!piece) return false;

  addNewColorSprite(point);
  // The state is changed on landing, not here, so a stage cannot be left while its last paint is
  // still in the air.
  piece->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this](kiln::Node* n) {
         changeSpriteColor(static_cast<kiln::Sprite*>(n));
       })}));
  return true;
}

// ---- the scene's own steps

void DinosaurLayer::changeSpriteColor(kiln::Sprite* piece) {
  piece->setColor(currentTint());
  piece->setOpacity(255);
  int tag = piece->getTag();
  if (isPlateTag(tag)) {
    kiln::AudioEngine::instance().playEffect("s192backcolor.mp3");
    // Tag 24 writes entry 3. A second colour on the same plate writes "1" again, so repeats do not
    // count twice.
    progress_[static_cast<std::size_t>(tag - kPlateEntryOffset)] = "1";
  } else if (isToothTag(tag)) {
    kiln::AudioEngine::instance().playEffect("s192tooth.mp3");
    progress_[static_cast<std::size_t>(tag - kToothEntryOffset)] = "1";
  }

  // At most one stage a landing: a later group finished early waits for the next landing.
  if (stage_ < 1 || stage_ >= kFinaleStage) return;
  const StageStep& step = kStageSteps[stage_ - 1];
  if (!isDone(step.first, step.last)) return;
  kiln::AudioEngine::instance().playEffect(step.sound);
  // Gets the stage being left, so it has to come before the increment. When the fourth is left,
  // the half-second move and enterFinale start in the same call.
  moveDinosaur(stage_);
  ++stage_;
  if (stage_ == kFinaleStage) enterFinale();
}

bool DinosaurLayer::isDone(int first, int last) const {
  for (int i = first; i <= last; ++i) {
    if (progress_[static_cast<std::size_t>(i)] != "1") return false;
  }
  return true;
}

// The goals are absolute positions, angles and scales, so a case does not depend on where the
// dinosaur stands. Plates follow through Plate::visit, teeth as its children.
void DinosaurLayer::moveDinosaur(int fromStage) {
  kiln::Node* body = dinosaur();
  if (!body) return;
  switch (fromStage) {
    case 1:
      body->runAction(kiln::Spawn::create(
          {kiln::MoveTo::create(2.0f, {3, 23}), kiln::RotateTo::create(2.0f, -34)}));
      break;
    case 2:
      // The two turns of 1 s together match the 2 s of the move: the dinosaur tips from -34 to -46
      // degrees by halfway and swings back to -36 by the end.
      body->runAction(
          kiln::Spawn::create({kiln::MoveTo::create(2.0f, {963, -329}),
                               kiln::Sequence::create({kiln::RotateTo::create(1.0f, -46),
                                                       kiln::RotateTo::create(1.0f, -36)})}));
      break;
    case 3:
      body->runAction(kiln::Spawn::create({kiln::MoveTo::create(1.0f, {800, 100}),
                                           kiln::RotateTo::create(1.0f, 0),
                                           kiln::ScaleTo::create(1.0f, 0.68f)}));
      break;
    case 4:
      body->runAction(kiln::Spawn::create(
          {kiln::MoveTo::create(0.5f, {471, 400}), kiln::ScaleTo::create(0.5f, 0.2f)}));
      break;
    default:
      break;
  }
}

void DinosaurLayer::enterFinale() {
  keepFinishedPicture();
  touchesEnabled_ = false;
  if (kiln::ParticleSystem* flash = kiln::ParticleSystem::create(kFlash)) {
    flash->setPosition(kFlashPoint);
    flash->setAutoRemoveOnFinish(true);
    addChild(flash, kFlashZOrder);
  }
  // The dance and the speech hang on this sequence: without a lion they do not start. With one,
  // the sound comes after 1 s and lionAction at 1.5 s, when the drop has ended.
  if (kiln::Node* lion = getChildByTag(kLionTag)) {
    lion->runAction(kiln::Sequence::create({kiln::DelayTime::create(kLionDropDelay),
                                            kiln::CallFunc::create([this] { playDownAudio(); }),
                                            kiln::MoveTo::create(kLionDropTime, kLionPlace),
                                            kiln::CallFunc::create([this] { lionAction(); })}));
  }
}

void DinosaurLayer::playDownAudio() {
  kiln::AudioEngine::instance().playEffect("s192drop.mp3");
}

void DinosaurLayer::lionAction() {
  // Looped, so it plays until lionActionStop ends it by the id kept here.
  danceSoundId_ = kiln::AudioEngine::instance().playEffect("s192move.mp3", true);
  kiln::Node* body = dinosaur();
  if (kiln::Node* lion = getChildByTag(kLionTag)) {
    init_Action_Rest("s192Lion", 6, lion, true, 0, kLionFrameDelay);
    lion->runAction(rocking());
  }
  if (body) {
    if (kiln::Node* foot = body->getChildByTag(kLeftFootTag))
      init_Action_Rest("s192MQ_FootLeft", 4, foot, true, 0, kFootFrameDelay);
    if (kiln::Node* foot = body->getChildByTag(kRightFootTag))
      init_Action_Rest("s192MQ_FootRight", 4, foot, true, 0, kFootFrameDelay);
    dinosaurRock_ = body->runAction(rocking());
    limbActions_.clear();
    struct Limb {
      int tag;
      const kiln::Vec2 (&spots)[4];
      float turn;
    };
    for (const Limb& limb : {Limb{kFirstLimbTag, kFirstLimbSpots, kFirstLimbTurn},
                             Limb{kSecondLimbTag, kSecondLimbSpots, kSecondLimbTurn}}) {
      kiln::Node* node = body->getChildByTag(limb.tag);
      if (!node) continue;
      limbActions_.emplace_back(node->runAction(limbJumps(limb.spots)));
      limbActions_.emplace_back(node->runAction(limbTurns(limb.turn)));
    }
  }
  runAction(kiln::Sequence::create({kiln::DelayTime::create(kSentenceDelay),
                                    kiln::CallFunc::create([this] { playcolorfulAudio(); })}));
}

// The box and the sentence come with the data file, transparent; the sentence's frames run
// from the second to the first.
void DinosaurLayer::playcolorfulAudio() {
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Card;
  lines.parent = this;
  lines.box = dynamic_cast<kiln::Sprite*>(getChildByTag(kSentenceBoxTag));
  lines.sentence = dynamic_cast<kiln::Sprite*>(getChildByTag(kSentenceTag));
  lines.firstFrame = byLanguage("s192Sen", "s192Sen_ch");
  lines.reverseFrames = true;
  lines.firstSound = byLanguage("s192colorful.mp3", "s192colorful_c.mp3");
  lines.secondSound = byLanguage("s192ilovedino.mp3", "s192ilovedino_c.mp3");
  lines.firstShown = kSentenceFrameDelay;
  lines.fadeIn = kSentenceFade;
  lines.fadeOutAfter = kSentenceShown;
  lines.fadeOut = kSentenceFade;
  lines.onSecond = [this] { playILoveAudio(); };
  FinaleSentences::say(lines);
}

// The second sentence (its sound comes with it): the dance ends a while later.
void DinosaurLayer::playILoveAudio() {
  runAction(kiln::Sequence::create({kiln::DelayTime::create(kDanceEndDelay),
                                    kiln::CallFunc::create([this] { lionActionStop(); })}));
}

// Ends the loops first and then puts still pictures in place of the moving ones: the lion and both
// feet are removed with their running frames, and new sprites take over their tags.
void DinosaurLayer::lionActionStop() {
  kiln::AudioEngine::instance().stopEffect(danceSoundId_);
  kiln::Node* body = dinosaur();
  if (body) {
    // Stopped before the turn to 0 degrees, or the loop would jerk the dinosaur away from it
    // again.
    if (dinosaurRock_) body->stopAction(dinosaurRock_.get());
    body->runAction(kiln::RotateTo::create(kStraighten, 0));
    for (int tag : {kFirstLimbTag, kSecondLimbTag}) {
      kiln::Node* limb = body->getChildByTag(tag);
      if (!limb) continue;
      // The list does not say which limb an action belongs to, so both limbs go through all of it.
      // Nothing here moves them afterwards; they rest where the last jerk left them.
      for (const kiln::Retained<kiln::Action>& action : limbActions_)
        limb->stopAction(action.get());
    }
    body->removeChildByTag(kLeftFootTag, true);
    body->removeChildByTag(kRightFootTag, true);
  }
  dinosaurRock_ = nullptr;
  limbActions_.clear();
  removeChildByTag(kLionTag, true);

  if (kiln::Sprite* lion = kiln::Sprite::createWithFrameName("s192Lion2.png")) {
    lion->setPosition(kLionPlace);
    addChild(lion, kLionZOrder, kLionTag);
  }
  if (body) {
    // Children of the dinosaur like the old feet, so they take on its scale of 0.2.
    if (kiln::Sprite* foot = kiln::Sprite::createWithFrameName("s192MQ_FootLeft1.png")) {
      foot->setPosition(kLeftFootPlace);
      body->addChild(foot, kLeftFootZOrder, kLeftFootTag);
    }
    if (kiln::Sprite* foot = kiln::Sprite::createWithFrameName("s192MQ_FootRight1.png")) {
      foot->setPosition(kRightFootPlace);
      body->addChild(foot, kRightFootZOrder, kRightFootTag);
    }
  }
  runAction(kiln::Sequence::create({kiln::DelayTime::create(kLastStepDelay),
                                    kiln::CallFunc::create([this] { NextbuttonBlike(); })}));
}

void DinosaurLayer::init_Action_Rest(const std::string& prefix, int count, kiln::Node* node,
                                     bool forever, int reverse, float delay) {
  FrameAnimations::playRest(prefix, count, node, forever, reverse, delay);
}

// ---- destruction

DinosaurLayer::~DinosaurLayer() {
  // Closes the page view that init opened under the same name.
  MQUmeng::endLogPageView(kPageName);
  hitList_.clear();
  progress_.clear();
  for (const char* atlas : kAtlases) kiln::SpriteFrameCache::instance().removeAtlas(atlas);
}
