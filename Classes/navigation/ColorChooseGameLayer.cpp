/*
 * Runs an endless ring of eleven unit buttons. init places them from kUnits, turned so that the
 * saved unit stands in the centre. A drag moves the buttons through changeSprite; finishTouch then
 * treats the touch as a tap or sends the ring gliding on, and moveTouchTrue settles it and shows
 * the new title. touching_ admits one finger at a time, while busy_ shuts touches out during a
 * glide and once a unit is chosen. The choice reaches the next chooser through the process-wide
 * savedUnit.
 */
#include "navigation/ColorChooseGameLayer.h"

#include <algorithm>
#include <cmath>

#include "action/Actions.h"
#include "app/SKLoading.h"
#include "app/SceneFactory.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "bridge/MQUmeng.h"
#include "bridge/MQUserSingleton.h"
#include "input/TouchDispatcher.h"
#include "render/TextureCache.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "ui/MenuItem.h"

namespace {

// ---- data tables

struct Unit {
  const char* baseName;
  float defaultX;
  int scene;
};

// defaultX is a unit's place when row 0 is centred. The rows run rightwards from 640 and wrap
// after 2840 to -1560, so row 10 ends at 200, just left of row 0. The row number also yields the
// button tag, the title tag and the saved index, so reordering rows shifts all three.
constexpr Unit kUnits[] = {
    {"u17button1", 640, _DrawcloudLayer},         {"u17button2", 1080, _ButterflyLayer},
    {"u17button3", 1520, _HairstyleLayer},        {"u17button4", 1960, _DinosaurLayer},
    {"u17button5", 2400, _PlayAllLayer},          {"u17buttonx11", 2840, _ColorEggLayer},
    {"u17buttonx12", -1560, _ChristmasTreeLayer}, {"u17buttonx7", -1120, _WuffleLayer},
    {"u17buttonx8", -680, _DrinksLayer},          {"u17buttonx9", -240, _LollipopLayer},
    {"u17buttonx10", 200, _FlowersLayer},
};
// Must match the number of rows in kUnits, as the ring's length, the wrapping and the loops depend
// on it.
constexpr int kUnitCount = 11;
constexpr float kSlot = 440;
constexpr float kGlideSpeed = 880;
// Titles take tags 21 to 31 and buttons 1 to 11 on the same layer, so the two ranges must not
// meet. The disc's tag 1 is looked up on its button, not on the layer.
constexpr int kTitleTagBase = 21;
constexpr int kDiscTag = 1;
constexpr const char* kAtlas = "chooselayerpics.plist";
constexpr const char* kMusic = "u16backmusic.ogg";

// The ring: 11 slots 440 points apart from kFirstSlot, the centre slot at kCentre.
constexpr float kFirstSlot = -1560;
constexpr float kCentre = 640;
constexpr float kRing = kUnitCount * kSlot;
// A tap moved the ring by less than this (points).
constexpr float kTapSlack = 5;

int savedUnit = 0;

// The slot a ring position rests on: the nearest one, wrapped round the ring however far
// the position went past either end.
float restingSlot(float x) {
  // A button carried from 2840 to 3280 has offset 4840, which fmod turns into 0, so it reappears
  // at -1560. One at -2000 has offset -440, raised to 4400, which is slot 10 at 2840. The modulo
  // after rounding is for the last half slot: 4700 rounds to slot 11 and becomes 0.
  float offset = std::fmod(x - kFirstSlot, kRing);
  if (offset < 0) offset += kRing;
  int slot = static_cast<int>(std::lround(offset / kSlot)) % kUnitCount;
  return kFirstSlot + static_cast<float>(slot) * kSlot;
}

std::uint8_t toByte(float value) {
  // Clamped before narrowing, because a value outside 0 to 255 would wrap round in the byte.
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

}  // namespace

int ColorChooseGameLayer::savedIndex() {
  return savedUnit;
}
void ColorChooseGameLayer::setSavedIndex(int index) {
  savedUnit = index;
}

// ---- creation

kiln::Scene* ColorChooseGameLayer::sceneWithFlag(bool flag) {
  (void)flag;  // recorded by the callers' contract; nothing reads it
  kiln::Scene* scene = kiln::Scene::create();
  if (ColorChooseGameLayer* layer = create()) scene->addChild(layer);
  return scene;
}

ColorChooseGameLayer* ColorChooseGameLayer::create() {
  return kiln::createAutoreleased<ColorChooseGameLayer>();
}

bool ColorChooseGameLayer::init() {
  if (!Layer::init()) return false;
  kiln::Size size = kiln::Engine::instance().visibleSize();
  const float h = size.height;
  atlas_.hold(kAtlas);

  if (kiln::Sprite* background = kiln::Sprite::create("u16bg2.png")) {
    background->setPosition(size.width / 2, h / 2);
    background->setScale(size.width / background->getContentSize().width,
                         h / background->getContentSize().height);
    addChild(background);
  }
  kiln::MenuItem* back = MQUserSingleton::createMQMenuItemImage(
      "back.png", "back.png", {0.5f, 0.5f}, 0.9f, 0.9f, this,
      [this](kiln::MenuItem*) { homeMenuClick(); }, 1002, kiln::kNoTag);
  if (back) {
    back->setAnchorPoint({0.5f, 0.5f});
    back->setPosition(80, 698);
  }

  int s = savedUnit < 1 ? 0 : savedUnit;
  float x[kUnitCount];
  for (int i = 0; i < kUnitCount; ++i) {
    kiln::log("pos %d %d", i + s, static_cast<int>(kUnits[i].defaultX));
    // Turns the ring by s places. With s = 3, unit 3 gets 640, unit 4 gets 1080 and unit 0 gets
    // row 8's -680, three slots left of the centre.
    x[(i + s) % kUnitCount] = kUnits[i].defaultX;
  }
  for (int i = 0; i < kUnitCount; ++i) {
    bool centred = i == s;
    kiln::Sprite* unit =
        kiln::Sprite::createWithFrameName(std::string(kUnits[i].baseName) + ".png");
    // Without its picture a unit gets no disc or title either; button() then returns null for it,
    // which the callers check.
    if (!unit) continue;
    unit->setPosition(x[i], h / 2);
    unit->setScale(centred ? 1.0f : 0.5f);
    addChild(unit, 2, i + 1);

    if (kiln::Sprite* disc = kiln::Sprite::create("u17buttonGarry.png")) {
      kiln::Size us = unit->getContentSize();
      disc->setPosition(us.width / 2, us.height / 2);
      disc->setOpacity(centred ? 0 : 255);
      unit->addChild(disc, 1, kDiscTag);
    }
    if (kiln::Sprite* name =
            kiln::Sprite::createWithFrameName(std::string(kUnits[i].baseName) + "_cn.png")) {
      name->setPosition(640, centred ? h / 2 - 300 : h / 2 - 600);
      name->setOpacity(centred ? 255 : 0);
      addChild(name, 2, i + kTitleTagBase);
    }
  }
  currentTitleTag_ = s + kTitleTagBase;
  setTouchEnabled(true);
  return true;
}

// ---- stage entry and exit

void ColorChooseGameLayer::onEnter() {
  Layer::onEnter();
  kiln::TextureCache::instance().removeUnusedTextures();
  kiln::AudioEngine::instance().playBackgroundMusic(kMusic, true);
  setKeypadEnabled(true);
}

void ColorChooseGameLayer::onExit() {
  // selectedIndex_ stays 0 until a tap chooses a unit. Whatever setSavedIndex stored while this
  // chooser was on stage is overwritten here.
  savedUnit = selectedIndex_;
  // A unit may start its own tune while it is built, before the chooser leaves the stage:
  // only the chooser's own tune is stopped, so that tune is not cut off.
  auto& audio = kiln::AudioEngine::instance();
  if (audio.currentBackgroundMusic() == kMusic) audio.stopBackgroundMusic();
  Layer::onExit();
}

void ColorChooseGameLayer::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, -10, true, this);
}

// ---- touch

bool ColorChooseGameLayer::touchBegan(kiln::Touch* touch) {
  if (busy_ || touching_) return false;
  touching_ = true;
  titleHidden_ = false;
  // Button 0 stands for the whole ring: a drag step moves the buttons by the same dx, so its
  // travel is the distance finishTouch measures.
  if (kiln::Sprite* first = button(0)) dragStartX_ = first->getPositionX();
  return true;
}

void ColorChooseGameLayer::touchMoved(kiln::Touch* touch) {
  changeSprite(touch->getLocation().x - touch->getPreviousLocation().x);
}

void ColorChooseGameLayer::touchEnded(kiln::Touch* touch) {
  finishTouch(touch, true);
}

void ColorChooseGameLayer::touchCancelled(kiln::Touch* touch) {
  finishTouch(touch, false);
}

// ---- the chooser's own steps

void ColorChooseGameLayer::changeSprite(float dx) {
  const float h = kiln::Engine::instance().visibleSize().height;
  if (kiln::Node* shown = getChildByTag(currentTitleTag_)) {
    shown->setPosition(640, h / 2 - 600);
    shown->setOpacity(0);
    titleHidden_ = true;
  }
  for (int i = 0; i < kUnitCount; ++i) {
    kiln::Sprite* unit = button(i);
    if (!unit) continue;
    float x = unit->getPositionX() + dx;
    unit->setPosition(x, h / 2);
    kiln::Node* disc = unit->getChildByTag(kDiscTag);
    // Size and cover follow the distance from the centre: at 200 the scale is 0.5 and the disc
    // 255, at 420 they are 0.75 and 127, near 640 they approach 1.0 and 0. The right side mirrors
    // this up to 1080. Buttons beyond these bounds keep their last values until restOnSlots sets
    // them.
    if (x > 200 && x < 640) {
      unit->setScale(x * 5 / 4400 + 0.2727f);
      if (disc) disc->setOpacity(toByte(x * (-51) / 88 + 370.909f));
    } else if (x > 640 && x < 1080) {
      unit->setScale(x * (-5) / 4400 + 1.7272f);
      if (disc) disc->setOpacity(toByte(x * 51 / 88 - 370.909f));
    }
  }
}

void ColorChooseGameLayer::finishTouch(kiln::Touch* touch, bool mayTap) {
  touching_ = false;
  kiln::Sprite* first = button(0);
  if (!first) return;
  float d = first->getPositionX() - dragStartX_;
  float q = d / kSlot;
  float n = std::trunc(q);
  // e is the signed rest of the way to the next slot in the drag's direction. A drag of 100 gives
  // q = 0.227, n = 0 and e = 340, so the ring ends 440 from its start; -100 gives -340, and 500
  // gives 380, ending at 880.
  float e = 0;
  if (d > 0)
    e = (1 - (q - n)) * kSlot;
  else if (d < 0)
    e = (n - q - 1) * kSlot;

  // e is 0 only when the ring did not move, so a cancelled touch without movement comes here too
  // and leaves before the tap test.
  if (e == 0 || (mayTap && std::fabs(d) < kTapSlack)) {
    // A tap: the finger's wobble is undone, so the ring rests on its slots again.
    restOnSlots();
    if (titleHidden_) {
      if (kiln::Node* shown = getChildByTag(currentTitleTag_)) {
        // A fade-in from the last glide may still be running and would go on changing the opacity
        // set here.
        shown->stopAllActions();
        shown->setPosition(640, kiln::Engine::instance().visibleSize().height / 2 - 300);
        shown->setOpacity(255);
      }
    }
    if (!mayTap) return;
    kiln::Vec2 p = convertToNodeSpace(touch->getLocation());
    for (int i = 0; i < kUnitCount; ++i) {
      kiln::Sprite* unit = button(i);
      if (!unit || !unit->boundingBox().containsPoint(p)) continue;
      // Only the centred unit opens; a tap on a side button ends here without effect.
      if (i + kTitleTagBase != currentTitleTag_) return;
      // Not cleared again on this path, so no second touch can choose another unit while the scene
      // changes.
      busy_ = true;
      kiln::AudioEngine::instance().stopAllEffects();
      unit->setColor({166, 166, 166});
      selectedIndex_ = i;
      toLoadingGame();
      return;
    }
    return;
  }

  // The speed is constant, so the time follows the distance: 340 points take about 0.39 s, a full
  // slot 0.5 s.
  float t = std::fabs(e) / kGlideSpeed;
  for (int i = 0; i < kUnitCount; ++i) {
    kiln::Sprite* unit = button(i);
    if (!unit) continue;
    float x = unit->getPositionX();
    unit->runAction(kiln::MoveBy::create(t, {e, 0}));
    bool left = x > 200 && x<640, right = x> 640 && x < 1080;
    kiln::Node* disc = unit->getChildByTag(kDiscTag);
    // Only the two buttons beside the centre change size. The one heading for 640 grows and loses
    // its cover, the one leaving shrinks and is covered, both in the same time as the move.
    if ((d > 0 && left) || (d < 0 && right)) {
      unit->runAction(kiln::ScaleTo::create(t, 1.0f));
      if (disc) disc->runAction(kiln::FadeTo::create(t, 0));
    } else if ((d > 0 && right) || (d < 0 && left)) {
      unit->runAction(kiln::ScaleTo::create(t, 0.5f));
      if (disc) disc->runAction(kiln::FadeTo::create(t, 255));
    }
  }
  busy_ = true;
  runAction(kiln::Sequence::create(
      {kiln::DelayTime::create(t), kiln::CallFunc::create([this] { moveTouchTrue(); })}));
}

void ColorChooseGameLayer::moveTouchTrue() {
  busy_ = false;
  const float h = kiln::Engine::instance().visibleSize().height;
  restOnSlots();
  for (int i = 0; i < kUnitCount; ++i) {
    kiln::Sprite* unit = button(i);
    // The exact float comparison works because restOnSlots has just placed the buttons on
    // whole-number slots, the sixth of which is 640.
    if (!unit || unit->getPositionX() != kCentre) continue;
    currentTitleTag_ = i + kTitleTagBase;
    if (kiln::Node* name = title(i)) {
      name->runAction(kiln::Sequence::create(
          {kiln::Place::create({640, h / 2 - 300}), kiln::FadeIn::create(0.5f)}));
    }
    break;
  }
}

void ColorChooseGameLayer::restOnSlots() {
  const float h = kiln::Engine::instance().visibleSize().height;
  for (int i = 0; i < kUnitCount; ++i) {
    kiln::Sprite* unit = button(i);
    if (!unit) continue;
    // A glide's last step may still be due this frame: it must not carry the button off again.
    unit->stopAllActions();
    float x = restingSlot(unit->getPositionX());
    bool centred = x == kCentre;
    unit->setPosition(x, h / 2);
    unit->setScale(centred ? 1.0f : 0.5f);
    if (kiln::Node* disc = unit->getChildByTag(kDiscTag)) {
      // The disc runs its own fade, which stopping the button's actions does not end.
      disc->stopAllActions();
      disc->setOpacity(centred ? 0 : 255);
    }
  }
}

void ColorChooseGameLayer::toLoadingGame() {
  kiln::AudioEngine::instance().playEffect("colorchoose_click.mp3");
  // Keeps the table lookup below within the rows of kUnits.
  if (selectedIndex_ < 0 || selectedIndex_ >= kUnitCount) return;
  SKLoading::changeToNewScene(kUnits[selectedIndex_].scene);
}

void ColorChooseGameLayer::homeMenuClick() {
  kiln::AudioEngine::instance().playEffect("pubclick.mp3");
  kiln::AudioEngine::instance().playEffect("publoading.mp3");
  kiln::Engine::instance().replaceScene(GameScenes::mainMenu(true));
}

kiln::Sprite* ColorChooseGameLayer::button(int index) const {
  return dynamic_cast<kiln::Sprite*>(getChildByTag(index + 1));
}

kiln::Node* ColorChooseGameLayer::title(int index) const {
  return getChildByTag(index + kTitleTagBase);
}

// ---- destruction

ColorChooseGameLayer::~ColorChooseGameLayer() {
  atlas_.release();
}
