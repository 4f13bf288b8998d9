#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioLimiter.h"
#include "audio/MixerAudioBackend.h"

using namespace kiln;

namespace {

constexpr int kRate = 44100;
constexpr float kFullScale = 32767;

// ---- the limiter on its own

// `seconds` of stereo: each channel a sum of sines (amplitude in 16-bit units, hertz).
struct Sine {
  float amplitude, hertz;
};
std::vector<float> sines(double seconds, const std::vector<Sine>& left,
                         const std::vector<Sine>& right) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> out(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    for (const Sine& s : left)
      out[2 * f] += s.amplitude * std::sin(2 * std::numbers::pi_v<float> * s.hertz * f / kRate);
    for (const Sine& s : right)
      out[2 * f + 1] += s.amplitude * std::sin(2 * std::numbers::pi_v<float> * s.hertz * f / kRate);
  }
  return out;
}

std::vector<std::int16_t> limit(AudioLimiter& limiter, const std::vector<float>& mix) {
  std::vector<std::int16_t> out(mix.size());
  // In device-sized pieces, as the mixer hands them over.
  for (std::size_t at = 0; at < mix.size(); at += 2048) {
    const std::size_t n = std::min<std::size_t>(2048, mix.size() - at);
    limiter.process(mix.data() + at, out.data() + at, n / 2);
  }
  return out;
}

int peakOf(const std::vector<std::int16_t>& samples, std::size_t from = 0,
           std::size_t to = SIZE_MAX) {
  int peak = 0;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

TEST(AudioLimiterTest, AMixUnderTheCeilingPassesUnchanged) {
  AudioLimiter limiter(kRate, 2);
  std::vector<float> mix = sines(0.5, {{20000, 440}, {9000, 1250}}, {{-29000, 300}});
  std::vector<std::int16_t> out = limit(limiter, mix);
  for (std::size_t i = 0; i < mix.size(); ++i)
    ASSERT_EQ(out[i], static_cast<std::int16_t>(std::lround(mix[i]))) << i;
  EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(AudioLimiterTest, OverlappingLoudSoundsStayUnderFullScale) {
  struct Case {
    const char* name;
    std::vector<Sine> left, right;
  };
  const Case cases[] = {
      {"three at full scale", {{32767, 440}, {32767, 660}, {32767, 990}}, {{32767, 220}}},
      {"a word over music", {{30000, 180}, {16000, 2500}}, {{30000, 180}, {16000, 2500}}},
      {"thirty-two voices", std::vector<Sine>(32, Sine{32767, 500}), {}},
      {"loud on one side only", {{3 * 32767, 700}}, {{1000, 700}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioLimiter limiter(kRate, 2);
    std::vector<std::int16_t> out = limit(limiter, sines(1.0, c.left, c.right));
    EXPECT_LE(peakOf(out), AudioLimiter::kCeiling);
    // Limited, not silenced: the peaks reach the ceiling.
    EXPECT_GE(peakOf(out), AudioLimiter::kCeiling - 2);
  }
}

TEST(AudioLimiterTest, BothSidesShareTheGainAndItComesBackAfterThePeak) {
  AudioLimiter limiter(kRate, 2);
  // A loud burst on the left over a steady quiet tone on the right, then the tone alone.
  std::vector<float> burst = sines(0.2, {{65534, 440}}, {{8000, 440}});
  std::vector<std::int16_t> during = limit(limiter, burst);
  const float held = limiter.gain();
  EXPECT_NEAR(held, AudioLimiter::kCeiling / 65534, 0.02);
  // The right side was turned down with the left, not left at its own level.
  int right = 0;
  for (std::size_t i = burst.size() / 2 + 1; i < burst.size(); i += 2)
    right = std::max(right, std::abs(static_cast<int>(during[i])));
  EXPECT_LE(right, 8000 * held * 1.3);

  // One release time later the gain is most of the way back; two seconds later it is home.
  std::vector<float> quiet = sines(AudioLimiter::kReleaseSeconds, {{8000, 440}}, {{8000, 440}});
  limit(limiter, quiet);
  EXPECT_GT(limiter.gain(), 1 - (1 - held) * 0.4);
  limit(limiter, sines(2.0, {{8000, 440}}, {{8000, 440}}));
  EXPECT_GT(limiter.gain(), 0.999f);
}

// ---- the mixer's output, captured by SDL's disk audio driver

std::string resource(const std::string& name) {
  return std::string(FW_RESOURCES_DIR) + "/" + name;
}

bool waitUntil(const std::function<bool()>& condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Runs `play` on a mixer whose device is a file (SDL's disk audio driver, paced like a real
// device, though a buffer of 1024 frames every 5 ms: about 4.6 times faster than real time)
// and returns every sample the device was sent, interleaved as the device takes them.
class MixCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiln-mix-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string deviceFile() const { return folder_ + "/device.raw"; }

  // Bytes the device has written so far.
  std::uintmax_t written() const {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(deviceFile(), ignored);
    return ignored ? 0 : size;
  }

  std::vector<std::int16_t> capture(const std::function<void(MixerAudioBackend&)>& play) {
    const std::string file = deviceFile();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    std::string error;
    {
      auto mixer = MixerAudioBackend::open(error);
      EXPECT_NE(mixer, nullptr) << "the disk audio device did not open: " << error;
      if (!mixer) return {};
      play(*mixer);
    }  // closing the device closes the file
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  // The decoded sound as the device plays it.
  static std::vector<std::int16_t> decoded(MixerAudioBackend& mixer, const std::string& path) {
    EXPECT_TRUE(mixer.preloadEffect(path)) << path;
    auto sound = mixer.decodedEffect(path);
    EXPECT_TRUE(sound && sound->channels == 2 && sound->frequency == kRate) << path;
    return sound ? sound->samples : std::vector<std::int16_t>();
  }

  std::string folder_;
};

std::size_t firstSound(const std::vector<std::int16_t>& samples) {
  auto it = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
  return static_cast<std::size_t>(it - samples.begin()) & ~std::size_t{1};  // a frame's start
}

TEST_F(MixCapture, ASoundAloneReachesTheDeviceSampleForSample) {
  // Played once, and looping: a loop that ends inside a device buffer reaches the mix in two
  // pieces, which must land one after the other.
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    std::vector<std::int16_t> sound;
    std::vector<std::int16_t> out = capture([&](MixerAudioBackend& mixer) {
      sound = decoded(mixer, resource("pubclick.mp3"));
      // Whatever the device wrote before the play holds none of the sound.
      const std::uintmax_t before = written();
      ASSERT_TRUE(mixer.playEffect(1, resource("pubclick.mp3"), loop));
      if (loop)  // three and a half passes, and a buffer or two before the first
        EXPECT_TRUE(waitUntil(
            [&] { return written() >= before + 7 * sound.size() + 4 * 1024 * 4 + 8192; }, 10));
      else
        EXPECT_TRUE(waitUntil([&] { return !mixer.isEffectPlaying(1); }, 10));
    });
    ASSERT_FALSE(sound.empty());
    const std::size_t start = firstSound(out);
    // The sound's own leading zeros came before what was found.
    std::size_t lead = firstSound(sound);
    ASSERT_GE(start, lead);
    const std::size_t passes = loop ? 3 : 1;
    ASSERT_GE(out.size(), start - lead + passes * sound.size());
    for (std::size_t i = 0; i < passes * sound.size(); ++i)
      ASSERT_EQ(out[start - lead + i], sound[i % sound.size()]) << "sample " << i;
  }
}

TEST_F(MixCapture, TheEffectsVolumeScalesWhatReachesTheDevice) {
  struct Case {
    float volume;
    double scale;  // SDL_mixer's own steps: 128 to a full volume
  };
  const Case cases[] = {{0.5f, 64.0 / 128}, {0.25f, 32.0 / 128}, {0.0f, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    std::vector<std::int16_t> sound;
    std::vector<std::int16_t> out = capture([&](MixerAudioBackend& mixer) {
      sound = decoded(mixer, resource("pubred.mp3"));
      mixer.setEffectsVolume(c.volume);
      ASSERT_TRUE(mixer.playEffect(1, resource("pubred.mp3"), false));
      EXPECT_TRUE(waitUntil([&] { return !mixer.isEffectPlaying(1); }, 10));
    });
    ASSERT_FALSE(sound.empty());
    if (c.volume == 0) {
      EXPECT_EQ(peakOf(out), 0);
      continue;
    }
    std::vector<std::int16_t> scaled(sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i)
      scaled[i] = static_cast<std::int16_t>(std::lround(sound[i] * c.scale));
    const std::size_t lead = firstSound(scaled), start = firstSound(out);
    ASSERT_GE(start, lead);
    ASSERT_GE(out.size(), start - lead + sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i)
      ASSERT_EQ(out[start - lead + i], scaled[i]) << "sample " << i;
  }
}

TEST_F(MixCapture, TheGamesLoudestMomentNeverClips) {
  // A pot is tapped and its colour spoken over a scene's music while the chooser's click and
  // the win sound still ring: the game's real sounds, started together.
  const std::vector<std::string> effects = {"pubclick.mp3", "pubred.mp3", "colorchoose_click.mp3",
                                            "pubwin.mp3", "pubred_c.mp3"};
  int loudestAlone = 0;
  std::vector<std::int16_t> out = capture([&](MixerAudioBackend& mixer) {
    for (const std::string& name : effects)
      loudestAlone = std::max(loudestAlone, peakOf(decoded(mixer, resource(name))));
    ASSERT_TRUE(mixer.playMusic(resource("s170backmusic.ogg"), true));
    unsigned id = 0;
    for (const std::string& name : effects)
      ASSERT_TRUE(mixer.playEffect(++id, resource(name), false));
    EXPECT_TRUE(waitUntil(
        [&] {
          for (unsigned i = 1; i <= id; ++i)
            if (mixer.isEffectPlaying(i)) return false;
          return true;
        },
        20));
  });
  ASSERT_GT(out.size(), std::size_t{kRate});
  const auto fullScale = std::count_if(
      out.begin(), out.end(), [](std::int16_t s) { return s >= kFullScale || s <= -kFullScale; });
  EXPECT_EQ(fullScale, 0);
  EXPECT_LE(peakOf(out), AudioLimiter::kCeiling);
  // Still as loud as the loudest sound alone: limited, not turned down.
  EXPECT_GE(peakOf(out), std::min<int>(loudestAlone, AudioLimiter::kCeiling) * 0.95);
}

}  // namespace
