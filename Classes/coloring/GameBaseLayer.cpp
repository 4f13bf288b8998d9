/*
 * Sets up the shared stage of a coloring scene and turns palette clicks and picture touches into
 * paint flights. A click on a pot stores its tag in currentColorTag_; a later touch on the picture
 * looks up that tag's tint and hands both to isShouldRemove, from which a scene calls
 * addNewColorSprite. Picks, picture touches and review drops all pass one gate, busy_: each
 * refuses to start while it is set and sets it on starting, and a repeating timer that runs
 * between onEnter and onExit clears it. The palette must exist before fillPalette runs, since the
 * pots become its children.
 */
#include "coloring/GameBaseLayer.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Value.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/MQColorSprite.h"
#include "coloring/MQFWNewSprite.h"
#include "coloring/PaletteScrollView.h"
#include "corner/CornerServices.h"
#include "input/TouchDispatcher.h"
#include "navigation/ColorChooseGameLayer.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "toolkit/FrameAnimations.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

// ---- data tables

constexpr const char* kPaletteList = "GameBaseList.plist";
constexpr const char* kReviewList = "s197uImageslist.plist";
constexpr const char* kKeyLockTimer = "GameBaseLayer.keyLock";

// Higher values draw over lower ones: the background lies under everything at -1, the shelf shares
// the banner's 1000, the palette (1001) covers both, the home button (1002) stays above the
// palette, and flying paint (1005) passes over them all.
constexpr int kBackgroundZOrder = -1;
constexpr int kBannerZOrder = 1000;
constexpr int kHomeMenuZOrder = 1002;
constexpr float kBannerY = 746;
constexpr float kShelfY = 69;
constexpr float kHomeMarginX = 20;
constexpr float kHomeMarginTop = 12;

constexpr float kPaletteSlideDelay = 0.5f;
constexpr float kPaletteSlideSeconds = 1.0f;

// The palette's slide ends 0.5 + 1.0 = 1.5 s after init, so the hand comes 1.5 s after the palette
// has come to rest.
constexpr float kHandDelay = 3.0f;
constexpr kiln::Vec2 kHandPosition{550, 50};
constexpr float kHandScale = 0.7f;
constexpr float kHandPulseScale = 0.8f;
constexpr float kHandPulseSeconds = 0.5f;
constexpr float kHandRotation = -15;
constexpr int kHandZOrder = 2000;

constexpr float kJumpHeight = 10;
constexpr float kShrinkSeconds = 0.3f;

// The review drop.
constexpr float kDropBottom = 200;
constexpr float kDropTop = 700;
constexpr int kFirstDropZOrder = 2001;
constexpr int kDropZOrder = 2000;
constexpr float kWalkSpeed = 1500;
constexpr float kWanderSeconds = 7;
constexpr float kDropScaleSeconds = 0.2f;
constexpr float kFirstDropScale = 1.0f;
constexpr float kDropScale = 0.6f;
constexpr float kDropFadeSeconds = 1;
constexpr float kWalkFrameDelay = 0.2f;

// Where a review character wanders after speaking, from its point, by colour: some to the
// left, black down and to the left, pink and yellow to the right, the others stay.
constexpr kiln::Vec2 kWanderLeft{-200, 0};
constexpr kiln::Vec2 kWanderDownLeft{-150, -200};
constexpr kiln::Vec2 kWanderRight{200, 0};

// Adds a fixed offset to the arrival point without clamping it to the window: from (500, 400)
// purple goes to (300, 400) and black to (350, 200). A colour that gets its own point back still
// spends the whole wander time there before it fades.
kiln::Vec2 wanderTarget(int tag, kiln::Vec2 point) {
  switch (tag) {
    case ColorCatalogue::kBrown:
    case ColorCatalogue::kPurple:
    case ColorCatalogue::kGray:
    case ColorCatalogue::kWhite:
      return point + kWanderLeft;
    case ColorCatalogue::kBlack:
      return point + kWanderDownLeft;
    case ColorCatalogue::kPink:
    case ColorCatalogue::kYellow:
      return point + kWanderRight;
    default:
      return point;
  }
}

}  // namespace

// ---- creation

bool GameBaseLayer::init() {
  if (!Layer::init()) return false;
  // Each entry of pots_ carries a reference taken in fillPalette, so it has to be given back
  // before the list is emptied; clearing alone would leak the pots.
  for (MQColorSprite* pot : pots_) pot->release();
  pots_.clear();
  wordSoundTag_ = 0;
  busy_ = false;
  currentColorTag_ = ColorCatalogue::kNoColorTag;
  currentTint_ = {0, 0, 0};
  firstDrop_ = true;
  paletteTouched_ = false;
  pictureKept_ = false;

  const kiln::Size window = kiln::Engine::instance().visibleSize();
  palette_ = PaletteScrollView::create({window.width, kPaletteHeight});
  if (!palette_) return false;
  palette_->setPosition(0, 0);
  palette_->setDelegate(this);
  palette_->setTouchEnabled(true);
  palette_->setDirection(PaletteScrollView::Direction::Horizontal);
  // At this offset the content's right edge lies at 1613 - 589 = 1024.
  palette_->setContentOffset({kPaletteMinOffsetX, 0}, false);
  palette_->setContentSize({kPaletteContentWidth, kPaletteHeight});
  addChild(palette_, kPaletteZOrder);
  // The palette opens at its far end and slides back to its start.
  runAction(kiln::Sequence::create({kiln::DelayTime::create(kPaletteSlideDelay),
                                    kiln::CallFunc::create([this] { scrollViewBack(); })}));

  buildStage();
  fillPalette();

  // The hand is only asked for here; addHand decides after the delay whether the child still needs
  // it.
  runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(kHandDelay), kiln::CallFunc::create([this] { addHand(); })}));
  kiln::log("in GameBaseLayer::init()--e--");
  return true;
}

// Every picture is optional: one that can't be made is left out and the rest of the stage is still
// built.
void GameBaseLayer::buildStage() {
  const kiln::Size window = kiln::Engine::instance().visibleSize();
  if (kiln::Sprite* background = kiln::Sprite::create("u16bg1.jpg")) {
    kiln::Size size = background->getContentSize();
    background->setPosition(window.width / 2, window.height / 2);
    // Each axis gets its own factor, so the background fills the window exactly even when the
    // proportions differ; the shelf below is stretched in width only.
    background->setScale(window.width / size.width, window.height / size.height);
    addChild(background, kBackgroundZOrder);
  }
  if (kiln::Sprite* banner = kiln::Sprite::createWithFrameName("u16bg2.png")) {
    banner->setPosition(window.width / 2, kBannerY);
    addChild(banner, kBannerZOrder);
  }
  if (kiln::Sprite* shelf = kiln::Sprite::createWithFrameName("u16bg3.png")) {
    shelf->setPosition(window.width / 2, kShelfY);
    shelf->setScaleX(window.width / shelf->getContentSize().width);
    addChild(shelf, kBannerZOrder);
  }
  kiln::Sprite* normal = kiln::Sprite::create("list.png");
  kiln::Sprite* pressed = kiln::Sprite::create("list.png");
  kiln::MenuItem* home = kiln::MenuItem::create(normal, pressed, [this](kiln::MenuItem*) {
    homeMenuClick();  // through the virtual slot: a scene's override governs the button too
  });
  if (kiln::Menu* menu = home ? kiln::Menu::createWithItem(home) : nullptr) {
    kiln::Size size = home->getContentSize();
    // Keeps the button a fixed margin from the top left corner whatever its size: a 100 x 80
    // button in a window 768 high puts the menu at (70, 716).
    menu->setPosition(size.width / 2 + kHomeMarginX,
                      window.height - size.height / 2 - kHomeMarginTop);
    addChild(menu, kHomeMenuZOrder);
  }
}

void GameBaseLayer::fillPalette() {
  kiln::Value list = kiln::readDataPlist(kPaletteList);
  for (const kiln::Value& element : list.asVector()) {
    const int tag = element["tag"].asInt();
    const std::string normal = element["image-n"].asString();
    const std::string angry = element["image-a"].asString();
    // The fifth frame is also the first one of the breathing loop, so the pot starts without a
    // jump. An entry whose frame is missing is skipped.
    MQColorSprite* pot = MQColorSprite::CreateSpriteWithFrameName(normal + "5.png", tag);
    if (!pot) continue;
    kiln::Size size = pot->getContentSize();
    // The pot stands half its size below and left of the listed point; addNewColorSprite adds the
    // half size again. Listed at (300, 200) with size 100 x 120, the pot stands at (250, 140) and
    // its flying copy starts from (300, 200) of the container.
    pot->setPosition(static_cast<float>(element["x"].asInt()) - size.width / 2,
                     static_cast<float>(element["y"].asInt()) - size.height / 2);
    pot->setImagesName(normal, normal, angry);
    // currentPot finds the pot by this node tag, and scrollViewClick reads the picked colour from
    // it.
    pot->setTag(tag);
    // Must follow setImagesName, because the loop builds its frame names from the prefix stored
    // there.
    pot->breathAction();
    palette_->addChild(pot, kPotZOrder);
    pot->retain();
    pots_.push_back(pot);
  }
}

// ---- stage entry and exit

void GameBaseLayer::onEnter() {
  Layer::onEnter();
  startKeyLock();
  setKeypadEnabled(true);
}

void GameBaseLayer::onExit() {
  // Uses the same key as startKeyLock; the next onEnter starts the timer afresh.
  unschedule(kKeyLockTimer);
  Layer::onExit();
}

void GameBaseLayer::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, kTouchPriority, false, this);
}

// ---- palette delegate

void GameBaseLayer::scrollViewDidScroll(PaletteScrollView* view) {
  if (!view) return;
  // Holds the offset between the two ends: 40 becomes 0 and -600 becomes -589. A corrected value
  // passes both tests, so a scroll report caused by the correction changes nothing more.
  if (view->getContentOffset().x > 0) view->setContentOffset({0, 0}, false);
  if (view->getContentOffset().x < kPaletteMinOffsetX) {
    view->setContentOffset({kPaletteMinOffsetX, 0}, false);
  }
}

void GameBaseLayer::scrollViewDidZoom(PaletteScrollView* view) {}

void GameBaseLayer::scrollViewClick(PaletteScrollView* view, kiln::Vec2 point) {
  // Set before the lock and the hit test, so even a click that misses every pot opens the picture
  // for touches and keeps the hand away for the rest of the visit.
  paletteTouched_ = true;
  if (getChildByTag(kHandTag)) removeChildByTag(kHandTag);
  if (busy_) return;
  MQColorSprite* picked = nullptr;
  for (MQColorSprite* pot : pots_) {
    // The box is in the coordinates of the pot's parent, so point must be too. Where boxes
    // overlap, the pot listed first wins.
    if (pot->boundingBox().containsPoint(point)) {
      picked = pot;
      break;
    }
  }
  if (!picked) return;
  // A new pick makes the next review character a first one again: full size, and speaking twice.
  firstDrop_ = true;
  kiln::AudioEngine::instance().playEffect("pubangel.mp3");
  busy_ = true;
  currentColorTag_ = picked->getTag();
  CornerServices::colourPicked(currentColorTag_);
  // All pots go back to breathing first, which calms the one picked before; breathAction stops
  // every action of a pot, so after angryAction it would undo the new pick's animation.
  for (MQColorSprite* pot : pots_) pot->breathAction();
  picked->angryAction();
  picked->showWord();
}

void GameBaseLayer::dragScrollViewSprite(kiln::Vec2 point) {}

void GameBaseLayer::scrollViewStopped(PaletteScrollView* view) {}

// ---- hooks for scenes

void GameBaseLayer::homeMenuClick() {
  kiln::Engine::instance().replaceScene(ColorChooseGameLayer::sceneWithFlag(true));
  kiln::AudioEngine& audio = kiln::AudioEngine::instance();
  // The effects are stopped before the home sound starts; the other way round would cut that sound
  // off.
  audio.stopAllEffects();
  audio.playEffect("pubhome.mp3");
  audio.stopBackgroundMusic(false);
}

bool GameBaseLayer::isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) {
  return false;
}

// ---- touch

bool GameBaseLayer::touchBegan(kiln::Touch* touch) {
  const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
  // The touch is claimed in every case, but it paints only after a palette click, at y 130 or
  // higher, and with the lock open.
  if (!paletteTouched_ || point.y < kPictureBottom || busy_) return true;
  busy_ = true;
  const kiln::Color3 tint = ColorCatalogue::tintOf(currentColorTag_);
  kiln::log("case:%d,r:%d,g:%d,b:%d", currentColorTag_, tint.r, tint.g, tint.b);
  currentTint_ = tint;
  // The result is not used: a touch the scene refuses holds the lock until the next tick just like
  // one that paints.
  isShouldRemove(point, tint, currentColorTag_);
  return true;
}

void GameBaseLayer::touchMoved(kiln::Touch* touch) {}

void GameBaseLayer::touchEnded(kiln::Touch* touch) {}

// ---- colouring: the paint flight

MQColorSprite* GameBaseLayer::currentPot() const {
  if (!palette_) return nullptr;
  // Gives null both when no child has the tag and when the child found is not a pot.
  return dynamic_cast<MQColorSprite*>(palette_->getContainer()->getChildByTag(currentColorTag_));
}

void GameBaseLayer::addNewColorSprite(kiln::Vec2 point) {
  MQColorSprite* pot = currentPot();
  if (!pot) return;
  // The pot lives in the scrolled container, so its position is turned into world coordinates to
  // make the copy start where the pot is seen now. They then serve as layer coordinates, which
  // agree while the layer stands at the origin.
  const kiln::Vec2 screen = palette_->getContainer()->convertToWorldSpace(pot->getPosition());
  MQColorSprite* copy =
      MQColorSprite::CreateSpriteWithFrameName(pot->jumpPrefix() + "5.png", pot->getTag());
  if (!copy) return;
  kiln::Size size = copy->getContentSize();
  copy->setPosition(screen.x + size.width / 2, screen.y + size.height / 2);
  copy->setImagesName(pot->jumpPrefix(), pot->jumpPrefix(), pot->angryPrefix());
  addChild(copy, kPotZOrder);

  // Speed is constant, so time grows with distance: 650 units take 0.5 s, and the word follows at
  // 0.8 s, after the 0.3 s shrink. Scenes read this value through flightTime() to time their
  // paint.
  flightTime_ = copy->getPosition().distance(point) / kFlightSpeed;
  copy->runAction(kiln::Sequence::create(
      {kiln::JumpTo::create(flightTime_, point, kJumpHeight, 1),
       kiln::ScaleTo::create(kShrinkSeconds, 0),
       kiln::CallFunc::create([this] { playWordSound(); }),
       kiln::CallFuncN::create([this](kiln::Node* node) { removeSprite(node); })}));
  // The sequence reads this only when the copy has landed, so setting it after runAction is early
  // enough. There is one slot, which belongs to the latest flight.
  wordSoundTag_ = currentColorTag_;
}

void GameBaseLayer::playWordSound() {
  if (ColorCatalogue::contains(wordSoundTag_)) {
    kiln::AudioEngine::instance().playEffect(ColorCatalogue::wordSoundOf(wordSoundTag_));
  }
  wordSoundTag_ = 0;
}

void GameBaseLayer::removeSprite(kiln::Node* sprite) {
  // The cleanup also stops the node's running actions, which ends a walker's endless frame loop.
  if (sprite) sprite->removeFromParentAndCleanup(true);
}

// ---- frame animations

void GameBaseLayer::all_Action(const std::string& prefix, int count, kiln::Node* node,
                               float delay) {
  FrameAnimations::play(prefix, count, node, true, false, delay, FrameAnimations::NameForm::Plain);
}

void GameBaseLayer::init_Action(const std::string& prefix, int count, kiln::Node* node,
                                bool forever, int reverse, float delay) {
  FrameAnimations::play(prefix, count, node, forever, reverse != 0, delay,
                        FrameAnimations::NameForm::FourDigit);
}

// ---- the review drop

bool GameBaseLayer::touchPlayAllLayer(kiln::Touch* touch) {
  const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
  // Both edges count, so y = 200 and y = 700 send a character. The lock is taken before
  // addTouchSprite, and stays taken until the tick even if that sends nothing.
  if (point.y >= kDropBottom && point.y <= kDropTop && !busy_) {
    busy_ = true;
    addTouchSprite(point);
  }
  return true;
}

void GameBaseLayer::addTouchSprite(kiln::Vec2 point) {
  // The list comes with the review unit; without it there is nothing to send.
  if (!kiln::FileSystem::instance().exists(kReviewList)) return;
  const kiln::Value list = kiln::readDataPlist(kReviewList);
  // Entries are keyed by the colour tag written as a decimal number; a colour without an entry
  // sends no character.
  const kiln::Value* entry = list.find(kiln::format("%d", currentColorTag_));
  if (!entry) return;
  const int frames = (*entry)["num"].asInt();
  const std::string prefix = (*entry)["image-n"].asString();

  MQColorSprite* pot = currentPot();
  if (!pot) return;
  const kiln::Vec2 screen = palette_->getContainer()->convertToWorldSpace(pot->getPosition());
  const int tag = currentColorTag_;
  MQFWNewSprite* walker = MQFWNewSprite::CreateSpriteWithFrameName(prefix + "1.png", tag, point);
  if (!walker) return;
  kiln::Size size = walker->getContentSize();
  // Casting to int drops the fraction, so the walk starts on whole units: 310.7 becomes 310.
  walker->setPosition(static_cast<float>(static_cast<int>(screen.x + size.width / 2)),
                      static_cast<float>(static_cast<int>(screen.y + size.height / 2)));
  addChild(walker, firstDrop_ ? kFirstDropZOrder : kDropZOrder);

  const std::string word = kiln::format("%d", tag);
  // Makes a new action at each call. The bare walker pointer holds because the action runs on the
  // walker itself and removal is the last step.
  auto speak = [walker, word] {
    return kiln::CallFunc::create([walker, word] { walker->showWord(word); });
  };
  // A walk of 750 units takes 0.5 s.
  const float walkSeconds = walker->getPosition().distance(point) / kWalkSpeed;
  // The parade has no end: its picture is the stage when the visit's first character arrives.
  std::vector<kiln::FiniteTimeAction*> steps{kiln::MoveTo::create(walkSeconds, point),
                                             kiln::CallFunc::create([this, walker, word] {
                                               walker->showWord(word);
                                               keepFinishedPicture();
                                             })};
  // The first character after a pick grows to full size and says its word a second time, 0.2 s
  // after the first; later ones shrink to 0.6 and speak only on arrival.
  if (firstDrop_) {
    steps.push_back(kiln::ScaleTo::create(kDropScaleSeconds, kFirstDropScale));
    steps.push_back(speak());
  } else {
    steps.push_back(kiln::ScaleTo::create(kDropScaleSeconds, kDropScale));
  }
  steps.push_back(kiln::MoveTo::create(kWanderSeconds, wanderTarget(tag, point)));
  steps.push_back(kiln::FadeOut::create(kDropFadeSeconds));
  steps.push_back(kiln::CallFuncN::create([this](kiln::Node* node) { removeSprite(node); }));
  walker->runAction(kiln::Sequence::create(steps));
  // Cleared only now, because the z-order and the steps above depend on it.
  firstDrop_ = false;

  // Runs beside the sequence, so the legs keep moving through the walk, the wander and the fade.
  all_Action(prefix, frames, walker, kWalkFrameDelay);
}

// ---- key lock

void GameBaseLayer::startKeyLock() {
  // The ticks don't start with the lock, so it lasts at most about one interval and often less: a
  // pick made 0.9 s after a tick is released 0.1 s later.
  schedule(
      kKeyLockTimer, [this](float elapsed) { scheduleKeyLock(elapsed); }, kKeyLockInterval);
}

void GameBaseLayer::scheduleKeyLock(float seconds) {
  execkeybordLock();
}

void GameBaseLayer::execkeybordLock() {
  busy_ = false;
}

// ---- intro steps

void GameBaseLayer::addHand() {
  // A child who has already clicked the palette needs no hint.
  if (paletteTouched_) return;
  kiln::Sprite* hand = kiln::Sprite::create("hand.png");
  if (!hand) return;
  hand->setPosition(kHandPosition);
  hand->setScale(kHandScale);
  hand->setRotation(kHandRotation);
  // scrollViewClick removes the hand through this tag.
  addChild(hand, kHandZOrder, kHandTag);
  hand->runAction(kiln::RepeatForever::create(
      kiln::Sequence::create({kiln::ScaleTo::create(kHandPulseSeconds, kHandPulseScale),
                              kiln::ScaleTo::create(kHandPulseSeconds, kHandScale)})));
}

void GameBaseLayer::scrollViewBack() {
  if (palette_) palette_->setContentOffsetInDuration({0, 0}, kPaletteSlideSeconds);
}

// ---- the finale's hooks

void GameBaseLayer::keepFinishedPicture() {
  // Each arriving review character calls this as well as the scene's finale; the flag lets just
  // the first call through until init resets it.
  if (pictureKept_) return;
  pictureKept_ = true;
  // className() is virtual, so a scene that overrides it is reported under its own name.
  CornerServices::pictureFinished(className());
}

void GameBaseLayer::NextbuttonBlike() {
  // There is no flag here as in keepFinishedPicture: each call is reported, so a scene should call
  // it once per finale.
  CornerServices::finaleReached(className());
}

// ---- destruction

GameBaseLayer::~GameBaseLayer() {
  // The palette is a child and outlives this body, as the base destructor runs later; without this
  // it would keep a pointer to a layer that is already gone.
  if (palette_) palette_->setDelegate(nullptr);
  for (MQColorSprite* pot : pots_) pot->release();
  pots_.clear();
  kiln::TextureCache::instance().removeUnusedTextures();
}
