#include "runner/Runtime.h"

#include <cctype>
#include <utility>

#include "armature/Armature.h"
#include "audio/AudioBackend.h"
#include "audio/AudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Service.h"
#include "net/HttpClient.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "runner/Application.h"
#include "runner/Engine.h"
#include "scene/Stage.h"
#include "sprite/SpriteFrameCache.h"
#include "storage/Settings.h"

namespace kiln {

namespace {

// A plain pointer: a runtime still running at process exit is left alone (the other statics
// it would reach may be gone by then); hosts stop it themselves.
Runtime* theRuntime = nullptr;

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool Runtime::start(RuntimeConfig config) {
  if (theRuntime) {
    log("kiln: the engine is already running");
    return false;
  }
  // The constructor installs each service as soon as it is made, so a later service (and
  // anything it calls) finds the earlier ones through their accessors.
  theRuntime = new Runtime(std::move(config));
  return true;
}

void Runtime::stop() {
  // The services' accessors still reach it while it ends.
  delete theRuntime;
  theRuntime = nullptr;
}

void Runtime::restart() {
  RuntimeConfig config;
  if (theRuntime) {
    const RuntimeConfig& old = theRuntime->config_;
    // The folders as they are now: a test may have moved them before it restarts.
    config.resourceRoot = theRuntime->files_->resourceRoot();
    config.writableFolder = theRuntime->files_->writableFolderSetting();
    config.appName = old.appName;
    config.appVersion = old.appVersion;
    config.renderer = old.renderer;
  }
  stop();
  start(std::move(config));
}

bool Runtime::running() {
  return theRuntime != nullptr;
}

Runtime& Runtime::current() {
  if (!theRuntime) reportMissingService("Runtime");
  return *theRuntime;
}

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)) {
  files_ = std::make_unique<FileSystem>();
  files_->setResourceRoot(config_.resourceRoot);
  files_->setDataFolderName(lowerCase(config_.appName));
  if (!config_.writableFolder.empty()) files_->setWritableFolder(config_.writableFolder);
  Service<FileSystem>::install(files_.get());

  settings_ = std::make_unique<Settings>();
  Service<Settings>::install(settings_.get());
  textures_ = std::make_unique<TextureCache>();
  Service<TextureCache>::install(textures_.get());
  spriteFrames_ = std::make_unique<SpriteFrameCache>();
  Service<SpriteFrameCache>::install(spriteFrames_.get());
  armatures_ = std::make_unique<ArmatureDataManager>();
  Service<ArmatureDataManager>::install(armatures_.get());

  audio_ = std::make_unique<AudioEngine>();
  Service<AudioEngine>::install(audio_.get());
  if (config_.audio) audio_->setBackend(std::move(config_.audio));

  engine_ = std::make_unique<Engine>();
  engine_->setFrameRenderer(config_.renderer);
  Service<Engine>::install(engine_.get());
  Stage::setCurrent(engine_.get());
  setEngineTimeSource([engine = engine_.get()] { return engine->totalTime(); });

  http_ = std::make_unique<HttpClient>();
  http_->setUserAgent(config_.appName + "/" + config_.appVersion);
  Service<HttpClient>::install(http_.get());
  httpHook_ = engine_->addFrameStartHook([http = http_.get()] { http->deliverCompleted(); });
}

Runtime::~Runtime() {
  // Transfers end first, so that no completion arrives for a scene that has gone.
  engine_->removeFrameStartHook(httpHook_);
  http_->shutdown();
  // The scenes leave while the engine is still their stage (they unschedule what they
  // started and say goodbye to the host); then the application goes.
  engine_->tearDown();
  Application::reset();
  audio_->shutdown();
  AutoreleasePool::current().drain();

  // Each service goes after everything made later; objects that outlive the runtime find no
  // stage and unschedule nothing.
  Service<HttpClient>::install(nullptr);
  http_.reset();
  setEngineTimeSource(nullptr);
  Stage::setCurrent(nullptr);
  Service<Engine>::install(nullptr);
  engine_.reset();
  Service<AudioEngine>::install(nullptr);
  audio_.reset();
  Service<ArmatureDataManager>::install(nullptr);
  armatures_.reset();
  Service<SpriteFrameCache>::install(nullptr);
  spriteFrames_.reset();
  Service<TextureCache>::install(nullptr);
  textures_.reset();
  Service<Settings>::install(nullptr);
  settings_.reset();
  Service<FileSystem>::install(nullptr);
  files_.reset();
}

}  // namespace kiln
