/*
 * Starts and stops whole runtimes in one process and checks that services such as files, settings,
 * textures, audio, HTTP and the engine begin afresh with each start. The fixture stops the runtime
 * that the test runner had started, gives each test two resource and writable trees called a and
 * b, and afterwards starts the runner's configuration again. A fixture test therefore has to call
 * Runtime::start() before it uses a service, and a start while another runtime runs is refused.
 * Further cases cover the order of teardown, the names taken from the configuration, the fixed
 * clock and the line a service dies with when no engine runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "net/HttpClient.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "scene/Scene.h"
#include "scene/Stage.h"
#include "scheduler/Scheduler.h"
#include "sprite/SpriteFrame.h"
#include "sprite/SpriteFrameCache.h"
#include "storage/Settings.h"

using namespace kiln;
using ::testing::ElementsAre;

namespace {

// A scene that notes what the services look like while it leaves the stage.
class LeavingScene : public Scene {
 public:
  static LeavingScene* create(std::vector<std::string>* notes) {
    auto* scene = createAutoreleased<LeavingScene>();
    scene->notes_ = notes;
    return scene;
  }
  // The note is taken after the base class has handled the exit, so it shows what a scene can
  // still reach at that point: the stage and the texture cache must outlive it.
  void onExit() override {
    Scene::onExit();
    notes_->push_back(std::string("exit: stage ") + (Stage::current() ? "set" : "gone") +
                      ", textures " + std::to_string(TextureCache::instance().size()));
    AudioEngine::instance().stopBackgroundMusic();
  }
  // Writes through notes_, so the vector must outlive the scene. The test declares it before the
  // scene is made and stops the runtime before it goes out of scope.
  ~LeavingScene() override { notes_->push_back("deleted"); }

 private:
  std::vector<std::string>* notes_ = nullptr;
};

// Each test starts and stops runtimes of its own over two temporary trees, and leaves the
// test runner's runtime as it found it.
class RuntimeTest : public ::testing::Test {
 protected:
  // The runner's values are copied out before Runtime::stop(), because FileSystem::instance() ends
  // the process once no engine runs.
  void SetUp() override {
    previous_.resourceRoot = FileSystem::instance().resourceRoot();
    previous_.writableFolder = FileSystem::instance().writableFolderSetting();
    previous_.appName = Runtime::current().config().appName;
    previous_.appVersion = Runtime::current().config().appVersion;
    // Process id and test name keep trees apart when several test processes run at once: process
    // 4242 running ASecondStartIsRefusedWhileOneRuns uses
    // kiln-runtime-4242-ASecondStartIsRefusedWhileOneRuns.
    root_ = std::filesystem::temp_directory_path() /
            ("kiln-runtime-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a tree left by a run that never reached TearDown() is
    // cleared first.
    std::filesystem::remove_all(root_);
    for (const char* side : {"a", "b"}) {
      std::filesystem::create_directories(root_ / side / "resources");
      std::filesystem::create_directories(root_ / side / "writable");
    }
    Runtime::stop();
  }
  void TearDown() override {
    // start() refuses while a runtime runs, so whatever the test left running goes first. Some
    // tests end with none running, so stop() must also cope with that.
    Runtime::stop();
    Runtime::start(std::move(previous_));
    std::filesystem::remove_all(root_);
  }

  RuntimeConfig configOf(const std::string& side) const {
    RuntimeConfig config;
    config.resourceRoot = (root_ / side / "resources").string();
    config.writableFolder = (root_ / side / "writable").string();
    config.appName = "Probe";
    return config;
  }
  void write(const std::string& side, const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // runtime reads it.
    std::ofstream(root_ / side / "resources" / name) << text;
  }
  // A one-bone armature "Hero" over a 4 x 4 atlas, in one side's resources.
  void writeArmature(const std::string& side) {
    // Four bytes for each of 16 pixels: 64 bytes, all 255.
    std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    ASSERT_TRUE(writePng((root_ / side / "resources" / "hero.png").string(), 4, 4, white.data()));
    // The files refer to each other by name: hero.json names hero.plist as its atlas and body.png
    // as the bone's frame, and hero.plist defines body.png and names hero.png as its picture.
    // Renaming one means changing the others.
    write(side, "hero.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>picture</key><string>hero.png</string><key>frames</key><dict>
<key>body.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
<key>w</key><integer>4</integer><key>h</key><integer>4</integer><key>rotated</key><false/>
<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
<key>originalWidth</key><integer>4</integer><key>originalHeight</key><integer>4</integer></dict>
</dict></dict></plist>)");
    write(side, "hero.json",
          R"({"name": "Hero", "atlas": "hero.plist", "size": [10, 10], "anchor": [0.5, 0.5],
      "bones": [{"name": "body", "parent": "", "frame": "body.png", "x": 5, "y": 5, "z": 1}],
      "animations": []})");
  }

  RuntimeConfig previous_;
  std::filesystem::path root_;
};

// A plain TEST, because the fixture's SetUp() would stop the very runtime whose user agent is read
// here.
TEST(GameRuntime, TheGameAsksWithItsNameAndTheBuildVersion) {
  // The test runner runs the game's own configuration.
  EXPECT_EQ(HttpClient::instance().userAgent(), std::string("Fennerwick/") + FW_VERSION);
}

// The first half leaves marks in one runtime, the second half looks for them in the next. The
// callbacks write to locals that outlive both runtimes, so a callback that survived the stop would
// show in the counters.
TEST_F(RuntimeTest, TwoRuntimesOneAfterTheOtherSeeNoStateOfEachOther) {
  writeArmature("a");
  ASSERT_TRUE(Runtime::start(configOf("a")));

  // Leave a mark in every service of the first runtime.
  EXPECT_EQ(FileSystem::instance().resourceRoot(), (root_ / "a" / "resources").string());
  Settings::instance().setInteger("marker", 5);  // never flushed
  Texture* texture = Texture::createFromPixels(1, 1, {255, 255, 255, 255}, "dot");
  TextureCache::instance().addTexture("dot.png", texture);
  SpriteFrameCache::instance().addFrame("dot-frame", SpriteFrame::createWithTexture(texture));
  ASSERT_TRUE(
      ArmatureDataManager::instance().addArmatureFile("hero.png", "hero.plist", "hero.json"));
  std::vector<std::string> heardByFirst;
  AudioEngine::instance().addListener(
      [&](const AudioEvent& event) { heardByFirst.push_back(event.op + " " + event.file); });
  AudioEngine::instance().playBackgroundMusic("tune.mp3", true);
  bool firstRequestCompleted = false;
  // Host names under .invalid never resolve, so no server is needed. Only the running of the
  // callback matters, not what the response holds.
  HttpClient::instance().send({HttpMethod::Get, "ftp://refused.invalid/", "first",
                               [&](const HttpResponse&) { firstRequestCompleted = true; }});
  Engine& first = Engine::instance();
  int firstTimerRuns = 0;
  Scene* scene = Scene::create();
  first.runWithScene(scene);
  first.scheduler().schedule(
      scene, "tick", [&](float) { ++firstTimerRuns; }, 0, kRepeatForever, 0, false);
  std::vector<Scene*> firstEngineScenes;
  // Registered once the first scene has been set, so the list is expected to stay empty. The
  // second engine's runWithScene() would fill it if listeners outlived their engine.
  first.addListener([&](const EngineEvent& event) {
    if (event.kind == EngineEvent::Kind::SceneChanged) firstEngineScenes.push_back(event.scene);
  });
  for (int i = 0; i < 3; ++i) first.step(1.0f / 60);
  EXPECT_EQ(firstTimerRuns, 3);
  EXPECT_TRUE(firstRequestCompleted) << "the frame delivers HTTP completions";
  // The flag is reset and a second request sent without a step in between. Completions are
  // delivered by the frame, so this one is still owed when the runtime stops.
  firstRequestCompleted = false;
  HttpClient::instance().send({HttpMethod::Get, "ftp://refused.invalid/", "second",
                               [&](const HttpResponse&) { firstRequestCompleted = true; }});
  Runtime::stop();
  EXPECT_FALSE(Runtime::running());
  // current() may be asked while no engine runs and gives null, whereas get() ends the process in
  // that state.
  EXPECT_EQ(Stage::current(), nullptr);

  ASSERT_TRUE(Runtime::start(configOf("b")));
  EXPECT_EQ(FileSystem::instance().resourceRoot(), (root_ / "b" / "resources").string());
  // The folder is reported with a trailing slash although the configuration gave none.
  EXPECT_EQ(FileSystem::instance().writableFolder(), (root_ / "b" / "writable").string() + "/");
  // The 5 was never flushed and the folder is a different one, so only values kept in memory could
  // bring it back.
  EXPECT_EQ(Settings::instance().getInteger("marker", -1), -1);
  EXPECT_EQ(TextureCache::instance().size(), 0u);
  EXPECT_EQ(TextureCache::instance().find("dot.png"), nullptr);
  EXPECT_EQ(SpriteFrameCache::instance().frameCount(), 0u);
  EXPECT_EQ(ArmatureDataManager::instance().find("Hero"), nullptr);
  EXPECT_EQ(AudioEngine::instance().currentBackgroundMusic(), "");
  EXPECT_EQ(HttpClient::instance().pendingCount(), 0u);
  Engine& second = Engine::instance();
  EXPECT_EQ(second.runningScene(), nullptr);
  EXPECT_EQ(second.totalTime(), 0);
  EXPECT_EQ(second.frameCount(), 0u);
  EXPECT_EQ(&Stage::get(), &second);

  second.runWithScene(Scene::create());
  AudioEngine::instance().playBackgroundMusic("other.mp3", false);
  // Three steps give leftovers of the first runtime three chances to run: a surviving timer would
  // take the count from 3 to 6.
  for (int i = 0; i < 3; ++i) second.step(1.0f / 60);
  EXPECT_EQ(firstTimerRuns, 3) << "the first engine's timers are gone";
  EXPECT_FALSE(firstRequestCompleted) << "a request of the first runtime never completes";
  EXPECT_EQ(firstEngineScenes.size(), 0u) << "the first engine's listeners hear nothing";
  EXPECT_THAT(heardByFirst, ElementsAre("play tune.mp3"));
}

TEST_F(RuntimeTest, TheConfigurationNamesTheDataFolderAndTheUserAgent) {
  const char* oldData = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv() may invalidate the pointer from getenv(). An empty
  // optional records that the variable was not set, so that it is unset again at the end.
  std::optional<std::string> saved = oldData ? std::optional<std::string>(oldData) : std::nullopt;
  setenv("XDG_DATA_HOME", (root_ / "a" / "writable").c_str(), 1);
  RuntimeConfig config = configOf("a");
  config.writableFolder.clear();
  config.appName = "Rainbow Ducks";
  config.appVersion = "2.5";
  ASSERT_TRUE(Runtime::start(std::move(config)));
  // With no folder configured, the path is XDG_DATA_HOME plus the application name in lower case
  // with its space kept. The user agent keeps the capitals.
  EXPECT_EQ(FileSystem::instance().writableFolder(),
            (root_ / "a" / "writable" / "rainbow ducks").string() + "/");
  EXPECT_EQ(HttpClient::instance().userAgent(), "Rainbow Ducks/2.5");
  if (saved)
    setenv("XDG_DATA_HOME", saved->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(RuntimeTest, ScenesLeaveWhileTheServicesStillRunAndNothingIsDeliveredAfter) {
  ASSERT_TRUE(Runtime::start(configOf("a")));
  std::vector<std::string> notes;
  TextureCache::instance().addTexture("dot.png",
                                      Texture::createFromPixels(1, 1, {0, 0, 0, 255}, "dot"));
  Engine::instance().runWithScene(LeavingScene::create(&notes));
  bool delivered = false;
  HttpClient::instance().send({HttpMethod::Get, "ftp://refused.invalid/", "late",
                               [&](const HttpResponse&) { delivered = true; }});
  // No frame has been stepped since send(), so the completion is dropped by the stop rather than
  // delivered during it.
  Runtime::stop();
  EXPECT_THAT(notes, ElementsAre("exit: stage set, textures 1", "deleted"));
  EXPECT_FALSE(delivered);
}

TEST_F(RuntimeTest, ASecondStartIsRefusedWhileOneRuns) {
  ASSERT_TRUE(Runtime::start(configOf("a")));
  std::vector<std::string> lines;
  int listener = addLogListener([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(Runtime::start(configOf("b")));
  removeLogListener(listener);
  EXPECT_THAT(lines, ElementsAre("kiln: the engine is already running"));
  // A refused start must not apply any part of the new configuration, so side a's folder stays in
  // force.
  EXPECT_EQ(FileSystem::instance().resourceRoot(), (root_ / "a" / "resources").string());
}

TEST_F(RuntimeTest, TheFixedDeviceClockAdvancesWithTheRunningEngineOnly) {
  ASSERT_TRUE(Runtime::start(configOf("a")));
  setDeviceClock(1000);
  // 60 steps of 0.5 seconds make 30 seconds of engine time, so the clock reads 1000 + 30 = 1030.
  for (int i = 0; i < 60; ++i) Engine::instance().step(0.5f);
  EXPECT_DOUBLE_EQ(deviceClockSeconds(), 1030);
  Runtime::stop();
  EXPECT_DOUBLE_EQ(deviceClockSeconds(), 1000) << "no engine: the clock reads its start";
  // The fixed clock outlasts the runtime, as the reading after stop() shows, so the test has to
  // undo it itself.
  useRealDeviceClock();
}

TEST_F(RuntimeTest, UsingAServiceWhileNoEngineRunsStopsWithALineNamingIt) {
  // In this style the child process runs the test again from its beginning, including SetUp(),
  // which leaves no runtime running: just the state the statements below need.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(FileSystem::instance(), "kiln: FileSystem used while no engine runs");
  EXPECT_DEATH(Engine::instance(), "kiln: Engine used while no engine runs");
  EXPECT_DEATH(Stage::get(), "kiln: the stage used while no engine runs");
}

}  // namespace
