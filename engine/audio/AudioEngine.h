#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/AudioBackend.h"
#include "base/Listeners.h"

namespace kiln {

// One call of the audio engine, as listeners see it. `op` is "play", "stop", "pause",
// "resume", "preload" or "volume" for music and "play", "stop", "stopAll", "preload",
// "unload" or "volume" for effects. `file` is the resource name the call names (for an effect stop,
// the file that id played; empty when the id is unknown or too old). `loop` is set for plays, `id`
// for effect plays and stops. `served` is the file the locale overlay served for `file` when that
// is another one (empty otherwise), for plays and preloads. The event is transient: a listener
// copies what it keeps.
struct AudioEvent {
  enum class Kind { Music, Effect };
  Kind kind = Kind::Music;
  std::string op;
  std::string file;
  bool loop = false;
  unsigned id = 0;
  std::string served = {};
  float volume = 1;  // "volume" only: the new loudness, 0 to 1
};

using AudioListener = std::function<void(const AudioEvent&)>;

// The game's audio: one background music and any number of sound effects.
//
// Files are resource names, resolved through the file system and its locale overlay. A file that
// does not exist is one log line (`kiln: missing sound "name"`) per call and plays nothing; the
// call still reaches the listeners and a play still returns an id, so the caller's later stop stays
// harmless. Effect ids are non-zero and never repeat; an id whose effect has ended stops
// nothing. The engine plays through a back end: silent until one is set or the device is
// opened. Main thread only.
class AudioEngine {
 public:
  // The running engine's audio (the runtime makes it, with the back end it was given).
  static AudioEngine& instance();
  AudioEngine();

  // Replaces the back end (null: the silent one). Whatever the old one played ends with it.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // Plays through SDL_mixer on the audio device; when the device cannot be opened, logs one
  // line and stays silent. Returns whether the device is in use.
  bool openDevice();
  const AudioBackend& backend() const { return *backend_; }
  // Stops every sound and closes the device (call it before SDL_Quit). The engine stays usable,
  // silent. Listeners stay registered.
  void shutdown();

  void playBackgroundMusic(const std::string& file, bool loop);
  void preloadBackgroundMusic(const std::string& file);
  // The music stays decoded for a later play unless releaseData is set.
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // True while music sounds: played and neither paused, stopped nor finished.
  bool isBackgroundMusicPlaying() const;
  // The music last asked to play, until it is stopped ("" then).
  const std::string& currentBackgroundMusic() const { return currentMusic_; }

  unsigned playEffect(const std::string& file, bool loop = false);
  void stopEffect(unsigned id);
  void stopAllEffects();
  bool isEffectPlaying(unsigned id) const;
  void preloadEffect(const std::string& file);
  // Forgets the decoded effect; its playing instances stop.
  void unloadEffect(const std::string& file);

  // Loudness of the music and of all effects, 0 to 1 (values outside are clamped; not a
  // number is refused with a log line). Kept when the back end changes.
  void setMusicVolume(float volume);
  void setEffectsVolume(float volume);
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

  // Listeners hear every call above as it is made, before anything it logs, in the order of
  // registration. A listener may add or remove listeners, itself included.
  int addListener(AudioListener listener);
  void removeListener(int id);

 private:
  // The full path of an existing file, or nothing after one log line.
  bool resolve(const std::string& file, std::string& path) const;
  // What the locale overlay serves for `file`, when that is another file ("" otherwise).
  static std::string servedFor(const std::string& file);
  void report(const AudioEvent& event);
  unsigned nextEffectId();
  std::string fileOfEffect(unsigned id) const;

  std::unique_ptr<AudioBackend> backend_;
  Listeners<const AudioEvent&> listeners_;
  std::string currentMusic_;
  unsigned lastEffectId_ = 0;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  // The files of the latest effect ids, so that a stop can say what it stops.
  static constexpr unsigned kRememberedEffects = 1024;
  std::array<std::pair<unsigned, std::string>, kRememberedEffects> recentEffects_;
};

}  // namespace kiln
