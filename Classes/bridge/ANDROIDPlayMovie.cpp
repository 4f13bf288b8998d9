/*
 * Keeps the first scene from launch until the intro video ends, then runs it and destroys the
 * player.
 */
#include "bridge/ANDROIDPlayMovie.h"

#include "bridge/JNItools.h"
#include "runner/Engine.h"
#include "scene/Scene.h"

namespace {
ANDROIDPlayMovie* sharedPlayer = nullptr;
}

ANDROIDPlayMovie* ANDROIDPlayMovie::create(kiln::Scene* scene) {
  auto* player = new ANDROIDPlayMovie();
  player->init(scene);
  delete sharedPlayer;
  sharedPlayer = player;
  return player;
}

ANDROIDPlayMovie* ANDROIDPlayMovie::sharePlayer() {
  return sharedPlayer;
}

void ANDROIDPlayMovie::PlayVideo() {
  JNItools::callJavaStaticVoidMathod("sendMSG_PlayVedio");
}

bool ANDROIDPlayMovie::init(kiln::Scene* scene) {
  scene_ = scene;
  return true;
}

void ANDROIDPlayMovie::moviePlayEnd() {
  kiln::Scene* scene = scene_;
  scene_ = nullptr;
  if (scene) {
    kiln::Engine::instance().runWithScene(scene);
    // Gives back the reference taken at launch, after the engine has been handed the scene.
    scene->release();
  }
  // Cleared before the delete, so a second report of the video's end finds no player.
  if (sharedPlayer == this) sharedPlayer = nullptr;
  delete this;
}
