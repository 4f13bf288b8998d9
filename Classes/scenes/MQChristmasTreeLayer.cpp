/*
 * Runs the tree scene as a chain driven by one count of first colourings. init builds the night
 * from the item list and hides the pieces that wait their turn. isShouldRemove picks the touched
 * item through isHaveAlpha, which also raises the count, and locks out further touches with
 * coloring_ until the paint lands. Landing goes to changeSpriteColor, where countFirstColoring and
 * downGift bring the next pieces, or, for the thirteenth item, to changeEndColor, which starts the
 * finale. Pieces are found by tag, so the tag ranges, offsets and drop table must agree with the
 * plist.
 */
#include "scenes/MQChristmasTreeLayer.h"

#include <algorithm>
#include <vector>

#include "action/Actions.h"
#include "app/GameLanguage.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Value.h"
#include "bridge/MQUmeng.h"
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
#include "toolkit/PixelHitTest.h"

namespace {

// ---- data tables

constexpr const char* kTreeAtlas = "s174christmasTree";
constexpr const char* kWordAtlas = "s174word";
constexpr const char* kWordAtlasChinese = "s174word_ch";
constexpr const char* kItemList = "s174spritesList.plist";
constexpr const char* kPageName = "MQChristmasTreeLayer";

constexpr int kBackgroundZOrder = 1;
constexpr int kTreeZOrder = 2;
constexpr int kItemZOrder = 3;
constexpr int kLionZOrder = 4;
// Same level as the background, so the sparkles show behind the tree and the painted items.
constexpr int kSparkleZOrder = 1;
constexpr int kSentenceBoxZOrder = 20;
constexpr int kSentenceTag = 122;

constexpr kiln::Vec2 kBackgroundPoint = {640, 384};
// The background and the item list are laid out 1024 wide and spread over the 1280 screen.
constexpr float kLayoutStretchX = 1.25f;
constexpr kiln::Vec2 kTreePoint = {522.5f, 377};
constexpr kiln::Vec2 kLionStart = {3250, 279};
constexpr kiln::Vec2 kLionStop = {1065, 279};

// Items that take paint, and the lights among them.
constexpr int kFirstColorTag = 101;
constexpr int kLastColorTag = 199;
constexpr int kFirstLightTag = 103;
constexpr int kLastLightTag = 109;
// A light's glow and socket are the light's tag plus these.
constexpr int kGlowOffset = 100;
constexpr int kSocketOffset = 700;
// An item that has never been coloured is drawn at this opacity; a hit whose alpha is at most
// this is a first colouring.
constexpr std::uint8_t kUncoloredOpacity = 10;
// First colourings that finish the tree.
constexpr int kItemsToFinish = 13;

// The first light, with its glow and socket, switches on this long after creation.
constexpr float kFirstLightDelay = 1.0f;
// Steps 0..5 switch on light group 104 + step.
constexpr int kLightSteps = 6;
// Light 103 is left out because init switches it on by itself, so steps 0 to 5 reveal 104 to 109.
constexpr int kFirstRevealedLight = 104;
constexpr float kLightFadeTime = 0.5f;

// Steps 6..11 drop these groups; the first two pieces of a group tell whether it has come.
struct DropGroup {
  int tags[3];
  int count;
};
// Step 6 takes the first row and step 11 the last. The paintable tags here (102 and 110 to 114)
// and the lights 103 to 109 add up to the thirteen of kItemsToFinish. The 0 in the first row is
// padding; its count of 2 keeps it from being looked up.
constexpr DropGroup kDropGroups[] = {
    {{20, 114, 0}, 2},  {{18, 113, 19}, 3}, {{16, 112, 17}, 3},
    {{14, 111, 15}, 3}, {{12, 110, 13}, 3}, {{3, 102, 4}, 3},
};
constexpr int kDropSteps = sizeof(kDropGroups) / sizeof(kDropGroups[0]);
// Pieces waiting to drop stand at this height or higher.
constexpr float kAboveScreen = 768;
constexpr float kDropDistance = 700;
constexpr float kDropTime = 0.3f;

// The finale.
constexpr int kFinaleDropTags[] = {2, 22};
constexpr float kBackgroundFadeTime = 0.8f;
constexpr float kTreeFadeTime = 0.6f;
constexpr int kFirstBlinkTag = 203;
constexpr int kLastBlinkTag = 209;
constexpr float kBlinkHalf = 0.25f;  // two blinks a second
constexpr float kLionWalkTime = 0.5f;
constexpr const char* kLionPrefix = "s174Lion";
constexpr int kLionFirstTalkFrame = 2;
constexpr int kLionLastTalkFrame = 20;
constexpr float kLionFrameDelay = 0.2f;
constexpr float kSecondSentenceDelay = 2.0f;
constexpr float kSentenceEndDelay = 2.5f;
// The box from the top middle of the lion; the sentence from its own centre in the box.
constexpr kiln::Vec2 kSentenceBoxOffset = {-15, 30};
constexpr kiln::Vec2 kSentenceOffset = {-10, 0};

bool takesPaint(int tag) {
  return tag >= kFirstColorTag && tag <= kLastColorTag;
}
bool isLight(int tag) {
  return tag >= kFirstLightTag && tag <= kLastLightTag;
}
// Lights, glows and sockets wait hidden for their turn.
bool startsHidden(int tag) {
  // Taking an offset off brings a glow or socket back into the light range: 204 - 100 and 804 -
  // 700 both give 104.
  return isLight(tag) || isLight(tag - kGlowOffset) || isLight(tag - kSocketOffset);
}
bool isFirstLight(int tag) {
  return tag == kFirstLightTag || tag == kFirstLightTag + kGlowOffset ||
         tag == kFirstLightTag + kSocketOffset;
}

// Worked out again at each call. init adds the atlas by this name and the destructor removes it by
// this name, so the two match only while the language setting stays the same.
std::string wordAtlasOfLanguage() {
  return GameLanguage::isNonZero() ? kWordAtlas : kWordAtlasChinese;
}

// Frames "s174Lion0002".."s174Lion0020" played once.
kiln::Animate* lionTalk() {
  std::vector<kiln::Retained<kiln::Object>> frames;
  for (int n = kLionFirstTalkFrame; n <= kLionLastTalkFrame; ++n) {
    std::string name =
        FrameAnimations::frameName(kLionPrefix, n, FrameAnimations::NameForm::FourDigit);
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::instance().frame(name)) {
      frames.emplace_back(frame);
    } else {
      kiln::log("MQChristmasTreeLayer: missing frame %s", name.c_str());
    }
  }
  // A missing frame only shortens the talk, which is 19 frames or 3.8 seconds when complete. With
  // no frame at all the result is null, and lionComeAnimation leaves the talk out.
  if (frames.empty()) return nullptr;
  kiln::FrameAnimation* animation =
      kiln::FrameAnimation::create(std::move(frames), kLionFrameDelay);
  return animation ? kiln::Animate::create(animation) : nullptr;
}

kiln::Action* blinkForever() {
  return kiln::RepeatForever::create(
      kiln::Sequence::create({kiln::Hide::create(), kiln::DelayTime::create(kBlinkHalf),
                              kiln::Show::create(), kiln::DelayTime::create(kBlinkHalf)}));
}

}  // namespace

// ---- creation

kiln::Scene* MQChristmasTreeLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  if (MQChristmasTreeLayer* layer = create()) scene->addChild(layer);
  return scene;
}

MQChristmasTreeLayer* MQChristmasTreeLayer::create() {
  return kiln::createAutoreleased<MQChristmasTreeLayer>();
}

bool MQChristmasTreeLayer::init() {
  if (!GameBaseLayer::init()) return false;
  kiln::SpriteFrameCache& frames = kiln::SpriteFrameCache::instance();
  frames.addAtlas(std::string(kTreeAtlas) + ".plist");
  frames.addAtlas(wordAtlasOfLanguage() + ".plist");
  PersonalApi::addBatchNode(kTreeAtlas, this);
  PersonalApi::addBatchNode(wordAtlasOfLanguage(), this);
  MQUmeng::beginLogPageView(kPageName);

  firstColorCount_ = 0;
  finished_ = false;
  coloring_ = false;

  background_ = kiln::Sprite::create("s174Bg1.png");
  if (background_) {
    background_->setPosition(kBackgroundPoint);
    background_->setScaleX(kLayoutStretchX);
    addChild(background_, kBackgroundZOrder);
  }
  tree_ = kiln::Sprite::createWithFrameName("s174Tree.png");
  lion_ = kiln::Sprite::createWithFrameName("s174Lion0001.png");
  // The finale uses tree_ and lion_ without testing them, so the layer must not exist without
  // both. The background may be missing and is tested before use.
  if (!tree_ || !lion_) return false;
  tree_->setPosition(kTreePoint);
  tree_->setVisible(false);
  addChild(tree_, kTreeZOrder);
  lion_->setPosition(kLionStart);
  addChild(lion_, kLionZOrder);

  const kiln::Value list = kiln::readDataPlist(kItemList);
  for (const kiln::Value& entry : list.asVector()) {
    kiln::Sprite* item = kiln::Sprite::createWithFrameName(entry["image-n"].asString());
    if (!item) continue;
    int tag = entry["tag"].asInt();
    // Only x is stretched to the wider screen: a list x of 400 becomes 500, while y is taken as it
    // is.
    item->setPosition(static_cast<float>(entry["x"].asInt()) * kLayoutStretchX,
                      static_cast<float>(entry["y"].asInt()));
    item->setTag(tag);
    // Only paintable items can be hit. Their order in colorItems_ decides which of two overlapping
    // items is tried first, and each leaves one tag in uncountedTags_ until its first paint lands.
    if (takesPaint(tag)) {
      item->setOpacity(kUncoloredOpacity);
      colorItems_.emplace_back(item);
      uncountedTags_.push_back(kiln::format("%d", tag));
    }
    if (startsHidden(tag)) item->setVisible(false);
    if (isFirstLight(tag)) {
      item->runAction(kiln::Sequence::create(
          {kiln::DelayTime::create(kFirstLightDelay), kiln::Show::create()}));
    }
    addChild(item, kItemZOrder);
  }

  setTouchEnabled(true);
  return true;
}

// ---- stage entry and exit

void MQChristmasTreeLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic("s174backmusic.ogg", true);
  setKeypadEnabled(true);
  GameBaseLayer::onEnter();
}

// The touch registration goes with the platform layer's exit; the layer is done with once it
// leaves, so the base's exit step is not needed.
void MQChristmasTreeLayer::onExit() {
  kiln::Layer::onExit();
}

// ---- touch

bool MQChristmasTreeLayer::touchBegan(kiln::Touch* touch) {
  // The base's own answer is dropped: the result is true for every touch.
  GameBaseLayer::touchBegan(touch);
  return true;
}
void MQChristmasTreeLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void MQChristmasTreeLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

bool MQChristmasTreeLayer::isHaveAlpha(kiln::Vec2 point, kiln::Sprite* item) {
  kiln::Color4 pixel;
  if (!PixelHitTest::isHaveAlpha(point, item, PixelHitTest::windowTargetSize(), &pixel)) {
    return false;
  }
  kiln::log("color1 = %d,color2 = %d,color3 = %d,color4 = %d", pixel.r, pixel.g, pixel.b, pixel.a);
  // A solid pixel of an item at opacity 10 reads as alpha 10 or less, while a painted one at 255
  // reads higher. Holding the count still during a flight matters because countFirstColoring reads
  // it again at landing to choose the step.
  if (pixel.a <= kUncoloredOpacity && !coloring_) ++firstColorCount_;
  return true;
}

bool MQChristmasTreeLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  (void)tag;
  // Has to come before the search, since the pixel test below changes the count even if the touch
  // were refused afterwards.
  if (ColorCatalogue::isNoColor(tint) || finished_ || coloring_) return false;
  kiln::Sprite* item = nullptr;
  for (const kiln::Retained<kiln::Sprite>& candidate : colorItems_) {
    // The box test goes first, so the pixel test, with its counting, runs only for items under the
    // finger. Stopping at the first hit keeps one touch from counting two items.
    if (candidate->boundingBox().containsPoint(point) && isHaveAlpha(point, candidate.get())) {
      item = candidate.get();
      break;
    }
  }
  if (!item) return false;

  coloring_ = true;
  // The hit has already been counted here, so the thirteenth first colouring reads 13. Painting an
  // item again leaves the count alone and can't trigger the finale.
  bool last = firstColorCount_ == kItemsToFinish;
  // Set at the hit rather than at landing; it is not cleared afterwards, so no later touch can
  // start a colouring.
  if (last) finished_ = true;
  addNewColorSprite(point);
  // The paint waits for flightTime() before it shows on the item. Whether this is the last item
  // was settled at the hit and travels with the callback.
  item->runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(flightTime()), kiln::CallFuncN::create([this, last](kiln::Node* n) {
         auto* landed = static_cast<kiln::Sprite*>(n);
         if (last)
           changeEndColor(landed);
         else
           changeSpriteColor(landed);
       })}));
  return true;
}

// ---- the scene's own steps

void MQChristmasTreeLayer::paint(kiln::Node* item) {
  // The tint is read at landing; the one passed to isShouldRemove only serves its no-colour test.
  // Full opacity also marks the item as coloured for later pixel tests.
  item->setColor(currentTint());
  item->setOpacity(255);
}

void MQChristmasTreeLayer::countFirstColoring(kiln::Sprite* item) {
  auto found =
      std::find(uncountedTags_.begin(), uncountedTags_.end(), kiln::format("%d", item->getTag()));
  if (found == uncountedTags_.end()) return;
  // The count starts at 1, the steps at 0: the first colouring gives step 0 (light 104), the
  // twelfth step 11 (the last drop group). The thirteenth gives step 12, which downGift ignores.
  // downGift leaves uncountedTags_ alone, so the iterator is still good for the erase.
  downGift(firstColorCount_ - 1);
  uncountedTags_.erase(found);
}

void MQChristmasTreeLayer::changeSpriteColor(kiln::Sprite* item) {
  paint(item);
  int tag = item->getTag();
  if (isLight(tag)) {
    kiln::AudioEngine::instance().playEffect("s174light.mp3");
    if (kiln::Node* glow = getChildByTag(tag + kGlowOffset)) paint(glow);
  } else {
    kiln::AudioEngine::instance().playEffect("s174gift.mp3");
  }
  countFirstColoring(item);
  // Touches open again only once the reveal has been chosen from the count.
  coloring_ = false;
}

void MQChristmasTreeLayer::downGift(int step) {
  if (step >= 0 && step < kLightSteps) {
    int light = kFirstRevealedLight + step;
    kiln::Node* bulb = getChildByTag(light);
    kiln::Node* socket = getChildByTag(light + kSocketOffset);
    kiln::Node* glow = getChildByTag(light + kGlowOffset);
    if (!bulb || !socket || bulb->isVisible() || socket->isVisible()) return;
    // The bulb appears without a fade and keeps opacity 10. Fading it in would raise its opacity,
    // and the pixel test would take it for already coloured.
    bulb->setVisible(true);
    for (kiln::Node* piece : {socket, glow}) {
      if (!piece) continue;
      piece->setOpacity(0);
      piece->setVisible(true);
      piece->runAction(kiln::FadeIn::create(kLightFadeTime));
    }
    return;
  }
  int drop = step - kLightSteps;
  if (drop < 0 || drop >= kDropSteps) return;
  const DropGroup& group = kDropGroups[drop];
  kiln::Node* first = getChildByTag(group.tags[0]);
  kiln::Node* second = getChildByTag(group.tags[1]);
  // A group still waiting has both leading pieces at 768 or higher. A piece at 1000 comes to rest
  // at 300, so a repeated step finds it below the limit and can't push the group down another 700.
  if (!first || !second || first->getPositionY() < kAboveScreen ||
      second->getPositionY() < kAboveScreen) {
    return;
  }
  for (int i = 0; i < group.count; ++i) {
    kiln::Node* piece = getChildByTag(group.tags[i]);
    if (!piece) continue;
    kiln::Vec2 to{piece->getPositionX(), piece->getPositionY() - kDropDistance};
    piece->runAction(kiln::EaseBackOut::create(kiln::MoveTo::create(kDropTime, to)));
  }
}

void MQChristmasTreeLayer::changeEndColor(kiln::Sprite* item) {
  paint(item);
  // Called once the last item has its colour and before the night fades and the finale pieces
  // move.
  keepFinishedPicture();
  kiln::AudioEngine::instance().playEffect("s174gift.mp3");
  countFirstColoring(item);

  for (int tag : kFinaleDropTags) {
    if (kiln::Node* piece = getChildByTag(tag)) {
      kiln::Vec2 to{piece->getPositionX(), piece->getPositionY() - kDropDistance};
      piece->runAction(kiln::MoveTo::create(kDropTime, to));
    }
  }
  if (background_) {
    background_->runAction(kiln::Sequence::create(
        {kiln::FadeOut::create(kBackgroundFadeTime), kiln::CallFuncN::create([this](kiln::Node* n) {
           // The member is cleared before the sprite is removed, so it never points at a removed
           // background.
           background_ = nullptr;
           removeSprite(n);
         })}));
  }
  // Opacity goes to 0 before the tree is made visible, so it doesn't flash at full strength ahead
  // of the fade. The sparkles wait for the fade to end.
  tree_->setOpacity(0);
  tree_->setVisible(true);
  tree_->runAction(kiln::Sequence::create(
      {kiln::FadeIn::create(kTreeFadeTime), kiln::CallFunc::create([this] { addParticle(); })}));
  kiln::AudioEngine::instance().playEffect("s174tree.mp3");
  // Tags 203 to 209 are the glows of lights 103 to 109; the bulbs themselves stay lit.
  for (int tag = kFirstBlinkTag; tag <= kLastBlinkTag; ++tag) {
    if (kiln::Node* light = getChildByTag(tag)) light->runAction(blinkForever());
  }
  lionComeAnimation();
  // This doesn't reopen colouring, because finished_ still makes isShouldRemove refuse.
  coloring_ = false;
}

void MQChristmasTreeLayer::addParticle() {
  kiln::ParticleSystem* sparkles = kiln::ParticleSystem::create("parttextsds.plist");
  if (!sparkles) return;
  sparkles->setPosition(kTreePoint);
  sparkles->setAutoRemoveOnFinish(true);
  addChild(sparkles, kSparkleZOrder);
}

void MQChristmasTreeLayer::lionComeAnimation() {
  std::vector<kiln::FiniteTimeAction*> steps = {kiln::MoveTo::create(kLionWalkTime, kLionStop),
                                                kiln::CallFunc::create([this] { addLionWord(); })};
  // The talk follows the call that starts the sentences, so the lion's mouth begins to move only
  // after he has stopped walking.
  if (kiln::Animate* talk = lionTalk()) steps.push_back(talk);
  lion_->runAction(kiln::Sequence::create(steps));
}

void MQChristmasTreeLayer::addLionWord() {
  kiln::AudioEngine::instance().playEffect("s174lion.mp3");
  // The box stands above the lion's head, a little to the left, and walks with him.
  const kiln::Size lion = lion_->getContentSize();
  const bool english = GameLanguage::isEnglish();
  FinaleSentences::Lines lines;
  lines.form = FinaleSentences::Form::Bubble;
  lines.parent = lion_;
  lines.boxFrame = "u16SenBox0002.png";
  // Measured in the lion's own space, since he is the parent: for a lion 200 wide and 300 high the
  // point is (85, 330).
  lines.point = {lion.width / 2 + kSentenceBoxOffset.x, lion.height + kSentenceBoxOffset.y};
  lines.boxZOrder = kSentenceBoxZOrder;
  lines.firstFrame = "u16Sen0007.png";
  lines.secondFrame = "u16Sen0010.png";
  lines.sentenceTag = kSentenceTag;
  lines.sentenceOffset = kSentenceOffset;
  lines.firstSound = english ? "s174Christmascolorful.mp3" : "s174Christmascolorful_c.mp3";
  lines.secondSound = english ? "s174Ilove.mp3" : "s174Ilove_c.mp3";
  lines.firstShown = kSecondSentenceDelay;
  lines.secondShown = kSentenceEndDelay;
  lines.done = [this] { NextbuttonBlike(); };
  FinaleSentences::say(lines);
}

// ---- destruction

MQChristmasTreeLayer::~MQChristmasTreeLayer() {
  MQUmeng::endLogPageView(kPageName);
  // The list lets go of its items before the atlases are removed, and the texture sweep comes last
  // so that textures freed by those removals can be dropped too.
  colorItems_.clear();
  uncountedTags_.clear();
  kiln::SpriteFrameCache::instance().removeAtlas(std::string(kTreeAtlas) + ".plist");
  kiln::SpriteFrameCache::instance().removeAtlas(wordAtlasOfLanguage() + ".plist");
  kiln::TextureCache::instance().removeUnusedTextures();
}
