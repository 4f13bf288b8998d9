#pragma once

#include <memory>
#include <string>

#include "audio/AudioBackend.h"

namespace kiln {

class ArmatureDataManager;
class AudioEngine;
class Engine;
class FileSystem;
class FrameRenderer;
class HttpClient;
class Settings;
class SpriteFrameCache;
class TextureCache;

// Everything the engine's services are made from.
struct RuntimeConfig {
  // Where resource names are read from.
  std::string resourceRoot = "Resources";
  // Where the app stores what it keeps; empty: a folder named after the app (in lower case)
  // under the user's data folder.
  std::string writableFolder;
  // The app's name and version: the default writable folder's name and the HTTP user agent
  // ("Name/version").
  std::string appName = "kiln";
  std::string appVersion = "1.0";
  // The audio back end; null: silent (a desktop host may open the device later, through
  // `AudioEngine::openDevice`).
  std::unique_ptr<AudioBackend> audio;
  // Draws the frames; null: nothing is drawn until a host sets one on the engine.
  FrameRenderer* renderer = nullptr;
};

// The one owner of the engine's services. `start` makes them from one configuration, in this
// order: file system, settings, texture cache, sprite-frame cache, armature data, audio, the
// engine (scene runner and the nodes' stage), HTTP client. `stop` ends them in reverse: the
// HTTP client's transfers first (no call-back runs after it), then the scenes leave the
// stage, the application goes, the sound stops, and each service is destroyed after every
// service made later. Their `instance()` accessors reach the running runtime's; a runtime
// started after another sees none of the old one's state.
//
// Per frame, inside `Engine::step`: HTTP completions are delivered at the start (on the main
// thread, in the order sent), the autorelease pool drains at the end.
class Runtime {
 public:
  // Refused, with one log line, while a runtime runs.
  static bool start(RuntimeConfig config);
  // Does nothing when none runs.
  static void stop();
  // Stops the running runtime (if any) and starts a fresh one from the same configuration,
  // with the file system's folders as they are now, silent (a back end object went with the
  // old runtime). Tests start every case from a clean engine this way.
  static void restart();
  static bool running();
  // The running runtime; using it while none runs is a programmer's mistake.
  static Runtime& current();

  // The configuration it was started with (without the audio back end, which the audio
  // engine now owns).
  const RuntimeConfig& config() const { return config_; }

  FileSystem& fileSystem() { return *files_; }
  Settings& settings() { return *settings_; }
  TextureCache& textures() { return *textures_; }
  SpriteFrameCache& spriteFrames() { return *spriteFrames_; }
  ArmatureDataManager& armatures() { return *armatures_; }
  AudioEngine& audio() { return *audio_; }
  Engine& engine() { return *engine_; }
  HttpClient& http() { return *http_; }

  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

 private:
  explicit Runtime(RuntimeConfig config);

  RuntimeConfig config_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SpriteFrameCache> spriteFrames_;
  std::unique_ptr<ArmatureDataManager> armatures_;
  std::unique_ptr<AudioEngine> audio_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<HttpClient> http_;
  int httpHook_ = 0;
};

}  // namespace kiln
