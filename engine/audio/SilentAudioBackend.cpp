/*
 * Keeps the state an audio device would have without producing sound, so a play or preload
 * succeeds whatever the path. Music calls move one state value, while effect calls fill and clear
 * a fixed array of voices. A play counter stamps each started effect, and that stamp decides which
 * voice gives way when none is free.
 */
#include "audio/SilentAudioBackend.h"

#include <algorithm>

namespace kiln {

bool SilentAudioBackend::playMusic(const std::string& path, bool loop) {
  musicState_ = MusicState::Playing;
  return true;
}

bool SilentAudioBackend::preloadMusic(const std::string& path) {
  return true;
}

void SilentAudioBackend::stopMusic(bool releaseData) {
  musicState_ = MusicState::Stopped;
}

void SilentAudioBackend::pauseMusic() {
  if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void SilentAudioBackend::resumeMusic() {
  // Only from Paused, so a resume after a stop starts nothing.
  if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

bool SilentAudioBackend::isMusicPlaying() const {
  return musicState_ == MusicState::Playing;
}

bool SilentAudioBackend::playEffect(unsigned id, const std::string& path, bool loop) {
  // A free voice if there is one, else the one that started first, as the mixer does.
  auto voice = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
    // Free voices sort first. If all are taken, the lowest stamp loses: of 7, 5 and 9, the voice
    // stamped 5 is overwritten.
    if ((a.id == 0) != (b.id == 0)) return a.id == 0;
    return a.startedAt < b.startedAt;
  });
  voice->id = id;
  voice->path = path;
  voice->startedAt = ++plays_;
  return true;
}

void SilentAudioBackend::stopEffect(unsigned id) {
  if (id == 0) return;
  for (Voice& voice : voices_) {
    if (voice.id == id) voice = Voice{};
  }
}

void SilentAudioBackend::stopAllEffects() {
  voices_.fill(Voice{});
}

bool SilentAudioBackend::isEffectPlaying(unsigned id) const {
  return id != 0 && std::any_of(voices_.begin(), voices_.end(),
                                [id](const Voice& voice) { return voice.id == id; });
}

bool SilentAudioBackend::preloadEffect(const std::string& path) {
  return true;
}

void SilentAudioBackend::unloadEffect(const std::string& path) {
  for (Voice& voice : voices_) {
    if (voice.id != 0 && voice.path == path) voice = Voice{};
  }
}

}  // namespace kiln
