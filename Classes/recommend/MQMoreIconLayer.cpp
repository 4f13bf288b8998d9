#include "recommend/MQMoreIconLayer.h"

#include <vector>

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "bridge/JNItools.h"
#include "recommend/MQHttpSingleton.h"
#include "render/TextureCache.h"
#include "runner/Engine.h"
#include "sprite/Sprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

// ---- data tables

const kiln::Vec2 kBoardAnchor{0.52f, 0.67f};
constexpr float kBoardScale = 0.5f;
constexpr float kUpDrop = 400;             // times the drop factor, above the window's top
constexpr float kDownDrop = 60;            // times the drop factor, above the window's top
const kiln::Vec2 kIconPosition{120, 130};  // in the board's coordinates
constexpr kiln::Color3 kPressedTint{166, 166, 166};
constexpr float kSwingDegrees = 12;
constexpr float kSwingSeconds = 2;

}  // namespace

// ---- creation

MQMoreIconLayer* MQMoreIconLayer::createTheMoreIcon() {
  return kiln::createAutoreleased<MQMoreIconLayer>();
}

bool MQMoreIconLayer::init() {
  if (!Layer::init()) return false;
  boardX_ = 100;
  windowSize_ = kiln::Engine::instance().visibleSize();
  dropFactor_ = 0.5f;

  board_ = kiln::Sprite::create(kBoardPicture);
  if (!board_) return false;
  board_->setAnchorPoint(kBoardAnchor);
  board_->setPosition(upPosition());
  board_->setScale(kBoardScale);
  addChild(board_, 1, kBoardTag);

  kiln::Sprite* normal = kiln::Sprite::create(kDefaultIcon);
  kiln::Sprite* pressed = kiln::Sprite::create(kDefaultIcon);
  if (!normal || !pressed) return false;
  pressed->setColor(kPressedTint);
  iconButton_ = kiln::MenuItem::create(normal, pressed,
                                       [this](kiln::MenuItem* item) { menuItemSelected(item); });
  if (!iconButton_) return false;
  kiln::Size size = iconButton_->getContentSize();
  for (kiln::Sprite* picture : {normal, pressed}) {
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(size.width / 2, size.height / 2);
  }
  iconButton_->setTag(kIconTag);
  iconButton_->setPosition(kIconPosition);
  kiln::Menu* menu = kiln::Menu::createWithItem(iconButton_);
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  board_->addChild(menu, 1, kMenuTag);

  changeTheIconImage();
  actionTheBoardDown();
  actionTheBoardUp();
  return true;
}

kiln::Vec2 MQMoreIconLayer::upPosition() const {
  return {boardX_, windowSize_.height + dropFactor_ * kUpDrop};
}

kiln::Vec2 MQMoreIconLayer::downPosition() const {
  return {boardX_, windowSize_.height + dropFactor_ * kDownDrop};
}

// ---- touch

void MQMoreIconLayer::menuItemSelected(kiln::MenuItem* item) {
  kiln::AudioEngine::instance().playEffect(kTapSound);
  if (item->getTag() == kIconTag) JNItools::callJavaStaticVoidMathod("sendMSG_MoreAPPClick");
}

// ---- the cycle

void MQMoreIconLayer::actionTheBoardDown() {
  board_->runAction(kiln::Sequence::create({
      kiln::DelayTime::create(0.3f),
      kiln::EaseBackOut::create(kiln::MoveTo::create(0.6f, downPosition())),
      kiln::DelayTime::create(0.3f),
      kiln::CallFunc::create([this] { actionTheBoardRepeat(); }),
  }));
}

void MQMoreIconLayer::actionTheBoardRepeat() {
  board_->runAction(kiln::RepeatForever::create(kiln::Sequence::create({
      kiln::EaseSineInOut::create(kiln::RotateTo::create(kSwingSeconds, kSwingDegrees)),
      kiln::EaseSineInOut::create(kiln::RotateTo::create(kSwingSeconds, -kSwingDegrees)),
  })));
}

void MQMoreIconLayer::actionTheBoardUp() {
  runAction(kiln::Sequence::create({
      kiln::DelayTime::create(kCycleSeconds),
      kiln::CallFunc::create([this] { callBackTheBoardUp(); }),
  }));
}

void MQMoreIconLayer::callBackTheBoardUp() {
  // Nothing to change to yet: stay down, swinging, and look again after the next wait.
  if (MQHttpSingleton::getInstance()->getIconsArray().empty()) {
    actionTheBoardUp();
    return;
  }
  board_->stopAllActions();
  board_->runAction(kiln::Sequence::create({
      kiln::RotateTo::create(0.3f, 0),
      kiln::DelayTime::create(0.2f),
      kiln::EaseBackIn::create(kiln::MoveTo::create(0.6f, upPosition())),
      kiln::CallFunc::create([this] { callBackTheBoardUpFinished(); }),
  }));
}

void MQMoreIconLayer::callBackTheBoardUpFinished() {
  changeTheIconImage();
  actionTheBoardUp();
  actionTheBoardDown();
}

// ---- the icon

void MQMoreIconLayer::changeTheIconImage() {
  MQHttpSingleton* icons = MQHttpSingleton::getInstance();
  std::vector<std::string> names = icons->getIconsArray();
  const auto n = static_cast<unsigned>(names.size());
  kiln::log("icons count:%d", static_cast<int>(n));
  if (n == 0) {
    icons->downloadTheIcons();
    return;
  }
  // From the rotation index to the end, then once more from the start: every name is tried
  // at most once, and when no file exists the picture stays as it is.
  unsigned start = icons->rotationIndex < n ? icons->rotationIndex : 0;
  for (unsigned step = 0; step < n; ++step) {
    unsigned index = (start + step) % n;
    const std::string& name = names[index];
    kiln::log("changeIcon:%s", name.c_str());
    if (!icons->isFileExist(name)) continue;
    icons->rotationIndex = index + 1 < n ? index + 1 : 0;
    setTheIconImage(icons->getImageIconFullPath(name));
    return;
  }
}

void MQMoreIconLayer::setTheIconImage(const std::string& path) {
  kiln::log("setTheIconImage:%s", path.c_str());
  kiln::Texture* texture = kiln::TextureCache::instance().addImage(path);
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
  // Icons come in any size; each is stretched over the button so that the sign and the
  // button's touch area stay the same.
  kiln::Size box = iconButton_->getContentSize();
  for (kiln::Node* node : {iconButton_->getNormalImage(), iconButton_->getPressedImage()}) {
    auto* picture = dynamic_cast<kiln::Sprite*>(node);
    if (!picture) continue;
    picture->setTexture(texture);
    picture->setScale(box.width / static_cast<float>(texture->width()),
                      box.height / static_cast<float>(texture->height()));
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(box.width / 2, box.height / 2);
  }
  // Only the icon on show stays decoded: the icons of a whole list (64 of up to 1024 x 1024)
  // would otherwise take 256 MiB while the menu lasts.
  if (!shownIcon_.empty() && shownIcon_ != path)
    kiln::TextureCache::instance().removeTexture(shownIcon_);
  shownIcon_ = path;
}
