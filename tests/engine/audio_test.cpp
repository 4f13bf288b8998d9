/*
 * Exercises the audio engine singleton through its public calls and checks it by recorded events,
 * captured log lines, polled playing state and decoded samples. A half-second tone is synthesized
 * once per process, encoded by outside programs, and put in a temporary folder that the fixture
 * makes the engine's resource root; without the encoders the fixture's tests skip. Tests then
 * choose a silent back end, SDL_mixer on a dummy or a faster disk device, or a stub that records
 * levels. The engine, resource root, log and SDL environment variables are shared by the whole
 * process, so a test that changes them has to put them back for the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/MixerAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "base/Log.h"
#include "resource/FileSystem.h"

using namespace kiln;

namespace {

constexpr double kToneSeconds = 0.5;
constexpr double kToneHertz = 440;
constexpr int kWavRate = 44100;

// Puts out the low `bytes` bytes of the value, least significant first, as RIFF files need on any
// host: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. `bytes` must not exceed 4, the width of the
// value.
void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit sine tone at half of full scale.
void writeToneWav(const std::string& path) {
  // 0.5 s at 44100 Hz gives 22050 frames, and at two bytes a frame 44100 bytes of sample data.
  const auto frames = static_cast<std::uint32_t>(kToneSeconds * kWavRate);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8
  // of the data chunk's header make 36, plus the samples, here 44136 in all.
  writeLittleEndian(out, 36 + frames * 2, 4);
  out.write("WAVEfmt ", 8);
  writeLittleEndian(out, 16, 4);
  writeLittleEndian(out, 1, 2);  // PCM
  writeLittleEndian(out, 1, 2);  // mono
  writeLittleEndian(out, kWavRate, 4);
  // Bytes per second, 88200 here, then bytes per frame and bits per sample; the three have to
  // change together if the sample format does.
  writeLittleEndian(out, kWavRate * 2, 4);
  writeLittleEndian(out, 2, 2);
  writeLittleEndian(out, 16, 2);
  out.write("data", 4);
  writeLittleEndian(out, frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    double value = 0.5 * std::sin(2 * std::numbers::pi * kToneHertz * i / kWavRate);
    // The value goes through a signed 16-bit type first because converting a negative double
    // straight to an unsigned type is undefined. The peak comes out near 16383, which the decoding
    // test relies on.
    writeLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)), 2);
  }
}

// Asks the shell, whose exit status is 0 when it can find the program; the output is thrown away.
// The name becomes part of the command line as it stands, so pass a plain program name.
bool haveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The sound files every test plays, made once per run in a temporary resource folder: the
// tone as Ogg Vorbis (oggenc) and MP3 (lame), and a file that only pretends to be Ogg.
class SoundFiles {
 public:
  std::string folder;
  std::string oggMissing;  // why there is no Ogg file; empty when there is one
  std::string mp3Missing;

  // The local static is built on the first call and destroyed at normal process exit, so the
  // encoders run once however many tests ask, and the folder outlives them all.
  static const SoundFiles& get() {
    static SoundFiles files;
    return files;
  }

 private:
  SoundFiles() {
    // mkdtemp overwrites the trailing XXXXXX in place, which is why the path is held in a writable
    // string and not passed as a temporary's c_str().
    std::string pattern = (std::filesystem::temp_directory_path() / "kiln-audio-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    const std::string wav = folder + "/tone.wav";
    writeToneWav(wav);
    const std::string quiet = " >/dev/null 2>&1";
    if (!haveProgram("oggenc")) {
      oggMissing = "oggenc (vorbis-tools) is not installed";
    } else if (std::system(
                   ("oggenc -Q -o '" + folder + "/tone.ogg' '" + wav + "'" + quiet).c_str()) != 0) {
      oggMissing = "oggenc failed";
    }
    // A failure is only noted here, not reported: a constructor inside a static cannot skip a
    // test, so the fixture reads these strings and skips with the reason.
    if (!haveProgram("lame")) {
      mp3Missing = "lame is not installed";
    } else if (std::system(
                   ("lame --quiet '" + wav + "' '" + folder + "/tone.mp3'" + quiet).c_str()) != 0) {
      mp3Missing = "lame failed";
    }
    // The file exists and starts with the Ogg page marker, so it gets past a lookup by name and
    // fails only when something tries to decode it.
    std::ofstream(folder + "/broken.ogg") << "OggS but not really a Vorbis stream";
    std::filesystem::create_directory(folder + "/voices");
    // Gives the tests a name with a folder in it, to see that events report the path as the caller
    // wrote it.
    std::filesystem::copy_file(wav, folder + "/voices/hello.wav");
  }
  ~SoundFiles() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of a destructor
    // while the process exits.
    std::filesystem::remove_all(folder, ignored);
  }
};

// Collects log lines for as long as it lives, so its scope decides which calls are observed. The
// listener holds `this`, so the object must stay where it was built and must unregister before it
// goes.
struct LogCapture {
  LogCapture() {
    id = addLogListener([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { removeLogListener(id); }
  int count(const std::string& text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
  int id;
  std::vector<std::string> lines;
};

// Polls every 10 ms until the condition holds or the time is up. The condition is tested before
// the clock, so one that already holds succeeds even with 0 seconds; on a timeout the caller gets
// false and must check it.
bool waitUntil(const std::function<bool()>& condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

enum class Backend { Silent, Mixer };

std::unique_ptr<MixerAudioBackend> openMixerOnDummyDevice(std::string& error) {
  // SDL picks its audio driver when audio is initialised, so the variable must be set before the
  // open. It stays set afterwards.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return MixerAudioBackend::open(error);
}

// A device that takes a buffer (1024 frames, 23 ms of sound) every 5 ms: SDL's disk audio
// driver writing to /dev/null. Sounds play to their end about 4.6 times faster than on the
// dummy device, which keeps real time; for the tests that wait for that.
constexpr double kFastDeviceSpeed = 1024.0 / 44100 / 0.005;

std::unique_ptr<MixerAudioBackend> openMixerOnFastDevice(std::string& error) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  auto mixer = MixerAudioBackend::open(error);
  // The disk settings are needed only during the open. Going back to the dummy driver keeps a
  // later open in this process from landing on the disk device by accident; the file variable may
  // stay, since only the disk driver reads it.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_DISKAUDIODELAY");
  return mixer;
}

// A fresh audio engine on the chosen back end, with the sound files as resource root.
class AudioFixture : public ::testing::Test {
 protected:
  // Skips before it touches any shared state, so a skipped test leaves the resource root and the
  // log as they were.
  void SetUp() override {
    const SoundFiles& files = SoundFiles::get();
    if (!files.oggMissing.empty()) GTEST_SKIP() << "no Ogg fixture: " << files.oggMissing;
    if (!files.mp3Missing.empty()) GTEST_SKIP() << "no MP3 fixture: " << files.mp3Missing;
    oldRoot_ = FileSystem::instance().resourceRoot();
    FileSystem::instance().setResourceRoot(files.folder);
    // Broken and missing files are the point of several tests; their lines are checked, not shown.
    setLogToStandardError(false);
  }

  void TearDown() override {
    // Comes before the log is turned back on, so that anything logged while the device closes
    // stays off standard error. The engine's back end is replaced here, and mixer_ must not be
    // used afterwards.
    audio().shutdown();
    setLogToStandardError(true);
    // TearDown also runs after a skipped SetUp, when no root was saved; the check keeps it from
    // setting an empty one.
    if (!oldRoot_.empty()) FileSystem::instance().setResourceRoot(oldRoot_);
  }

  // Hands the chosen back end to the engine. When the device does not open, the assertion returns
  // from this helper only, but a fatal failure inside SetUp still keeps the test body from
  // running.
  void use(Backend backend, bool fastDevice = false) {
    if (backend == Backend::Silent) {
      audio().setBackend(std::make_unique<SilentAudioBackend>());
      return;
    }
    std::string error;
    auto mixer = fastDevice ? openMixerOnFastDevice(error) : openMixerOnDummyDevice(error);
    ASSERT_NE(mixer, nullptr) << "the audio device did not open: " << error;
    // Taken before the move, because the engine owns the back end from then on. The pointer is
    // borrowed, valid only while the engine keeps this back end, and stays null on the silent one.
    mixer_ = mixer.get();
    audio().setBackend(std::move(mixer));
  }

  static AudioEngine& audio() { return AudioEngine::instance(); }
  static std::string path(const std::string& name) { return FileSystem::instance().fullPath(name); }

  MixerAudioBackend* mixer_ = nullptr;

 private:
  std::string oldRoot_;
};

class AudioOnEachBackend : public AudioFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    // GTEST_SKIP returns only from the base SetUp, so without this check a device would be opened
    // for a test that is not going to run.
    if (IsSkipped()) return;
    use(GetParam());
  }
};

using Event = std::tuple<AudioEvent::Kind, std::string, std::string, bool, unsigned>;

// Copies the fields of each event into a tuple so that a whole run of calls can be compared at
// once. The volume is not among them, so the loudness test uses a listener of its own.
struct EventRecorder {
  EventRecorder() {
    id = AudioEngine::instance().addListener(
        [this](const AudioEvent& e) { events.emplace_back(e.kind, e.op, e.file, e.loop, e.id); });
  }
  ~EventRecorder() { AudioEngine::instance().removeListener(id); }
  int id;
  std::vector<Event> events;
};

constexpr auto kMusic = AudioEvent::Kind::Music;
constexpr auto kEffect = AudioEvent::Kind::Effect;

}  // namespace

using AudioEvents = AudioFixture;

TEST_F(AudioEvents, ReportEveryCallInOrderWithItsFields) {
  use(Backend::Silent);
  EventRecorder recorder;
  audio().preloadBackgroundMusic("tone.ogg");
  audio().preloadEffect("tone.mp3");
  audio().playBackgroundMusic("tone.ogg", true);
  const unsigned first = audio().playEffect("tone.mp3");
  const unsigned second = audio().playEffect("voices/hello.wav", true);
  // A play of a missing file still returns an id and is reported like any other, and the later
  // stop of that id must name the file.
  const unsigned missing = audio().playEffect("gone.mp3");
  audio().stopEffect(first);
  audio().stopEffect(missing);
  audio().stopEffect(0);
  audio().pauseBackgroundMusic();
  audio().resumeBackgroundMusic();
  audio().stopAllEffects();
  // The flag that releases the music's data does not show in the event: the expected entry is the
  // same as for a plain stop.
  audio().stopBackgroundMusic(true);
  audio().unloadEffect("tone.mp3");
  audio().playBackgroundMusic("tone.ogg", false);

  const std::vector<Event> expected = {
      {kMusic, "preload", "tone.ogg", false, 0},
      {kEffect, "preload", "tone.mp3", false, 0},
      {kMusic, "play", "tone.ogg", true, 0},
      {kEffect, "play", "tone.mp3", false, first},
      {kEffect, "play", "voices/hello.wav", true, second},
      {kEffect, "play", "gone.mp3", false, missing},
      {kEffect, "stop", "tone.mp3", false, first},
      {kEffect, "stop", "gone.mp3", false, missing},
      {kEffect, "stop", "", false, 0},
      {kMusic, "pause", "", false, 0},
      {kMusic, "resume", "", false, 0},
      {kEffect, "stopAll", "", false, 0},
      {kMusic, "stop", "", false, 0},
      {kEffect, "unload", "tone.mp3", false, 0},
      {kMusic, "play", "tone.ogg", false, 0},
  };
  EXPECT_EQ(recorder.events, expected);
}

TEST_F(AudioEvents, StopOfAnIdTooOldToRememberNamesNoFile) {
  use(Backend::Silent);
  const unsigned old = audio().playEffect("tone.mp3");
  // Relies on ids rising by one per play: these calls get old + 1 to old + 2000, which pushes
  // `old` out of the engine's memory while old + 1999, the last but one, is still known.
  for (int i = 0; i < 2000; ++i) audio().playEffect("voices/hello.wav");
  // Created after the plays so that it holds just the two stops.
  EventRecorder recorder;
  audio().stopEffect(old);
  audio().stopEffect(old + 1999);
  const std::vector<Event> expected = {{kEffect, "stop", "", false, old},
                                       {kEffect, "stop", "voices/hello.wav", false, old + 1999}};
  EXPECT_EQ(recorder.events, expected);
}

TEST_F(AudioEvents, ListenersRemovedDuringAReportAreNotCalledAgain) {
  use(Backend::Silent);
  std::vector<std::string> calls;
  int second = 0;
  // Removes the other listener before its turn in the same report, and itself while it is still
  // running. Both ids are captured by reference because neither is known yet when the lambda is
  // made.
  int first = audio().addListener([&](const AudioEvent& e) {
    calls.push_back("first " + e.op);
    audio().removeListener(second);
    audio().removeListener(first);
  });
  second = audio().addListener([&](const AudioEvent& e) { calls.push_back("second " + e.op); });
  audio().pauseBackgroundMusic();
  audio().resumeBackgroundMusic();
  EXPECT_EQ(calls, std::vector<std::string>{"first pause"});
}

TEST_P(AudioOnEachBackend, EffectIdsAreNonZeroAndDistinct) {
  std::set<unsigned> ids;
  const char* files[] = {"tone.mp3", "tone.ogg", "gone.mp3", "broken.ogg"};
  // Cycles through the four files, 50 plays each, so that ids spent on missing and broken files
  // must differ from the rest as well.
  for (int i = 0; i < 200; ++i) {
    const unsigned id = audio().playEffect(files[i % 4]);
    EXPECT_NE(id, 0u);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 200u);
}

TEST_P(AudioOnEachBackend, AStaleIdStopsNothing) {
  // Looping, here and below, so that an effect can stop only because something stopped it and
  // never by reaching its end.
  const unsigned stopped = audio().playEffect("tone.mp3", true);
  audio().stopEffect(stopped);
  EXPECT_FALSE(audio().isEffectPlaying(stopped));
  // The next effect takes the voice the stopped one had.
  const unsigned next = audio().playEffect("tone.mp3", true);
  audio().stopEffect(stopped);
  EXPECT_TRUE(audio().isEffectPlaying(next));

  // With every voice busy, one more effect takes the oldest voice; the id that lost it is
  // stale and must not stop the effect now on its voice.
  audio().stopAllEffects();
  std::vector<unsigned> ids;
  // Runs one time more than there are voices, so ids.front() loses its voice to ids.back().
  for (int i = 0; i <= kEffectVoiceCount; ++i) ids.push_back(audio().playEffect("tone.ogg", true));
  EXPECT_FALSE(audio().isEffectPlaying(ids.front()));
  audio().stopEffect(ids.front());
  // If the stale stop had hit the voice's new owner, this count would be one short.
  EXPECT_EQ(std::count_if(ids.begin(), ids.end(),
                          [](unsigned id) { return AudioEngine::instance().isEffectPlaying(id); }),
            kEffectVoiceCount);
  EXPECT_TRUE(audio().isEffectPlaying(ids.back()));

  audio().stopAllEffects();
  EXPECT_FALSE(audio().isEffectPlaying(ids.back()));
}

TEST_P(AudioOnEachBackend, UnloadStopsTheEffectsPlayingThatFile) {
  const unsigned unloaded = audio().playEffect("tone.mp3", true);
  const unsigned other = audio().playEffect("tone.ogg", true);
  audio().unloadEffect("tone.mp3");
  EXPECT_FALSE(audio().isEffectPlaying(unloaded));
  EXPECT_TRUE(audio().isEffectPlaying(other));
  // Unloading is not forgetting the file: the next play decodes it again.
  EXPECT_TRUE(audio().isEffectPlaying(audio().playEffect("tone.mp3", true)));
  // Unloading a name that was never loaded must simply do nothing.
  audio().unloadEffect("never-loaded.mp3");
}

TEST_P(AudioOnEachBackend, AMissingFileIsOneLogLineAndPlaysNothing) {
  struct Call {
    const char* what;
    std::function<void()> call;
  };
  unsigned id = 0;
  const Call calls[] = {
      {"effect play", [&] { id = audio().playEffect("gone.mp3"); }},
      {"looping effect play", [&] { id = audio().playEffect("gone.mp3", true); }},
      {"effect preload", [] { audio().preloadEffect("gone.mp3"); }},
      {"music play", [] { audio().playBackgroundMusic("gone.mp3", true); }},
      {"music preload", [] { audio().preloadBackgroundMusic("gone.mp3"); }},
  };
  for (const Call& c : calls) {
    LogCapture log;
    c.call();
    // Comparing the whole list checks the number of lines as well as the text, which quotes the
    // name as the caller gave it and not the full path, and is the same on both back ends.
    EXPECT_EQ(log.lines, std::vector<std::string>{"kiln: missing sound \"gone.mp3\""}) << c.what;
  }
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(audio().isEffectPlaying(id));
  // A fresh capture: the id of the failed play, the unload and the resume must not bring up the
  // missing file a second time.
  LogCapture log;
  audio().stopEffect(id);
  audio().unloadEffect("gone.mp3");
  audio().resumeBackgroundMusic();
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  EXPECT_TRUE(log.lines.empty());
}

TEST_P(AudioOnEachBackend, AMissingMusicEndsTheMusicThatPlayed) {
  audio().playBackgroundMusic("tone.ogg", true);
  ASSERT_TRUE(audio().isBackgroundMusicPlaying());
  audio().playBackgroundMusic("folder/gone.ogg", true);
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  // The failed play must have dropped the old music for good, not paused it, or this resume would
  // bring it back.
  audio().resumeBackgroundMusic();
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_P(AudioOnEachBackend, MusicFollowsPlayPauseResumeAndStop) {
  struct Step {
    const char* what;
    std::function<void()> call;
    bool playing;
  };
  // The steps run in order on one engine, each starting from the state the last one left, so a
  // step cannot be moved or removed alone. The music loops, so the half-second tone cannot end
  // between two steps.
  const Step steps[] = {
      {"nothing played yet", [] {}, false},
      {"resume before any play", [] { audio().resumeBackgroundMusic(); }, false},
      {"pause before any play", [] { audio().pauseBackgroundMusic(); }, false},
      {"play", [] { audio().playBackgroundMusic("tone.ogg", true); }, true},
      {"pause", [] { audio().pauseBackgroundMusic(); }, false},
      {"pause twice", [] { audio().pauseBackgroundMusic(); }, false},
      {"resume", [] { audio().resumeBackgroundMusic(); }, true},
      {"resume twice", [] { audio().resumeBackgroundMusic(); }, true},
      {"play other music", [] { audio().playBackgroundMusic("tone.mp3", true); }, true},
      {"stop keeping the data", [] { audio().stopBackgroundMusic(); }, false},
      {"resume after stop", [] { audio().resumeBackgroundMusic(); }, false},
      {"play the kept music", [] { audio().playBackgroundMusic("tone.mp3", true); }, true},
      {"pause, then stop", [] { audio().pauseBackgroundMusic(), audio().stopBackgroundMusic(); },
       false},
      {"resume after a paused stop", [] { audio().resumeBackgroundMusic(); }, false},
      {"play while stopped", [] { audio().playBackgroundMusic("tone.ogg", true); }, true},
      {"stop and release", [] { audio().stopBackgroundMusic(true); }, false},
      {"resume after release", [] { audio().resumeBackgroundMusic(); }, false},
      {"play after release", [] { audio().playBackgroundMusic("tone.ogg", true); }, true},
      {"stop twice", [] { audio().stopBackgroundMusic(), audio().stopBackgroundMusic(true); },
       false},
  };
  for (const Step& step : steps) {
    step.call();
    EXPECT_EQ(audio().isBackgroundMusicPlaying(), step.playing) << step.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioOnEachBackend,
                         ::testing::Values(Backend::Silent, Backend::Mixer), [](const auto& info) {
                           return info.param == Backend::Silent ? "silent" : "mixer";
                         });

class AudioMixer : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    if (IsSkipped()) return;
    use(Backend::Mixer, true);
  }
};

TEST_F(AudioMixer, DecodesOggAndMp3IntoTheTone) {
  for (const char* name : {"tone.ogg", "tone.mp3"}) {
    SCOPED_TRACE(name);
    audio().preloadEffect(name);
    auto sound = mixer_->decodedEffect(path(name));
    ASSERT_TRUE(sound.has_value());
    ASSERT_GT(sound->channels, 0);
    const std::size_t frames = sound->samples.size() / sound->channels;
    const double seconds = static_cast<double>(frames) / sound->frequency;
    // Encoders pad the start and end a little.
    EXPECT_GE(seconds, kToneSeconds - 0.01);
    EXPECT_LE(seconds, kToneSeconds + 0.1);

    // Count rising zero crossings of the first channel away from the padded ends.
    int peak = 0, crossings = 0;
    // Keeps the middle three fifths. With 22050 frames that is frames 4410 to 17640, or 0.3 s, in
    // which a 440 Hz tone rises through zero 132 times: 132 * 44100 / 13230 = 440. One crossing
    // more or less shifts the result by 3.3 Hz, inside the 8.8 Hz allowed.
    const std::size_t from = frames / 5, to = frames - frames / 5;
    for (std::size_t f = from; f + 1 < to; ++f) {
      const int a = sound->samples[f * sound->channels];
      const int b = sound->samples[(f + 1) * sound->channels];
      peak = std::max(peak, std::abs(a));
      // Counting zero on the upper side only means a sample that is exactly 0 neither hides a
      // crossing nor counts it twice.
      if (a < 0 && b >= 0) ++crossings;
    }
    const double hertz = crossings * static_cast<double>(sound->frequency) / (to - from);
    EXPECT_NEAR(hertz, kToneHertz, kToneHertz * 0.02);
    // The tone was written at half of full scale; the wide margin leaves room for what lossy
    // encoding does to the peak.
    EXPECT_NEAR(peak, 16384, 2500);
  }
  audio().unloadEffect("tone.ogg");
  EXPECT_FALSE(mixer_->decodedEffect(path("tone.ogg")).has_value());
}

TEST_F(AudioMixer, EffectsAndMusicPlayToTheirEnd) {
  for (const char* name : {"tone.ogg", "tone.mp3"}) {
    SCOPED_TRACE(name);
    const unsigned done = audio().playEffect(name);
    EXPECT_TRUE(audio().isEffectPlaying(done));
    // Started while the first effect still sounds, so the two overlap and the end of one must
    // leave the other playing.
    const unsigned looping = audio().playEffect(name, true);
    EXPECT_TRUE(waitUntil([&] { return !audio().isEffectPlaying(done); }, 10));
    EXPECT_TRUE(audio().isEffectPlaying(looping));

    // The finished effect's channel is free again; its id must not stop what plays there.
    audio().stopEffect(looping);
    const unsigned next = audio().playEffect(name, true);
    audio().stopEffect(done);
    EXPECT_TRUE(audio().isEffectPlaying(next));
    audio().stopAllEffects();

    audio().playBackgroundMusic(name, false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(waitUntil([] { return !audio().isBackgroundMusicPlaying(); }, 10));
  }
}

TEST_F(AudioMixer, LoopingMusicKeepsPlaying) {
  // Played first without looping, so that the loop flag has to come from the second call and not
  // from the music it replaces.
  audio().playBackgroundMusic("tone.ogg", false);
  audio().playBackgroundMusic("tone.mp3", true);
  // Long enough for several passes of the half-second tone (three on a device in real time).
  std::this_thread::sleep_for(std::chrono::duration<double>(1.5 / kFastDeviceSpeed + 0.1));
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioMixer, AnUndecodableFileIsOneLogLineAndPlaysNothing) {
  struct Call {
    const char* what;
    std::function<void()> call;
  };
  unsigned id = 0;
  const Call calls[] = {
      {"effect play", [&] { id = audio().playEffect("broken.ogg", true); }},
      {"effect preload", [] { audio().preloadEffect("broken.ogg"); }},
      {"music play", [] { audio().playBackgroundMusic("broken.ogg", true); }},
      {"music preload", [] { audio().preloadBackgroundMusic("broken.ogg"); }},
  };
  for (const Call& c : calls) {
    LogCapture log;
    c.call();
    // Unlike the test for missing files, this pins only the number of lines and the file's name,
    // not the wording.
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_EQ(log.count("broken.ogg"), 1) << c.what;
  }
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(audio().isEffectPlaying(id));
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  EXPECT_FALSE(mixer_->decodedEffect(path("broken.ogg")).has_value());
}

TEST_F(AudioMixer, WithoutADeviceTheEngineStaysSilentAfterOneLine) {
  // A driver name SDL does not know makes the open fail. The engine's back end is replaced below,
  // so the fixture's mixer_ is of no use in the rest of this test.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    LogCapture log;
    EXPECT_FALSE(audio().openDevice());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.count("kiln: no audio device"), 1);
  }
  EXPECT_STREQ(audio().backend().name(), "silent");
  // The silent back end still keeps track of state, so looping music counts as playing although
  // nothing can be heard.
  audio().playBackgroundMusic("tone.ogg", true);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(audio().openDevice());
  EXPECT_STREQ(audio().backend().name(), "mixer");
  // The device is SDL_mixer's alone: a second back end cannot open it meanwhile.
  std::string error;
  EXPECT_EQ(MixerAudioBackend::open(error), nullptr);
  EXPECT_FALSE(error.empty());
  // Opening again closes the first device before it opens the next.
  EXPECT_TRUE(audio().openDevice());
  audio().shutdown();
  EXPECT_STREQ(audio().backend().name(), "silent");
  // Shutdown must have freed the device for others. The mixer opened here is a temporary and
  // closes it again at the end of the statement.
  EXPECT_NE(MixerAudioBackend::open(error), nullptr);
}

// ---- loudness

TEST_F(AudioEvents, VolumesAreReportedClampedAndKept) {
  AudioEngine& audio = AudioEngine::instance();
  std::vector<std::pair<bool, float>> heard;
  int id = audio.addListener([&](const AudioEvent& e) {
    if (e.op == "volume") heard.emplace_back(e.kind == AudioEvent::Kind::Music, e.volume);
  });
  audio.setMusicVolume(0.5f);
  audio.setEffectsVolume(1.7f);
  audio.setEffectsVolume(-2);
  // Not a number is ignored, not clamped: it sends no event and leaves the volume at 0.5, so four
  // calls give three entries. The 1.7 above is reported as 1 and the -2 as 0.
  audio.setMusicVolume(std::nanf(""));
  audio.removeListener(id);
  EXPECT_EQ(heard, (std::vector<std::pair<bool, float>>{{true, 0.5f}, {false, 1}, {false, 0}}));
  EXPECT_EQ(audio.musicVolume(), 0.5f);
  EXPECT_EQ(audio.effectsVolume(), 0);
  // The engine outlives the test, and later tests count on full volume. The listener is already
  // removed, so these calls do not reach `heard`.
  audio.setMusicVolume(1);
  audio.setEffectsVolume(1);
}

// A silent back end that remembers the levels it was given.
class LevelBackend final : public AudioBackend {
 public:
  // Keeps a reference, because the engine owns and destroys the back end while the test still has
  // to read the levels. The vector must outlive the back end.
  explicit LevelBackend(std::vector<std::pair<char, float>>& levels) : levels_(levels) {}
  const char* name() const override { return "levels"; }
  bool playMusic(const std::string&, bool) override { return true; }
  bool preloadMusic(const std::string&) override { return true; }
  void stopMusic(bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() const override { return false; }
  bool playEffect(unsigned, const std::string&, bool) override { return true; }
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  bool isEffectPlaying(unsigned) const override { return false; }
  bool preloadEffect(const std::string&) override { return true; }
  void unloadEffect(const std::string&) override {}
  void setMusicVolume(float v) override { levels_.emplace_back('m', v); }
  void setEffectsVolume(float v) override { levels_.emplace_back('e', v); }

 private:
  std::vector<std::pair<char, float>>& levels_;
};

// Needs no sound files, so it does without the fixture and its skips, but must then clean up after
// itself.
TEST(AudioLoudness, TheBackEndGetsEveryLevelAndANewOneStartsAtThem) {
  AudioEngine& audio = AudioEngine::instance();
  std::vector<std::pair<char, float>> first, second;
  audio.setBackend(std::make_unique<LevelBackend>(first));
  audio.setMusicVolume(0.5f);
  audio.setEffectsVolume(0.25f);
  audio.setBackend(std::make_unique<LevelBackend>(second));
  using Levels = std::vector<std::pair<char, float>>;
  // The first two entries come from setBackend, which passes on the current levels, music first,
  // and the others from the two calls. The 1s hold only if earlier tests left the volumes at full.
  EXPECT_EQ(first, (Levels{{'m', 1}, {'e', 1}, {'m', 0.5f}, {'e', 0.25f}}));
  EXPECT_EQ(second, (Levels{{'m', 0.5f}, {'e', 0.25f}}));
  audio.setMusicVolume(1);
  audio.setEffectsVolume(1);
  // Makes the engine let go of the last LevelBackend before the vectors it refers to go out of
  // scope.
  audio.setBackend(nullptr);
}
