#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace kiln {

// The back end of the window: SDL_mixer on the default audio device, 44.1 kHz stereo,
// Ogg Vorbis and MP3. Music streams from its file; effects are decoded whole on first use
// (or preload) and kept by path until unloaded. Only one can be open at a time.
class MixerAudioBackend final : public AudioBackend {
 public:
  // Opens the audio subsystem, the mixer and the device. Null (with the reason in `error`,
  // nothing logged) when any of them fails; the caller decides what to fall back to.
  static std::unique_ptr<MixerAudioBackend> open(std::string& error);
  // Stops everything, frees every decoded sound and closes the device.
  ~MixerAudioBackend() override;

  const char* name() const override { return "mixer"; }

  bool playMusic(const std::string& path, bool loop) override;
  bool preloadMusic(const std::string& path) override;
  // With releaseData, every decoded music is freed, preloaded ones included.
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;

  bool playEffect(unsigned id, const std::string& path, bool loop) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  bool isEffectPlaying(unsigned id) const override;
  bool preloadEffect(const std::string& path) override;
  void unloadEffect(const std::string& path) override;
  void setMusicVolume(float volume) override;
  void setEffectsVolume(float volume) override;

  // What the effect cache holds for a path, as the device plays it: interleaved 16-bit
  // samples. Nothing when the path is not loaded.
  struct DecodedSound {
    int frequency = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
  };
  std::optional<DecodedSound> decodedEffect(const std::string& path) const;

 private:
  struct State;
  explicit MixerAudioBackend(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace kiln
