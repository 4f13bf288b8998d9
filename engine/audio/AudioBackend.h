#pragma once

#include <string>

namespace kiln {

// How many effects sound at once. When all voices are busy, a new effect takes the voice of
// the oldest one, which stops.
inline constexpr int kEffectVoiceCount = 32;

// The playing side of the audio engine. The engine resolves resource names, checks that the
// files exist, hands out effect ids and reports every call; a back end only plays.
//
// Paths are full paths of files that existed when the engine checked. Effect ids are
// non-zero and given once each, so an id that no longer owns a voice (its effect finished,
// was stopped or lost its voice) simply matches nothing. All calls come from the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // A short name for diagnostics: "silent", "mixer".
  virtual const char* name() const = 0;

  // Replaces whatever music plays. False (after one log line) when the file cannot be played.
  virtual bool playMusic(const std::string& path, bool loop) = 0;
  // Decodes ahead of time so that a later playMusic of the same path starts at once.
  virtual bool preloadMusic(const std::string& path) = 0;
  // Keeps the decoded music for a later play unless releaseData is set.
  virtual void stopMusic(bool releaseData) = 0;
  // Pause and resume do nothing when there is nothing to pause or resume.
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // True while music sounds: played and neither paused, stopped nor finished.
  virtual bool isMusicPlaying() const = 0;

  // Plays the effect under the engine's id. False (after one log line) when the file cannot
  // be decoded; nothing plays then.
  virtual bool playEffect(unsigned id, const std::string& path, bool loop) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual bool isEffectPlaying(unsigned id) const = 0;
  // Decoded effects are kept by path until unloaded; unloading stops the effects playing it.
  virtual bool preloadEffect(const std::string& path) = 0;
  virtual void unloadEffect(const std::string& path) = 0;

  // Loudness from 0 (silent) to 1 (as recorded), for the music and for every effect, the
  // ones playing and the ones to come. A back end with no sound ignores it.
  virtual void setMusicVolume(float volume) {}
  virtual void setEffectsVolume(float volume) {}
};

}  // namespace kiln
