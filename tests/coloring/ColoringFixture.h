#pragma once

// A fresh engine on the game's generated content, with a settings store of its own, an
// audio recorder and a coloring layer that records what the base hands to its scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/GameBaseLayer.h"
#include "coloring/MQColorSprite.h"
#include "coloring/PaletteScrollView.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/SpriteFrameCache.h"
#include "storage/Settings.h"
#include "testing/Harness.h"

namespace coloringtest {

struct SceneCall {
  kiln::Vec2 point;
  kiln::Color3 tint;
  int tag;
};

// What a coloring scene does with the base, reduced to recording: every isShouldRemove call
// is kept; with a flight target set, the paint flies there (as scenes that aim at a region's
// centre do); in review mode touches go to the review drop.
class RecordingLayer : public GameBaseLayer {
 public:
  static RecordingLayer* create() { return kiln::createAutoreleased<RecordingLayer>(); }
  bool init() override {
    if (!GameBaseLayer::init()) return false;
    setTouchEnabled(true);
    return true;
  }
  const char* className() const override { return "RecordingLayer"; }

  bool touchBegan(kiln::Touch* touch) override {
    return review ? touchPlayAllLayer(touch) : GameBaseLayer::touchBegan(touch);
  }
  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override {
    calls.push_back({point, tint, tag});
    if (ColorCatalogue::isNoColor(tint)) return false;
    if (flightTarget) addNewColorSprite(*flightTarget);
    return true;
  }
  void homeMenuClick() override {
    ++homeClicks;
    GameBaseLayer::homeMenuClick();
  }

  std::vector<SceneCall> calls;
  std::optional<kiln::Vec2> flightTarget;
  bool review = false;
  int homeClicks = 0;
};

struct Sound {
  double time;
  bool music;
  std::string op;
  std::string file;
};

class ColoringFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/fw-coloring-XXXXXX";
    folder_ = mkdtemp(pattern);
    // The generated content, file by file, so that a test can add or leave out a data file.
    fs::create_directories(resources() + "/");
    for (const fs::directory_entry& entry : fs::directory_iterator(FW_RESOURCES_DIR)) {
      if (entry.path().filename() == "s197uImageslist.plist") continue;
      fs::create_symlink(entry.path(), resources() + "/" + entry.path().filename().string());
    }
    kiln::FileSystem& files = kiln::FileSystem::instance();
    previousRoot_ = files.resourceRoot();
    previousWritable_ = files.writableFolder();
    files.setResourceRoot(resources());
    files.setWritableFolder(folder_ + "/writable");
    kiln::Settings::instance().reload();
    kiln::SpriteFrameCache::instance().removeAll();
    kiln::TextureCache::instance().removeAll();
    ASSERT_TRUE(kiln::SpriteFrameCache::instance().addAtlas("pubImages.plist"));
    listener_ = kiln::AudioEngine::instance().addListener([this](const kiln::AudioEvent& e) {
      sounds.push_back({kiln::Engine::instance().totalTime(),
                        e.kind == kiln::AudioEvent::Kind::Music, e.op, e.file});
    });
  }

  void TearDown() override {
    kiln::AudioEngine::instance().removeListener(listener_);
    kiln::SpriteFrameCache::instance().removeAll();
    kiln::TextureCache::instance().removeAll();
    kiln::FileSystem& files = kiln::FileSystem::instance();
    files.setResourceRoot(previousRoot_);
    files.setWritableFolder(previousWritable_);
    kiln::Settings::instance().reload();
    std::filesystem::remove_all(folder_);
  }

  std::string resources() const { return folder_ + "/resources"; }
  void writeResource(const std::string& name, const std::string& text) {
    std::ofstream(resources() + "/" + name) << text;
  }

  // Starts a coloring layer as the running scene; `enteredAt` is when its key lock started.
  RecordingLayer* start() {
    kiln::Scene* scene = kiln::Scene::create();
    layer = RecordingLayer::create();
    scene->addChild(layer);
    h.run(scene, false);
    enteredAt = h.now();
    h.frames(1);
    return layer;
  }

  // Waits until `fraction` of the way into the current key-lock second.
  void waitIntoTick(double fraction = 0.5) {
    double since = h.now() - enteredAt;
    double next = std::floor(since) + fraction;
    if (next <= since + 1e-9) next += 1;
    h.wait(next - since);
  }

  MQColorSprite* pot(int tag) const {
    for (MQColorSprite* p : layer->pots())
      if (p->getTag() == tag) return p;
    return nullptr;
  }
  // Where the pot shows on the screen (its anchor, the centre).
  kiln::Vec2 onScreen(kiln::Node* node) const {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }
  // Scrolls the palette to its far end first when the pot is beyond the window.
  void tapPot(int tag) {
    if (onScreen(pot(tag)).x > 1200) layer->palette()->setContentOffset({-589, 0});
    h.tap(onScreen(pot(tag)));
  }

  std::vector<std::string> effectsPlayedSince(double time) const {
    std::vector<std::string> files;
    for (const Sound& s : sounds)
      if (!s.music && s.op == "play" && s.time >= time - 1e-9) files.push_back(s.file);
    return files;
  }

  // Effect files played since `count` audio calls had been heard.
  std::vector<std::string> effectsPlayedAfter(std::size_t count) const {
    std::vector<std::string> files;
    for (std::size_t i = count; i < sounds.size(); ++i)
      if (!sounds[i].music && sounds[i].op == "play") files.push_back(sounds[i].file);
    return files;
  }

  kiln::Harness h;
  RecordingLayer* layer = nullptr;
  double enteredAt = 0;
  std::vector<Sound> sounds;

 private:
  std::string folder_, previousRoot_, previousWritable_;
  int listener_ = 0;
};

}  // namespace coloringtest
