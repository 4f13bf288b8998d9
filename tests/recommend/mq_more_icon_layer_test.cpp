/*
 * Tests how MQMoreIconLayer chooses and shows a stored icon, by comparing the file name of the
 * button's sprite, the singleton's rotationIndex, the log and the texture cache with expected
 * values. The fixture first puts a temporary folder, three small PNG files, a host without a
 * network and a reset singleton in place, and only then creates the board, because creation
 * already makes the first icon change. The tests read the result of that change or drive the board
 * through setTheIconImage and changeTheIconImage. TearDown puts the process-wide folders and host
 * channel back.
 */
#include "recommend/MQMoreIconLayer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/HostChannel.h"
#include "net/HttpClient.h"
#include "recommend/MQHttpSingleton.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "storage/Settings.h"
#include "testing/Harness.h"
#include "ui/MenuItem.h"

namespace {

namespace fs = std::filesystem;

class OfflineHost : public HostChannel {
 public:
  // The return value tells whether the method was answered and *result carries the answer, so the
  // network question is answered with "no", while other methods go unanswered and leave *result
  // untouched.
  bool callStatic(const std::string&, const std::string& method, const std::string&,
                  const std::vector<HostArgument>&, bool* result) override {
    if (method != "isNetWorkOk") return false;
    if (result) *result = false;
    return true;
  }
};

// The cast is unchecked, so the item's normal image must be a Sprite.
std::string shownFile(kiln::MenuItem* item) {
  return static_cast<kiln::Sprite*>(item->getNormalImage())->fileName();
}

// The board's icon change over a list of three stored icons, without a network: the list is
// the cache folder's, so the test learns its order from the singleton and then takes files
// away to make names miss.
class MQMoreIconLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = kiln::FileSystem::instance().resourceRoot();
    previousWritable_ = kiln::FileSystem::instance().writableFolder();
    kiln::FileSystem::instance().setResourceRoot(FW_RESOURCES_DIR);
    char folder[] = "/tmp/fw-board-XXXXXX";
    // mkdtemp replaces the X's in the array itself, so folder holds the real name only after this
    // call.
    ASSERT_NE(::mkdtemp(folder), nullptr);
    writable_ = folder;
    kiln::FileSystem::instance().setWritableFolder(writable_.string());
    kiln::Settings::instance().reload();
    fs::create_directories(writable_ / "imageCache");
    for (int i = 0; i < 3; ++i) {
      // One value fills all 16 bytes (2 by 2 pixels, four channels): 20, 80 and 140 for the three
      // icons, so their files differ.
      std::vector<std::uint8_t> rgba(4 * 4, static_cast<std::uint8_t>(60 * i + 20));
      pictures_.push_back(kiln::encodePng(2, 2, rgba.data()));
      writeIcon("icon-number-" + std::to_string(i) + ".png", pictures_.back());
    }
    // host_ is a member of the fixture, so TearDown has to unset the channel before the fixture is
    // destroyed.
    setHostChannel(&host_);
    MQHttpSingleton::resetForTests();
    harness_ = std::make_unique<kiln::Harness>();
    kiln::Scene* scene = kiln::Scene::create();
    board_ = MQMoreIconLayer::createTheMoreIcon();
    ASSERT_NE(board_, nullptr);
    scene->addChild(board_);
    harness_->run(scene);
    // The list's order need not follow the numbers in the file names, so from here on an icon is
    // known by its index in names_.
    names_ = MQHttpSingleton::getInstance()->getIconsArray();
    ASSERT_EQ(names_.size(), 3u);
  }

  void TearDown() override {
    MQHttpSingleton::resetForTests();
    harness_.reset();
    kiln::TextureCache::instance().removeUnusedTextures();
    setHostChannel(nullptr);
    kiln::FileSystem::instance().setResourceRoot(previousRoot_);
    kiln::FileSystem::instance().setWritableFolder(previousWritable_);
    kiln::Settings::instance().reload();
    std::error_code ignored;
    fs::remove_all(writable_, ignored);
  }

  void writeIcon(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(writable_ / "imageCache" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  std::string path(int index) const {
    return MQHttpSingleton::getInstance()->getImageIconFullPath(names_[index]);
  }

  std::unique_ptr<kiln::Harness> harness_;
  OfflineHost host_;
  fs::path writable_;
  std::string previousRoot_, previousWritable_;
  std::vector<std::vector<std::uint8_t>> pictures_;
  std::vector<std::string> names_;
  MQMoreIconLayer* board_ = nullptr;
};

TEST_F(MQMoreIconLayerTest, TheFirstChangeAtCreationShowsTheFirstStoredIcon) {
  EXPECT_EQ(shownFile(board_->iconButton()), path(0));
  // The index names the icon to try next, so showing icon 0 leaves it at 1.
  EXPECT_EQ(MQHttpSingleton::getInstance()->rotationIndex, 1u);
  // Any icon is stretched over the default icon's box, so the button keeps its size.
  kiln::Size box = board_->iconButton()->getContentSize();
  for (kiln::Node* picture :
       {board_->iconButton()->getNormalImage(), board_->iconButton()->getPressedImage()}) {
    // The stored icons are 2 pixels wide and high, so scale times 2 is the size on show.
    EXPECT_FLOAT_EQ(picture->getScaleX() * 2, box.width);
    EXPECT_FLOAT_EQ(picture->getScaleY() * 2, box.height);
    EXPECT_EQ(static_cast<kiln::Sprite*>(picture)->fileName(), path(0));
  }
  EXPECT_EQ(board_->iconButton()->getPressedImage()->getColor(), (kiln::Color3{166, 166, 166}));
}

// Each row gives a starting index and the files taken away. With index 1 and files 1 and 2
// missing, the search tries 1, 2 and then 0, shows 0 and leaves the index at 1. With all three
// missing it stops after the same three tries, and both picture and index stay as they were.
TEST_F(MQMoreIconLayerTest, TheSearchFromTheRotationIndexSkipsMissingFilesAndWrapsOnce) {
  struct Case {
    unsigned index;
    std::vector<int> missing;
    int shown;  // -1: the picture stays as it was
    unsigned indexAfter;
    std::vector<int> tried;
  };
  const Case cases[] = {
      {0, {}, 0, 1, {0}},
      {1, {}, 1, 2, {1}},
      {2, {}, 2, 0, {2}},
      {1, {1}, 2, 0, {1, 2}},
      {2, {2}, 0, 1, {2, 0}},
      {1, {1, 2}, 0, 1, {1, 2, 0}},
      {1, {0, 1, 2}, -1, 1, {1, 2, 0}},
      {7, {}, 0, 1, {0}},  // an index past the end starts again at the first icon
  };
  MQHttpSingleton* icons = MQHttpSingleton::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", shown " << c.shown);
    // Files removed for the previous row are written again, so the rows do not depend on each
    // other.
    for (int i = 0; i < 3; ++i) writeIcon(names_[i], pictures_[i]);
    for (int i : c.missing) fs::remove(writable_ / "imageCache" / names_[i]);
    board_->setTheIconImage(path(0));  // a known picture before the change
    // Read back from the button rather than taken to be path(0), because in the row with every
    // file missing icon 0 is already gone from the disk.
    const std::string before = shownFile(board_->iconButton());
    icons->rotationIndex = c.index;
    // Drops the line logged by the setTheIconImage call above, so the log holds only what
    // changeTheIconImage writes.
    harness_->clearLog();

    board_->changeTheIconImage();

    EXPECT_EQ(shownFile(board_->iconButton()), c.shown < 0 ? before : path(c.shown));
    EXPECT_EQ(icons->rotationIndex, c.indexAfter);
    std::vector<std::string> expected = {"icons count:3"};
    for (int i : c.tried) expected.push_back("changeIcon:" + names_[i]);
    if (c.shown >= 0) expected.push_back("setTheIconImage:" + path(c.shown));
    // The log shows the order of the tries, and it also proves a change in rows that end on icon
    // 0, the picture already set before the call.
    EXPECT_EQ(harness_->logLines(), expected);
  }
}

TEST_F(MQMoreIconLayerTest, OnlyTheIconOnShowStaysInTheTextureCache) {
  kiln::TextureCache& cache = kiln::TextureCache::instance();
  // The repeated 1 covers setting the icon already on show, which must not lose its texture; the
  // last 0 brings back an icon that was dropped earlier.
  for (int shown : {0, 1, 1, 2, 0}) {
    SCOPED_TRACE(shown);
    board_->setTheIconImage(path(shown));
    EXPECT_EQ(shownFile(board_->iconButton()), path(shown));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.contains(path(i)), i == shown) << i;
  }
}

}  // namespace
