/*
 * Builds the closing overlay and reports its button to whoever opened it. The order is
 * createTheWinLayer(), which stores target and call-back through init(), then createTheLayer()
 * with the star count, then adding the layer to a parent, at which point onEnter() plays the
 * sound. A press runs through menuItemTheSelected() to the target.
 */
#include "quiz/WinLayer.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "bridge/MQUmeng.h"
#include "sprite/Sprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

// ---- data tables

constexpr const char* kHalo = "winGame/guang.png";
constexpr const char* kFinish = "winGame/finish.png";
constexpr const char* kTryFace = "winGame/lian1.png";
constexpr const char* kTryWords = "winGame/nuli.png";
constexpr const char* kHappyFace = "winGame/lian2.png";
constexpr const char* kContinue = "winGame/jixujixing.png";
constexpr const char* kWinSound = "winGame/winVoid.mp3";

constexpr int kDimZ = 0;
constexpr int kContentZ = 600;
constexpr std::uint8_t kDimOpacity = 180;
constexpr float kHaloTurnSeconds = 6.0f;  // a full turn, over and over
constexpr float kFullTurnDegrees = 360;

// Where the pictures stand, in design points; the smiling face comes with three stars or more.
constexpr kiln::Vec2 kHaloPoint = {640, 384};
constexpr kiln::Vec2 kFinishPoint = {640, 384};
constexpr kiln::Vec2 kTryFacePoint = {640, 600};
constexpr kiln::Vec2 kTryWordsPoint = {645, 235};
constexpr kiln::Vec2 kHappyFacePoint = {636, 506};
constexpr int kHappyStars = 3;
constexpr kiln::Vec2 kMenuPoint = {500, 120};

}  // namespace

// ---- creation

WinLayer* WinLayer::createTheWinLayer(kiln::Object* target, Callback callback) {
  return kiln::createAutoreleased<WinLayer>(target, callback);
}

bool WinLayer::init(kiln::Object* target, Callback callback) {
  if (!Layer::init()) return false;
  target_ = target;
  callback_ = callback;
  MQUmeng::beginLogPageView("WinLayer");
  return true;
}

// The count picks the pictures: 0 adds the trying face and its words to the finish picture, 1 or 2
// add nothing to it, and 3 or more add the smiling face.
void WinLayer::createTheLayer(int stars) {
  stars_ = stars;
  if (kiln::ColorLayer* dim = kiln::ColorLayer::create({0, 0, 0, kDimOpacity}))
    addChild(dim, kDimZ);

  // Returns null when the picture cannot be made, so the halo's turning is started only on a
  // sprite that exists.
  auto place = [this](const char* file, kiln::Vec2 point, int tag) {
    kiln::Sprite* sprite = kiln::Sprite::create(file);
    if (!sprite) return sprite;
    sprite->setPosition(point);
    addChild(sprite, kContentZ, tag);
    return sprite;
  };
  if (kiln::Sprite* halo = place(kHalo, kHaloPoint, kHaloTag)) {
    halo->runAction(
        kiln::RepeatForever::create(kiln::RotateBy::create(kHaloTurnSeconds, kFullTurnDegrees)));
  }
  // A negative count ends with the dimmed screen and the halo: there is no button, so the target
  // is never called.
  if (stars < 0) return;
  place(kFinish, kFinishPoint, kFinishTag);
  if (stars == 0) {
    place(kTryFace, kTryFacePoint, kFaceTag);
    place(kTryWords, kTryWordsPoint, kTryAgainTag);
  } else if (stars >= kHappyStars) {
    place(kHappyFace, kHappyFacePoint, kFaceTag);
  }

  // Both states use the same picture, but each needs a sprite of its own.
  kiln::MenuItem* item =
      kiln::MenuItem::create(kiln::Sprite::create(kContinue), kiln::Sprite::create(kContinue),
                             [this](kiln::MenuItem* pressed) { menuItemTheSelected(pressed); });
  if (!item) return;
  // This number is what the target's call-back receives.
  item->setTag(kContinueTag);
  kiln::Menu* menu = kiln::Menu::createWithItem(item);
  menu->setPosition(kMenuPoint);
  addChild(menu, kContentZ, kMenuTag);
}

// ---- stage entry

void WinLayer::onEnter() {
  Layer::onEnter();
  kiln::AudioEngine::instance().playEffect(kWinSound);
}

// ---- touch

void WinLayer::menuItemTheSelected(kiln::MenuItem* item) {
  // A layer made without a target or a call-back ignores the press.
  if (target_ && callback_) (target_->*callback_)(item->getTag());
}

// ---- destruction

WinLayer::~WinLayer() {
  // Closes the page view opened in init(), so the logged time spans the layer's life and not just
  // its time on screen.
  MQUmeng::endLogPageView("WinLayer");
}
