/*
 * Builds a scene around one layer whose init only stores the level id and queues an action; when
 * the action's delay runs out, replace turns the id into the next scene and hands it to the
 * engine.
 */
#include "quiz/MQLoadLevelLayer.h"

#include "action/Actions.h"
#include "app/SKLoading.h"
#include "bridge/MQUmeng.h"
#include "quiz/MQM_ZozUdOr.h"
#include "runner/Engine.h"
#include "scene/Scene.h"

namespace {

// ---- data tables

constexpr float kQuizWait = 1.5f;
constexpr float kUnitWait = 0.01f;

}  // namespace

// ---- creation

kiln::Scene* MQLoadLevelLayer::scene(int level) {
  kiln::Scene* scene = kiln::Scene::create();
  if (MQLoadLevelLayer* layer = kiln::createAutoreleased<MQLoadLevelLayer>(level)) {
    scene->addChild(layer);
  }
  return scene;
}

bool MQLoadLevelLayer::init(int level) {
  if (!Layer::init()) return false;
  level_ = level;
  MQUmeng::beginLogPageView("MQLoadLevelLayer");
  // The switch runs as an action, not inside init, where scene() is still putting the stop-over
  // together. The quiz's 1.5 s outlasts the 1 s fade that brings this layer in from the win
  // screen.
  runAction(kiln::Sequence::create({
      kiln::DelayTime::create(level == kWordQuiz ? kQuizWait : kUnitWait),
      kiln::CallFunc::create([this] { replace(); }),
  }));
  return true;
}

// ---- the switch

void MQLoadLevelLayer::replace() {
  kiln::Scene* next = nullptr;
  switch (level_) {
    case kChristmasTree:
      next = SKLoading::buildScene(_ChristmasTreeLayer);
      break;
    case kWuffles:
      next = SKLoading::buildScene(_WuffleLayer);
      break;
    case kDrinks:
      next = SKLoading::buildScene(_DrinksLayer);
      break;
    case kWordQuiz:
      next = MQM_ZozUdOr::scene();
      break;
    default:
      // An unknown id leaves the stop-over on screen, as does a null scene below.
      return;
  }
  if (next) kiln::Engine::instance().replaceScene(next);
}

// ---- destruction

MQLoadLevelLayer::~MQLoadLevelLayer() {
  MQUmeng::endLogPageView("MQLoadLevelLayer");
}
