/*
 * Keeps the volumes as whole percents in the settings store and hands them to the audio engine as
 * 0 to 1, so 70 becomes 0.7. Muting only replaces the volume passed on with 0; the stored percents
 * stay and come back when the mute is lifted. The setters leave flushing to their caller, except
 * toggleMute.
 */
#include "corner/CornerSound.h"

#include <algorithm>

#include "audio/AudioEngine.h"
#include "storage/Settings.h"

namespace {

constexpr int kFull = 100;

int stored(const char* key) {
  return std::clamp(kiln::Settings::instance().getInteger(key, kFull), 0, kFull);
}

void applyMusic(bool muted) {
  kiln::AudioEngine::instance().setMusicVolume(
      muted ? 0.0f : static_cast<float>(stored(CornerSound::kMusicKey)) / kFull);
}

void applyEffects(bool muted) {
  kiln::AudioEngine::instance().setEffectsVolume(
      muted ? 0.0f : static_cast<float>(stored(CornerSound::kEffectsKey)) / kFull);
}

}  // namespace

namespace CornerSound {

int musicPercent() {
  return stored(kMusicKey);
}

int effectsPercent() {
  return stored(kEffectsKey);
}

bool isMuted() {
  return kiln::Settings::instance().getBool(kMuteKey, false);
}

void apply() {
  applyMusic(isMuted());
  applyEffects(isMuted());
}

void restore() {
  if (musicPercent() == kFull && effectsPercent() == kFull && !isMuted()) return;
  apply();
}

void setMusicPercent(int percent) {
  kiln::Settings::instance().setInteger(kMusicKey, std::clamp(percent, 0, kFull));
  // While muted the engine stays at 0, and the new percent is heard once the mute is lifted.
  applyMusic(isMuted());
}

void setEffectsPercent(int percent) {
  kiln::Settings::instance().setInteger(kEffectsKey, std::clamp(percent, 0, kFull));
  applyEffects(isMuted());
}

void setMuted(bool muted) {
  kiln::Settings::instance().setBool(kMuteKey, muted);
  apply();
}

void toggleMute() {
  setMuted(!isMuted());
  kiln::Settings::instance().flush();
}

}  // namespace CornerSound
