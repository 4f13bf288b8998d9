/*
 * Forwards the host's calls: the video's end to the pending player, the answers about closing to
 * the engine, and the page requests to the user singleton.
 */
#include "bridge/NativeEntries.h"

#include "base/Log.h"
#include "bridge/ANDROIDPlayMovie.h"
#include "bridge/MQUserSingleton.h"
#include "runner/Engine.h"

namespace native_entries {

void playMovieEnd() {
  kiln::log("########ANDROIDPlayMovie  removeMoviePlayer");
  // The player deletes itself in this call, so the pointer must not be used afterwards.
  if (ANDROIDPlayMovie* player = ANDROIDPlayMovie::sharePlayer()) player->moviePlayEnd();
}

void closeApp() {
  kiln::Engine::instance().end();
}

void cancelCloseApp() {
  kiln::Engine::instance().resume();
}

void openLevel(int unitId) {
  MQUserSingleton::jniCallBack_openTheLevel(unitId);
}

void toStarGame() {
  MQUserSingleton::jniCallBack_toStarGame();
}

}  // namespace native_entries
