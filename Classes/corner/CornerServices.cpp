/*
 * Watches the running engine through a frame hook and an event listener, and turns what it sees
 * into play records. Each frame adds the elapsed time, and each scene change counts the opened
 * unit, saves and then checks whether the rest page is due. The limit is therefore enforced only
 * between scenes, never in the middle of one. start() and stop() share the two registration ids,
 * where 0 means not registered.
 */
#include "corner/CornerServices.h"

#include <algorithm>

#include "base/Log.h"
#include "corner/CornerPage.h"
#include "corner/CornerSound.h"
#include "corner/PictureShelf.h"
#include "corner/PlayRecord.h"
#include "corner/RestPage.h"
#include "render/SceneCapture.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "storage/Settings.h"

namespace {

// Unsaved play time is written at least this often (and at every scene change).
constexpr double kSaveEvery = 30;

int sceneListener = 0;
int frameHook = 0;
double lastTime = 0;
double unsaved = 0;

void tick() {
  kiln::Engine& engine = kiln::Engine::instance();
  double now = engine.totalTime();
  double dt = now - lastTime;
  // Moved on before the early returns, so that a pause or rest period is dropped instead of being
  // added in one lump by the first frame after it.
  lastTime = now;
  // Time in the background and on the rest screen is not play.
  if (engine.isPaused() || dt <= 0) return;
  if (CornerPage* page = CornerPage::current(); page && std::string(page->pageName()) == "rest")
    return;
  PlayRecord::instance().addPlayTime(dt);
  unsaved += dt;
  if (unsaved >= kSaveEvery) {
    unsaved = 0;
    PlayRecord::instance().save();
  }
}

void sceneChanged(kiln::Scene* scene) {
  if (!scene) return;
  PlayRecord& record = PlayRecord::instance();
  record.unitOpened(scene->firstLayerClassName());
  // The save below also writes the play time gathered so far, so the 30-second count starts
  // afresh.
  unsaved = 0;
  record.save();
  if (CornerServices::restIsDue()) {
    if (RestPage* rest = RestPage::create()) rest->open();
  }
}

}  // namespace

namespace CornerServices {

void start() {
  // Drops earlier registrations first; a second start would otherwise count every frame twice.
  stop();
  kiln::Engine& engine = kiln::Engine::instance();
  lastTime = engine.totalTime();
  unsaved = 0;
  frameHook = engine.addFrameStartHook(tick);
  sceneListener = engine.addListener([](const kiln::EngineEvent& e) {
    if (e.kind == kiln::EngineEvent::Kind::SceneChanged) sceneChanged(e.scene);
    if (e.kind == kiln::EngineEvent::Kind::Paused || e.kind == kiln::EngineEvent::Kind::Ended)
      PlayRecord::instance().save();
  });
  CornerSound::restore();
}

void stop() {
  // Without an engine there is nothing to unregister from, so the ids are just forgotten.
  if (!kiln::Engine::exists()) {
    frameHook = sceneListener = 0;
    return;
  }
  if (frameHook) kiln::Engine::instance().removeFrameStartHook(frameHook);
  if (sceneListener) kiln::Engine::instance().removeListener(sceneListener);
  frameHook = sceneListener = 0;
}

int dailyLimitMinutes() {
  // A stored value outside kLimits, such as 45, counts as no limit.
  int stored = kiln::Settings::instance().getInteger(kLimitKey, 0);
  return std::find(std::begin(kLimits), std::end(kLimits), stored) != std::end(kLimits) ? stored
                                                                                        : 0;
}

void setDailyLimitMinutes(int minutes) {
  if (std::find(std::begin(kLimits), std::end(kLimits), minutes) == std::end(kLimits)) return;
  kiln::Settings::instance().setInteger(kLimitKey, minutes);
  kiln::Settings::instance().flush();
}

bool restIsDue() {
  int limit = dailyLimitMinutes();
  if (limit <= 0) return false;
  PlayRecord& record = PlayRecord::instance();
  // The limit is in minutes and the record in seconds: a limit of 15 is reached at 900 seconds.
  return record.secondsToday() >= limit * 60.0 && !record.releasedToday();
}

void pictureFinished(const std::string& layer) {
  if (auto picture = kiln::captureRunningScene()) {
    if (PictureShelf::keep(*picture)) kiln::log("corner: picture of %s kept", layer.c_str());
  }
}

void finaleReached(const std::string& layer) {
  PlayRecord::instance().unitFinished(layer);
  PlayRecord::instance().save();
}

void colourPicked(int tag) {
  PlayRecord::instance().colourPicked(tag);
}

}  // namespace CornerServices
