/*
 * Tests PersonalApi::addBatchNode with real files. The fixture writes a small PNG and a plist
 * describing one frame into a temporary directory, makes that the resource root and runs a scene
 * with an empty layer. The root and both caches are shared by the process, so teardown empties the
 * caches and restores the old root before deleting the directory.
 */
#include "toolkit/PersonalApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Value.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "sprite/BatchNode.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

class AddBatchNode : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/fw-batch-XXXXXX";
    root_ = mkdtemp(pattern);
    previousRoot_ = FileSystem::instance().resourceRoot();
    FileSystem::instance().setResourceRoot(root_);
    // Emptied so that a sheet or frame cached earlier under the same name can't stand in for the
    // files written below.
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();

    std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    std::vector<std::uint8_t> png = encodePng(4, 4, pixels.data());
    std::ofstream(root_ + "/critters.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // An untrimmed frame: the offsets are zero and the original size equals the 2 x 2 cut from the
    // 4 x 4 picture.
    ValueMap frame{{"x", 0},
                   {"y", 0},
                   {"w", 2},
                   {"h", 2},
                   {"rotated", false},
                   {"offsetX", 0.0},
                   {"offsetY", 0.0},
                   {"originalWidth", 2},
                   {"originalHeight", 2}};
    ValueMap frames{{"critter1.png", frame}};
    std::ofstream(root_ + "/critters.plist")
        << writePlist(ValueMap{{"picture", "critters.png"}, {"frames", std::move(frames)}});

    Scene* scene = Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    h.run(scene);
  }
  void TearDown() override {
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    FileSystem::instance().setResourceRoot(previousRoot_);
    std::filesystem::remove_all(root_);
  }

  Harness h;
  Layer* layer = nullptr;
  std::string root_, previousRoot_;
};

TEST_F(AddBatchNode, AddsTheSheetAtZeroUntaggedAndLoadsItsFramesOnTheSameTexture) {
  BatchNode* batch = PersonalApi::addBatchNode("critters", layer);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->getParent(), layer);
  EXPECT_EQ(batch->getZOrder(), 0);
  EXPECT_EQ(batch->getTag(), kNoTag);
  EXPECT_EQ(batch->capacity(), 29u);
  SpriteFrame* frame = SpriteFrameCache::instance().frame("critter1.png");
  ASSERT_NE(frame, nullptr);
  // These compare pointers: an equal picture loaded a second time would fail, because the frames
  // and the batch must share one texture object.
  EXPECT_EQ(frame->texture(), batch->texture());
  EXPECT_EQ(TextureCache::instance().find("critters.png"), batch->texture());
}

TEST_F(AddBatchNode, AMissingSheetGivesNull) {
  EXPECT_EQ(PersonalApi::addBatchNode("nothing", layer), nullptr);
  // A failed load must not leave an empty batch node behind in the layer.
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace
