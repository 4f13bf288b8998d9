/*
 * Brings the game up and follows the host into and out of the background. At launch it sets the
 * display, the language overlay and the atlas, then builds the main menu and leaves it with the
 * video player, which runs it once the host reports the end of the video.
 */
#include "app/AppDelegate.h"

#include "app/GameLanguage.h"
#include "app/SceneFactory.h"
#include "audio/AudioEngine.h"
#include "bridge/ANDROIDPlayMovie.h"
#include "corner/CornerServices.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/SpriteFrameCache.h"

bool AppDelegate::launchFinished() {
  kiln::Engine& engine = kiln::Engine::instance();
  // The host attached its view (frame size, renderer) before launching.
  engine.setStatsDisplay(false);
  engine.setFrameInterval(1.0 / 60);
  GameLanguage::installLocaleOverlay();
  kiln::SpriteFrameCache::instance().addAtlas("pubImages.plist");
  engine.setDesignResolution({1280, 768}, kiln::ResolutionPolicy::ExactFit);
  CornerServices::start();

  kiln::Scene* menu = GameScenes::mainMenu(false);
  menu->retain();  // owned by the hand-off until the video ends
  ANDROIDPlayMovie::create(menu);
  // The player has to exist before the host is asked, because playMovieEnd() does nothing while no
  // shared player is set.
  ANDROIDPlayMovie::PlayVideo();
  return true;
}

AppDelegate::~AppDelegate() {
  CornerServices::stop();
}

void AppDelegate::enteredBackground() {
  kiln::Engine::instance().pause();
  kiln::AudioEngine::instance().pauseBackgroundMusic();
}

void AppDelegate::willEnterForeground() {
  kiln::Engine::instance().resume();
  kiln::AudioEngine::instance().resumeBackgroundMusic();
}

kiln::RuntimeConfig AppDelegate::runtimeConfig() {
  kiln::RuntimeConfig config;
  config.appName = "Fennerwick";
  config.appVersion = FW_VERSION;  // the build's, as `--version` says it
  return config;
}
