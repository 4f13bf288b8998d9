#include "audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace kiln {

AudioLimiter::AudioLimiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      recovery_(1 -
                std::exp(-1 / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))) {}

void AudioLimiter::process(const float* mix, std::int16_t* out, std::size_t frames) {
  for (std::size_t f = 0; f < frames; ++f) {
    const float* in = mix + f * channels_;
    float peak = 0;
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(in[c]));
    // One gain for every channel of the frame, so a loud left side does not pull the picture
    // to the right.
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    for (int c = 0; c < channels_; ++c) {
      float limited = std::clamp(in[c] * gain_, -kCeiling, kCeiling);
      out[f * channels_ + c] = static_cast<std::int16_t>(std::lround(limited));
    }
    gain_ += (1 - gain_) * recovery_;
  }
}

}  // namespace kiln
