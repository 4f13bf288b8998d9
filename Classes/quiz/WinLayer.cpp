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

constexpr int kContentZ = 600;
constexpr std::uint8_t kDimOpacity = 180;
constexpr float kHaloTurnSeconds = 6.0f;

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

void WinLayer::createTheLayer(int stars) {
  stars_ = stars;
  if (kiln::ColorLayer* dim = kiln::ColorLayer::create({0, 0, 0, kDimOpacity})) addChild(dim, 0);

  auto place = [this](const char* file, float x, float y, int tag) {
    kiln::Sprite* sprite = kiln::Sprite::create(file);
    if (!sprite) return sprite;
    sprite->setPosition(x, y);
    addChild(sprite, kContentZ, tag);
    return sprite;
  };
  if (kiln::Sprite* halo = place(kHalo, 640, 384, kHaloTag)) {
    halo->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(kHaloTurnSeconds, 360)));
  }
  if (stars < 0) return;
  place(kFinish, 640, 384, kFinishTag);
  if (stars == 0) {
    place(kTryFace, 640, 600, kFaceTag);
    place(kTryWords, 645, 235, kTryAgainTag);
  } else if (stars >= 3) {
    place(kHappyFace, 636, 506, kFaceTag);
  }

  kiln::MenuItem* item =
      kiln::MenuItem::create(kiln::Sprite::create(kContinue), kiln::Sprite::create(kContinue),
                             [this](kiln::MenuItem* pressed) { menuItemTheSelected(pressed); });
  if (!item) return;
  item->setTag(kContinueTag);
  kiln::Menu* menu = kiln::Menu::createWithItem(item);
  menu->setPosition(500, 120);
  addChild(menu, kContentZ, kMenuTag);
}

// ---- stage entry

void WinLayer::onEnter() {
  Layer::onEnter();
  kiln::AudioEngine::instance().playEffect(kWinSound);
}

// ---- touch

void WinLayer::menuItemTheSelected(kiln::MenuItem* item) {
  if (target_ && callback_) (target_->*callback_)(item->getTag());
}

// ---- destruction

WinLayer::~WinLayer() {
  MQUmeng::endLogPageView("WinLayer");
}
