#pragma once

#include <cstddef>
#include <cstdint>

namespace kiln {

// A peak limiter for the final mix of interleaved 16-bit audio. Sounds are summed in floats
// (where nothing clips), and whenever the loudest channel of a frame would pass the ceiling
// the gain drops at once to meet it, then recovers smoothly over the release time; a mix
// below the ceiling passes unchanged. The output never comes near full scale.
class AudioLimiter {
 public:
  // -1 dBFS: overlapping sounds are held just under full scale.
  static constexpr float kCeiling = 29204;
  // How long the gain takes to come most of the way back after a peak (seconds).
  static constexpr float kReleaseSeconds = 0.25f;

  AudioLimiter(int sampleRate, int channels);

  // Limits `frames` frames of `mix` (interleaved, in 16-bit units) into `out`.
  void process(const float* mix, std::int16_t* out, std::size_t frames);
  // The gain the next frame starts from: 1 when nothing was limited lately.
  float gain() const { return gain_; }

 private:
  int channels_;
  float recovery_;  // the part of the way back to 1 that the gain goes each frame
  float gain_ = 1;
};

}  // namespace kiln
