#include "scenes/MQFWPlayAllLayer.h"

#include "audio/AudioEngine.h"
#include "bridge/MQUmeng.h"
#include "scene/Scene.h"
#include "sprite/SpriteFrameCache.h"

namespace {

// ---- data tables

// The walking characters; which frames each colour walks with is in the base's review list.
constexpr const char* kCharacterAtlas = "s197uSprites1.plist";
constexpr const char* kMusic = "s197bg.ogg";
constexpr const char* kPageName = "MQFWPlayAllLayer";

}  // namespace

// ---- creation

kiln::Scene* MQFWPlayAllLayer::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  if (MQFWPlayAllLayer* layer = create()) scene->addChild(layer);
  return scene;
}

MQFWPlayAllLayer* MQFWPlayAllLayer::create() {
  return kiln::createAutoreleased<MQFWPlayAllLayer>();
}

bool MQFWPlayAllLayer::init() {
  if (!GameBaseLayer::init()) return false;
  kiln::SpriteFrameCache::instance().addAtlas(kCharacterAtlas);
  // The analytics host counts this page through the wrapper and through the plain message.
  MQUmeng::beginLogPageView(kPageName);
  sendUmengMsg(kPageName, UMengPageBegin);
  setTouchEnabled(true);
  return true;
}

// ---- stage entry and exit

void MQFWPlayAllLayer::onEnter() {
  kiln::AudioEngine::instance().playBackgroundMusic(kMusic, true);
  setKeypadEnabled(true);
  GameBaseLayer::onEnter();
}

// Leaving unregisters the touch handler as a plain layer does; the key-lock timer goes with
// the layer itself.
void MQFWPlayAllLayer::onExit() {
  kiln::Layer::onExit();
}

// ---- touch

bool MQFWPlayAllLayer::touchBegan(kiln::Touch* touch) {
  touchPlayAllLayer(touch);
  return true;
}
void MQFWPlayAllLayer::touchMoved(kiln::Touch* touch) {
  GameBaseLayer::touchMoved(touch);
}
void MQFWPlayAllLayer::touchEnded(kiln::Touch* touch) {
  GameBaseLayer::touchEnded(touch);
}

// ---- destruction

MQFWPlayAllLayer::~MQFWPlayAllLayer() {
  MQUmeng::endLogPageView(kPageName);
  sendUmengMsg(kPageName, UMengPageEnd);
  kiln::SpriteFrameCache::instance().removeAtlas(kCharacterAtlas);
}
