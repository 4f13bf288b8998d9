/*
 * Turns requests by resource name into calls on a replaceable back end and tells listeners about
 * them. A play or preload looks up the localised file, reports the event, resolves the full path
 * and only then reaches the back end, so listeners hear of a request even when its file is
 * missing. The engine itself keeps the volumes, the current music name and the files of recent
 * effect ids, none of which depend on the back end.
 */
#include "audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/SilentAudioBackend.h"
#include "base/Log.h"
#include "base/Service.h"
#include "resource/FileSystem.h"

namespace kiln {

AudioEngine& AudioEngine::instance() {
  return Service<AudioEngine>::get("AudioEngine");
}

// Starting with the silent back end means backend_ is set from the outset, and the other methods
// use it without a null check.
AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
  // The old back end goes first: the mixer must close the device before another can open it.
  backend_.reset();
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  // A new back end does not know the volumes set earlier, so they are passed on again.
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::shutdown() {
  backend_->stopAllEffects();
  backend_->stopMusic(true);
  backend_ = std::make_unique<SilentAudioBackend>();
}

// On failure path is left unchanged; callers must check the result before using it.
bool AudioEngine::resolve(const std::string& file, std::string& path) const {
  const FileSystem& files = FileSystem::instance();
  if (!files.exists(file)) {
    log("kiln: missing sound \"%s\"", file.c_str());
    return false;
  }
  path = files.fullPath(file);
  return true;
}

std::string AudioEngine::servedFor(const std::string& file) {
  std::string served = FileSystem::instance().localised(file);
  return served == file ? std::string() : served;
}

void AudioEngine::report(const AudioEvent& event) {
  listeners_.notify(event);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  std::string served = servedFor(file);
  report({AudioEvent::Kind::Music, "play", file, loop, 0, served});
  // Set after the report, so a listener still reads the previous music here, and set even if the
  // file turns out to be missing.
  currentMusic_ = file;
  std::string path;
  if (!resolve(served.empty() ? file : served, path)) {
    // Asking for other music ends the current one, whether or not the new one exists.
    backend_->stopMusic(false);
    return;
  }
  backend_->playMusic(path, loop);
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
  std::string served = servedFor(file);
  report({AudioEvent::Kind::Music, "preload", file, false, 0, served});
  std::string path;
  if (resolve(served.empty() ? file : served, path)) backend_->preloadMusic(path);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  report({AudioEvent::Kind::Music, "stop", {}, false, 0, {}});
  currentMusic_.clear();
  backend_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
  report({AudioEvent::Kind::Music, "pause", {}, false, 0, {}});
  backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  report({AudioEvent::Kind::Music, "resume", {}, false, 0, {}});
  backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  return backend_->isMusicPlaying();
}

unsigned AudioEngine::nextEffectId() {
  // The counter wraps to 0 after the largest unsigned value; 0 is skipped because it never stands
  // for an effect.
  if (++lastEffectId_ == 0) ++lastEffectId_;
  return lastEffectId_;
}

std::string AudioEngine::fileOfEffect(unsigned id) const {
  // Ids share slots modulo 1024: once 1029 has played, it holds slot 5 and a lookup of id 5 gives
  // an empty name.
  const auto& [rememberedId, file] = recentEffects_[id % kRememberedEffects];
  return id != 0 && rememberedId == id ? file : std::string();
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
  const unsigned id = nextEffectId();
  // Stored before the report, so a listener that stops this id at once already gets its file name.
  recentEffects_[id % kRememberedEffects] = {id, file};
  std::string served = servedFor(file);
  report({AudioEvent::Kind::Effect, "play", file, loop, id, served});
  std::string path;
  if (resolve(served.empty() ? file : served, path)) backend_->playEffect(id, path, loop);
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  report({AudioEvent::Kind::Effect, "stop", fileOfEffect(id), false, id, {}});
  backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
  report({AudioEvent::Kind::Effect, "stopAll", {}, false, 0, {}});
  backend_->stopAllEffects();
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
  return backend_->isEffectPlaying(id);
}

void AudioEngine::preloadEffect(const std::string& file) {
  std::string served = servedFor(file);
  report({AudioEvent::Kind::Effect, "preload", file, false, 0, served});
  std::string path;
  if (resolve(served.empty() ? file : served, path)) backend_->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& file) {
  std::string served = servedFor(file);
  report({AudioEvent::Kind::Effect, "unload", file, false, 0, served});
  // Nothing was loaded for a missing file, so there is nothing to say about it here.
  backend_->unloadEffect(FileSystem::instance().fullPath(served.empty() ? file : served));
}

namespace {
bool clampVolume(float& volume, const char* what) {
  // NaN needs its own test, since its comparisons are all false and clamp would let it through.
  // Other values are clamped in place: 1.7 becomes 1.
  if (std::isnan(volume)) {
    log("kiln: %s volume refused: not a number", what);
    return false;
  }
  volume = std::clamp(volume, 0.0f, 1.0f);
  return true;
}
}  // namespace

void AudioEngine::setMusicVolume(float volume) {
  if (!clampVolume(volume, "music")) return;
  AudioEvent event{AudioEvent::Kind::Music, "volume", {}, false, 0};
  // Listeners get the clamped value in the event, while musicVolume() still returns the old one
  // until they have all been told.
  event.volume = volume;
  report(event);
  musicVolume_ = volume;
  backend_->setMusicVolume(volume);
}

void AudioEngine::setEffectsVolume(float volume) {
  if (!clampVolume(volume, "effects")) return;
  AudioEvent event{AudioEvent::Kind::Effect, "volume", {}, false, 0};
  event.volume = volume;
  report(event);
  effectsVolume_ = volume;
  backend_->setEffectsVolume(volume);
}

int AudioEngine::addListener(AudioListener listener) {
  return listeners_.add(std::move(listener));
}

void AudioEngine::removeListener(int id) {
  listeners_.remove(id);
}

}  // namespace kiln
