#include "audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "audio/AudioLimiter.h"
#include "base/Log.h"

namespace kiln {

namespace {

// SDL_mixer's device and channels are process-wide, so two back ends would fight over them.
bool mixerOpen = false;

constexpr int kMusicLoopForever = -1;
constexpr int kMusicPlayOnce = 1;

}  // namespace

struct MixerAudioBackend::State {
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  std::unordered_map<std::string, Mix_Chunk*> effects;
  // The engine id each channel last played; a channel that finished keeps it, harmlessly,
  // until it is given to another effect.
  std::array<unsigned, kEffectVoiceCount> channelOwner{};
  // When each channel last started, counted in plays: SDL_mixer's own oldest-channel query
  // works in milliseconds and cannot tell apart effects started in the same frame.
  std::array<std::uint64_t, kEffectVoiceCount> channelStarted{};
  std::uint64_t plays = 0;
  std::unordered_map<std::string, Mix_Music*> music;

  // SDL_mixer sums the channels in 16 bits, which saturates when a tap's sound, a spoken
  // word and the music peak together. So every effect channel hands its samples to `bus`
  // instead (and passes on silence); after the mix, the music that SDL_mixer mixed alone is
  // added and the limiter brings the sum under full scale. Only the audio thread touches
  // `bus`, `busOffset` and `limiter`, inside SDL_mixer's mixing call.
  std::optional<AudioLimiter> limiter;  // none when the device does not take 16-bit samples
  std::vector<float> bus;
  // How far into this round's mix each channel has come, in samples: a looping sound that
  // ends inside a round reaches its channel's effect in pieces, one after the other.
  std::array<std::size_t, kEffectVoiceCount> busOffset{};
  // SDL_mixer applies a channel's volume after its effects, to the silence they pass on, so
  // the bus applies it instead (in SDL_mixer's steps of 1/128). Set on the main thread.
  std::atomic<float> effectsVolume{1.0f};

  static void SDLCALL captureChannel(int channel, void* stream, int length, void* self) {
    auto* state = static_cast<State*>(self);
    if (channel < 0 || channel >= kEffectVoiceCount) return;
    auto* samples = static_cast<std::int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    const std::size_t at = state->busOffset[static_cast<std::size_t>(channel)];
    if (state->bus.size() < at + count) state->bus.resize(at + count, 0.0f);
    const float volume = state->effectsVolume.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) state->bus[at + i] += samples[i] * volume;
    std::fill(samples, samples + count, std::int16_t{0});
    state->busOffset[static_cast<std::size_t>(channel)] = at + count;
  }

  static void SDLCALL limitMix(void* self, Uint8* stream, int length) {
    auto* state = static_cast<State*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    if (state->bus.size() < count) state->bus.resize(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) state->bus[i] += samples[i];
    const std::size_t channels = static_cast<std::size_t>(std::max(1, state->channels));
    state->limiter->process(state->bus.data(), samples, count / channels);
    std::fill(state->bus.begin(), state->bus.end(), 0.0f);
    state->busOffset.fill(0);
  }

  Mix_Chunk* effect(const std::string& path) {
    if (auto found = effects.find(path); found != effects.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      log("kiln: cannot decode sound \"%s\" (%s)", path.c_str(), Mix_GetError());
      return nullptr;
    }
    effects.emplace(path, chunk);
    return chunk;
  }

  Mix_Music* loadMusic(const std::string& path) {
    if (auto found = music.find(path); found != music.end()) return found->second;
    Mix_Music* loaded = Mix_LoadMUS(path.c_str());
    if (!loaded) {
      log("kiln: cannot decode music \"%s\" (%s)", path.c_str(), Mix_GetError());
      return nullptr;
    }
    music.emplace(path, loaded);
    return loaded;
  }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
  if (mixerOpen) {
    error = "the mixer is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
  const int formats = Mix_Init(wanted);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // A build of SDL_mixer without a decoder still plays the other format, so this is worth a
  // line but not a reason to give up the device.
  if ((formats & MIX_INIT_OGG) == 0) log("kiln: the mixer cannot decode Ogg Vorbis");
  if ((formats & MIX_INIT_MP3) == 0) log("kiln: the mixer cannot decode MP3");
  Mix_AllocateChannels(kEffectVoiceCount);

  auto state = std::make_unique<State>();
  Mix_QuerySpec(&state->frequency, &state->format, &state->channels);
  if (state->format == AUDIO_S16SYS) {
    state->limiter.emplace(state->frequency, state->channels);
    state->bus.assign(static_cast<std::size_t>(4096 * std::max(1, state->channels)), 0.0f);
    Mix_SetPostMix(&State::limitMix, state.get());
  } else {
    log("kiln: the audio device takes no 16-bit samples; overlapping sounds may clip");
  }
  mixerOpen = true;
  return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(state)));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [path, chunk] : state_->effects) Mix_FreeChunk(chunk);
  for (auto& [path, music] : state_->music) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixerOpen = false;
}

bool MixerAudioBackend::playMusic(const std::string& path, bool loop) {
  Mix_Music* music = state_->loadMusic(path);
  if (!music) {
    // The caller asked for other music, so the old one ends whether or not the new one plays.
    Mix_HaltMusic();
    return false;
  }
  if (Mix_PlayMusic(music, loop ? kMusicLoopForever : kMusicPlayOnce) != 0) {
    log("kiln: cannot play music \"%s\" (%s)", path.c_str(), Mix_GetError());
    return false;
  }
  return true;
}

bool MixerAudioBackend::preloadMusic(const std::string& path) {
  return state_->loadMusic(path) != nullptr;
}

void MixerAudioBackend::stopMusic(bool releaseData) {
  Mix_HaltMusic();
  if (!releaseData) return;
  for (auto& [path, music] : state_->music) Mix_FreeMusic(music);
  state_->music.clear();
}

void MixerAudioBackend::pauseMusic() {
  if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
  Mix_ResumeMusic();
}

bool MixerAudioBackend::isMusicPlaying() const {
  // Paused music still counts as playing for SDL_mixer.
  return Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool MixerAudioBackend::playEffect(unsigned id, const std::string& path, bool loop) {
  Mix_Chunk* chunk = state_->effect(path);
  if (!chunk) return false;
  const int loops = loop ? -1 : 0;
  int channel = -1;
  for (int c = 0; c < kEffectVoiceCount && channel < 0; ++c) {
    if (!Mix_Playing(c)) channel = c;
  }
  if (channel < 0) {
    // Every channel is busy: a new sound matters more to the child than the oldest one.
    channel = 0;
    for (int c = 1; c < kEffectVoiceCount; ++c) {
      if (state_->channelStarted[c] < state_->channelStarted[channel]) channel = c;
    }
    Mix_HaltChannel(channel);
  }
  if (state_->limiter) {
    // On the silent channel, before the play, so not one buffer of it bypasses the bus.
    // SDL_mixer drops a channel's effects when its sound ends; a stale one would count twice.
    while (Mix_UnregisterEffect(channel, &State::captureChannel) != 0) {
    }
    Mix_RegisterEffect(channel, &State::captureChannel, nullptr, state_.get());
  }
  channel = Mix_PlayChannel(channel, chunk, loops);
  if (channel < 0 || channel >= kEffectVoiceCount) {
    log("kiln: cannot play sound \"%s\" (%s)", path.c_str(), Mix_GetError());
    return false;
  }
  state_->channelOwner[channel] = id;
  state_->channelStarted[channel] = ++state_->plays;
  return true;
}

void MixerAudioBackend::stopEffect(unsigned id) {
  if (id == 0) return;
  for (int channel = 0; channel < kEffectVoiceCount; ++channel) {
    if (state_->channelOwner[channel] != id) continue;
    Mix_HaltChannel(channel);
    state_->channelOwner[channel] = 0;
  }
}

void MixerAudioBackend::stopAllEffects() {
  Mix_HaltChannel(-1);
  state_->channelOwner.fill(0);
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) const {
  if (id == 0) return false;
  for (int channel = 0; channel < kEffectVoiceCount; ++channel) {
    if (state_->channelOwner[channel] == id) return Mix_Playing(channel) != 0;
  }
  return false;
}

bool MixerAudioBackend::preloadEffect(const std::string& path) {
  return state_->effect(path) != nullptr;
}

void MixerAudioBackend::unloadEffect(const std::string& path) {
  auto found = state_->effects.find(path);
  if (found == state_->effects.end()) return;
  for (int channel = 0; channel < kEffectVoiceCount; ++channel) {
    if (Mix_GetChunk(channel) == found->second) {
      Mix_HaltChannel(channel);
      state_->channelOwner[channel] = 0;
    }
  }
  Mix_FreeChunk(found->second);
  state_->effects.erase(found);
}

std::optional<MixerAudioBackend::DecodedSound> MixerAudioBackend::decodedEffect(
    const std::string& path) const {
  auto found = state_->effects.find(path);
  if (found == state_->effects.end() || state_->format != AUDIO_S16SYS) return std::nullopt;
  const Mix_Chunk* chunk = found->second;
  DecodedSound sound;
  sound.frequency = state_->frequency;
  sound.channels = state_->channels;
  sound.samples.resize(chunk->alen / sizeof(std::int16_t));
  std::memcpy(sound.samples.data(), chunk->abuf, sound.samples.size() * sizeof(std::int16_t));
  return sound;
}

void MixerAudioBackend::setMusicVolume(float volume) {
  Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::setEffectsVolume(float volume) {
  const int level = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  state_->effectsVolume.store(static_cast<float>(level) / MIX_MAX_VOLUME,
                              std::memory_order_relaxed);
  // -1: every channel, so effects that play now and later sound at this level.
  Mix_Volume(-1, level);
}

}  // namespace kiln
