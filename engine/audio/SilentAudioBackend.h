#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audio/AudioBackend.h"

namespace kiln {

// The back end of headless runs: no device, no decoding, but the state a device would have.
// Music is playing, paused or stopped exactly as on the mixer; effects hold voices and ids
// the same way, except that they never finish by themselves (nothing plays, so there is no
// end to reach): they end when stopped, unloaded or when their voice is taken.
class SilentAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "silent"; }

  bool playMusic(const std::string& path, bool loop) override;
  bool preloadMusic(const std::string& path) override;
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

 private:
  enum class MusicState { Stopped, Playing, Paused };

  struct Voice {
    unsigned id = 0;  // 0: free
    std::string path;
    std::uint64_t startedAt = 0;
  };

  MusicState musicState_ = MusicState::Stopped;
  std::array<Voice, kEffectVoiceCount> voices_;
  std::uint64_t plays_ = 0;
};

}  // namespace kiln
