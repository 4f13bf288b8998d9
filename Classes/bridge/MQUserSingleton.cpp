/*
 * Takes the host pages' requests for a quiz level or the word quiz, holds them until the main menu
 * has launched, and then opens the screen once its content is ready. The held requests are
 * file-level variables, while the launched flag belongs to the singleton, so setIsLaunched(true)
 * must come before serveHeldRequests() for anything to open. It also builds one-item menu buttons
 * for the screens.
 */
#include "bridge/MQUserSingleton.h"

#include "app/SceneFactory.h"
#include "base/Log.h"
#include "bridge/JNItools.h"
#include "resource/ContentGate.h"
#include "runner/Engine.h"
#include "runner/TransitionFade.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {
MQUserSingleton* instance = nullptr;
int pendingUnit = 0;
// The word quiz asked for before the menu first entered (during the intro video): nothing may
// run before the held menu, so the request waits for it like a unit request.
bool pendingStarGame = false;
}  // namespace

MQUserSingleton* MQUserSingleton::getInstance() {
  if (!instance) {
    instance = new MQUserSingleton();
    kiln::log("MQUserSingleton create");
  }
  return instance;
}

bool MQUserSingleton::exists() {
  return instance != nullptr;
}

int MQUserSingleton::pendingRequest() {
  return pendingUnit;
}

void MQUserSingleton::resetForTests() {
  if (instance) instance->release();
  instance = nullptr;
  pendingUnit = 0;
  pendingStarGame = false;
}

void MQUserSingleton::openTheLevelGame() {
  if (pendingUnit <= 0) return;
  // Returns before the request is cleared, so it is still there for serveHeldRequests().
  if (!launched_) return;
  int level = 0;
  // Unit 84, for example, becomes level 2, which waits for "chooser" and "scene23".
  switch (pendingUnit) {
    case 83:
      level = 1;
      break;
    case 84:
      level = 2;
      break;
    case 85:
      level = 3;
      break;
    default:
      break;
  }
  // Cleared before the wait at the gate, so the same request is not served twice; an id without a
  // level, such as 90, is dropped here too.
  pendingUnit = 0;
  if (level == 0) return;
  // Indexed by level; slot 0 just fills the place, since level 0 has already returned.
  static const char* const kLevelContent[] = {"", "scene15", "scene23", "scene16"};
  kiln::ContentGate::instance().whenReady({"chooser", kLevelContent[level]}, [level] {
    if (kiln::Scene* scene = GameScenes::loadLevel(level))
      kiln::Engine::instance().replaceScene(scene);
  });
}

void MQUserSingleton::serveHeldRequests() {
  // At most one of the two is held, because storing either request clears the other, so the order
  // of these calls does not decide which screen opens.
  openTheLevelGame();
  if (pendingStarGame) toStarGame();
}

void MQUserSingleton::toStarGame() {
  if (!launched_) {
    pendingStarGame = true;
    pendingUnit = 0;  // only the later of two held requests is served
    return;
  }
  // Cleared for a held request as well, so the next entry of the menu does not open the quiz
  // again.
  pendingStarGame = false;
  kiln::ContentGate::instance().whenReady({"quiz"}, [] {
    kiln::Scene* quiz = GameScenes::loadLevel(4);
    // Leaves the running scene alone when the loader gives nothing, before a fade is built around
    // it.
    if (!quiz) return;
    if (auto* fade = kiln::TransitionFade::create(1.0f, quiz, {127, 255, 146})) {
      kiln::Engine::instance().replaceScene(fade);
    }
  });
}

void MQUserSingleton::jniCallBack_openTheLevel(int unitId) {
  kiln::log("jniCallBack_openTheLevel %d", unitId);
  // Stored even when there is no singleton yet, so the menu can serve it after creating one.
  pendingUnit = unitId;
  pendingStarGame = false;
  if (instance) instance->openTheLevelGame();
}

void MQUserSingleton::jniCallBack_toStarGame() {
  kiln::log("jniCallBack_toStarGame");
  if (instance) instance->toStarGame();
}

void MQUserSingleton::jni_openVideoActivity() {
  JNItools::callJavaStaticVoidMathod("sendMSG_openVideoActivity");
}

void MQUserSingleton::jni_openUsercenter() {
  JNItools::callJavaStaticVoidMathod_UserPlugin("sendMSG_openUsercenter");
}

namespace {

// Shared by both button makers, which differ in where their sprites come from.
kiln::MenuItem* makeItem(kiln::Sprite* normal, kiln::Sprite* pressed, kiln::Vec2 anchor,
                         float pressedScaleX, float pressedScaleY, kiln::Node* parent,
                         MQUserSingleton::ItemCallback callback, int zOrder, int tag) {
  // Checked before anything is built, so a missing picture leaves the parent unchanged.
  if (!normal || !pressed || !parent) return nullptr;
  kiln::MenuItem* item = kiln::MenuItem::create(normal, pressed, std::move(callback));
  if (!item) return nullptr;
  // Both pictures are placed at the anchor's point within the item, so they share that point and
  // the pressed one scales around it. In a 100 by 60 item, an anchor of (0.5, 0.5) puts both at
  // (50, 30).
  kiln::Size size = item->getContentSize();
  for (kiln::Sprite* picture : {normal, pressed}) {
    picture->setAnchorPoint(anchor);
    picture->setPosition(size.width * anchor.x, size.height * anchor.y);
  }
  pressed->setScale(pressedScaleX, pressedScaleY);
  kiln::Menu* menu = kiln::Menu::createWithItem(item);
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  // The tag and the z-order go to the menu, so looking the tag up in the parent gives the menu and
  // not the returned item.
  parent->addChild(menu, zOrder, tag);
  return item;
}

}  // namespace

kiln::MenuItem* MQUserSingleton::createMQMenuItemImage(const std::string& normal,
                                                       const std::string& pressed,
                                                       kiln::Vec2 anchor, float pressedScaleX,
                                                       float pressedScaleY, kiln::Node* parent,
                                                       ItemCallback callback, int zOrder, int tag) {
  return makeItem(kiln::Sprite::create(normal), kiln::Sprite::create(pressed), anchor,
                  pressedScaleX, pressedScaleY, parent, std::move(callback), zOrder, tag);
}

kiln::MenuItem* MQUserSingleton::createMQMenuItemImageBySpriteFrame(
    const std::string& normal, const std::string& pressed, kiln::Vec2 anchor, float pressedScaleX,
    float pressedScaleY, kiln::Node* parent, ItemCallback callback, int zOrder, int tag) {
  return makeItem(kiln::Sprite::createWithFrameName(normal),
                  kiln::Sprite::createWithFrameName(pressed), anchor, pressedScaleX, pressedScaleY,
                  parent, std::move(callback), zOrder, tag);
}
