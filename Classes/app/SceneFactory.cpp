/*
 * Passes each request straight to the static builder of one screen class and hands back what it
 * returns, null included, so the screens' own headers are needed here and not by the callers.
 */
#include "app/SceneFactory.h"

#include "base/Log.h"
#include "navigation/ColorChooseGameLayer.h"
#include "navigation/MQMainLayer.h"
#include "quiz/MQLoadLevelLayer.h"
#include "quiz/MQM_ZozUdOr.h"
#include "recommend/MQMoreIconLayer.h"
#include "scene/Scene.h"

namespace GameScenes {

kiln::Scene* mainMenu(bool returning) {
  return MQMainLayer::scene(returning);
}

kiln::Scene* unitChooser() {
  return ColorChooseGameLayer::sceneWithFlag(true);
}

kiln::Scene* wordQuiz() {
  return MQM_ZozUdOr::scene();
}

kiln::Scene* loadLevel(int level) {
  return MQLoadLevelLayer::scene(level);
}

kiln::Node* moreAppsBoard() {
  return MQMoreIconLayer::createTheMoreIcon();
}

}  // namespace GameScenes
