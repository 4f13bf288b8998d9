/*
 * Checks that a character described by an image, an atlas plist and a JSON file loads, takes its
 * place in a scene and plays key-framed animation, and that bad input is refused with a log line.
 * Each test gets its own temporary folder set as the resource root, so the bare file names passed
 * to the loader resolve there. Data flows from those files through the shared ArmatureDataManager
 * into Armature nodes, which the Harness advances by waiting. The atlas cache and the data manager
 * are singletons, so what a test loads can outlive it unless removed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "armature/Armature.h"
#include "render/Image.h"
#include "resource/FileSystem.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "support/SmallStackThread.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

// A two-bone character: a body with an arm, each a small frame of one atlas.
class ArmatureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path gives every test in the fixture a different folder, so files
    // written by one are not seen by another.
    folder_ =
        std::filesystem::temp_directory_path() /
        ("kiln-armature-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    FileSystem::instance().setResourceRoot(folder_.string());
    // Eight by four pixels at four bytes each, 128 bytes in all. The plist below splits the width
    // into two 4x4 frames, body at x 0 and arm at x 4.
    std::vector<std::uint8_t> white(8 * 4 * 4, 255);
    ASSERT_TRUE(writePng((folder_ / "hero.png").string(), 8, 4, white.data()));
    write("hero.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>picture</key><string>hero.png</string><key>frames</key><dict>
<key>body.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
<key>w</key><integer>4</integer><key>h</key><integer>4</integer><key>rotated</key><false/>
<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
<key>originalWidth</key><integer>4</integer><key>originalHeight</key><integer>4</integer></dict>
<key>arm.png</key><dict><key>x</key><integer>4</integer><key>y</key><integer>0</integer>
<key>w</key><integer>4</integer><key>h</key><integer>4</integer><key>rotated</key><false/>
<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
<key>originalWidth</key><integer>4</integer><key>originalHeight</key><integer>4</integer></dict>
</dict></dict></plist>)");
    // The empty parent marks body as the root. Of the arm's three keys just the one at 1 s names a
    // frame, so a test can tell interpolated rotation from a frame that switches at a key and then
    // stays.
    write("hero.json",
          R"({"name": "Hero", "atlas": "hero.plist", "size": [100, 200], "anchor": [0.5, 0.5],
      "bones": [{"name": "body", "parent": "", "frame": "body.png", "x": 50, "y": 40, "z": 1},
                {"name": "arm", "parent": "body", "frame": "arm.png", "x": 10, "y": 30, "z": 2}],
      "animations": [{"name": "Wave", "duration": 2.0, "loop": true,
                      "tracks": {"arm": [{"t": 0, "rotation": 0}, {"t": 1, "rotation": 90, "frame": "body.png"},
                                         {"t": 2, "rotation": 0}]}}]})");
  }
  void TearDown() override {
    // The next test reuses the name hero.plist from another folder, so the cached atlas must not
    // carry over.
    SpriteFrameCache::instance().removeAtlas("hero.plist");
    std::filesystem::remove_all(folder_);
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader opens the file.
    std::ofstream(folder_ / name) << text;
  }
  std::filesystem::path folder_;
};

}  // namespace

TEST_F(ArmatureFixture, BuildsBonesInTheSizeBoxAndAnimatesByKeyFrames) {
  Harness h;
  ASSERT_TRUE(
      ArmatureDataManager::instance().addArmatureFile("hero.png", "hero.plist", "hero.json"));
  Armature* hero = Armature::create("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getContentSize(), Size(100, 200));
  hero->setPosition(300, 300);
  Scene* scene = Scene::create();
  scene->addChild(hero);
  h.run(scene);
  // The root bone sits in the box's own space: the anchor does not move it again.
  Vec2 body = hero->bone("body")->convertToWorldSpace({0, 0});
  // With anchor 0.5, 0.5 the 100 by 200 box centred on (300, 300) has its corner at (250, 200).
  // Adding the bone's (50, 40) gives (300, 240).
  EXPECT_NEAR(body.x, 300 - 50 + 50, 1e-3);
  EXPECT_NEAR(body.y, 300 - 100 + 40, 1e-3);

  ASSERT_TRUE(hero->play("Wave"));
  h.wait(0.5);
  // The arm turns 90 degrees in one second, so the 1.6 degree tolerance allows roughly 0.018 s of
  // timing error from stepping in whole frames.
  EXPECT_NEAR(hero->bone("arm")->getRotation(), 45, 1.6);  // halfway to the 1 s key
  h.wait(1.0);
  EXPECT_NEAR(hero->bone("arm")->getRotation(), 45, 1.6);  // on its way back
  auto* arm = dynamic_cast<Sprite*>(hero->bone("arm")->getChildren().front());
  EXPECT_EQ(arm->frameName(), "body.png");  // switched at the 1 s key

  hero->pause();
  float held = hero->bone("arm")->getRotation();
  h.wait(0.5);
  EXPECT_EQ(hero->bone("arm")->getRotation(), held);  // paused, not reset
  hero->resume();
  // Playback time now totals about 1.75 s, since the pause does not count. That stays inside the 2
  // s loop, with the arm near 22.5 degrees against the held 45.
  h.wait(0.25);
  EXPECT_NE(hero->bone("arm")->getRotation(), held);
}

TEST_F(ArmatureFixture, UnknownNamesAndBrokenFilesAreRefusedWithALogLine) {
  Harness h;
  EXPECT_EQ(Armature::create("Nobody"), nullptr);
  EXPECT_TRUE(h.logged("kiln: no armature named \"Nobody\" is loaded"));
  // The lone bone has no name, and its parent "x" is not in the file.
  write("broken.json", R"({"name": "Broken", "bones": [{"parent": "x"}]})");
  EXPECT_FALSE(
      ArmatureDataManager::instance().addArmatureFile("hero.png", "hero.plist", "broken.json"));
  EXPECT_TRUE(h.logged("kiln: malformed armature file \"broken.json\""));
  ASSERT_TRUE(
      ArmatureDataManager::instance().addArmatureFile("hero.png", "hero.plist", "hero.json"));
  Armature* hero = Armature::create("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_FALSE(hero->play("Dance"));
  EXPECT_TRUE(h.logged("kiln: armature \"Hero\" has no animation \"Dance\""));
}

TEST_F(ArmatureFixture, NumbersThatAreNoFloatsAreRefusedWithOneLine) {
  struct Case {
    const char* file;
    const char* json;
    const char* why;
  };
  // A float ends near 3.4e38, so 1e300, 1e39 and -4e38 are valid JSON numbers that do not fit. NaN
  // and Infinity are not JSON, and 1e400 exceeds even a double; for these three just the opening
  // parenthesis is matched, leaving the wording of the reason free.
  const Case cases[] = {
      {"x.json", R"({"name": "X", "bones": [{"name": "b", "x": 1e300}]})",
       " (a number too large for a float)"},
      {"size.json", R"({"name": "S", "size": [1e39, 1], "bones": [{"name": "b"}]})",
       " (a number too large for a float)"},
      {"key.json",
       R"({"name": "K", "bones": [{"name": "b"}],
          "animations": [{"name": "A", "tracks": {"b": [{"t": 0, "rotation": -4e38}]}}]})",
       " (a number too large for a float)"},
      {"nan.json", R"({"name": "N", "bones": [{"name": "b", "x": NaN}]})", " ("},
      {"inf.json", R"({"name": "I", "bones": [{"name": "b", "y": -Infinity}]})", " ("},
      {"too-big.json", R"({"name": "T", "bones": [{"name": "b", "z": 1e400}]})", " ("},
  };
  Harness h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.json);
    // Clearing per case makes the count below mean one line for this file, not a running total.
    h.clearLog();
    EXPECT_FALSE(ArmatureDataManager::instance().addArmatureFile("hero.png", "hero.plist", c.file));
    ASSERT_EQ(h.logLines().size(), 1u);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(h.logLines()[0].rfind(
                  "kiln: malformed armature file \"" + std::string(c.file) + "\"" + c.why, 0),
              0u)
        << h.logLines()[0];
  }
  // A refused file must leave nothing registered under its name.
  for (const char* name : {"X", "S", "K", "N", "I", "T"})
    EXPECT_EQ(ArmatureDataManager::instance().find(name), nullptr) << name;
  // A z-order far outside an int still fits a float: it is held at the edge, not wrapped.
  write("deep.json", R"({"name": "Z", "bones": [{"name": "b", "z": 1e30}]})");
  ASSERT_TRUE(
      ArmatureDataManager::instance().addArmatureFile("hero.png", "hero.plist", "deep.json"));
  EXPECT_GT(ArmatureDataManager::instance().find("Z")->bones[0].z, 0);
  ArmatureDataManager::instance().removeArmature("Z");
}

TEST_F(ArmatureFixture, DeeplyNestedFilesAreRefusedWithOneLineEvenOnASmallStack) {
  struct Case {
    const char* file;
    std::string json;
    std::string line;
  };
  // The text before the brackets is 46 characters long and already opens three levels. Another 253
  // brackets reach 256, so the one at offset 46 + 253 = 299 is the first too deep. In the plain
  // file, offsets 0 to 255 use up the limit and 256 breaks it.
  const std::string deepBone =
      "{\"name\": \"Deep\", \"bones\": [{\"name\": \"b\", \"x\": " + std::string(100000, '[') +
      std::string(100000, ']') + "}]}";
  const Case cases[] = {
      {"brackets.json", std::string(200000, '['),
       "kiln: malformed armature file \"brackets.json\" (nested deeper than 256 at offset 256)"},
      {"bone.json", deepBone,
       "kiln: malformed armature file \"bone.json\" (nested deeper than 256 at offset 299)"},
  };
  for (const Case& c : cases) write(c.file, c.json);
  Harness h;
  // Loading runs on the small stack while the files are written beforehand. The depth limit has to
  // stop the parser before recursion uses up that stack, otherwise the process would crash instead
  // of returning false.
  testsupport::runOnSmallStack(testsupport::kJniThreadStackBytes, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      EXPECT_FALSE(
          ArmatureDataManager::instance().addArmatureFile("hero.png", "hero.plist", c.file));
      EXPECT_TRUE(h.logged(c.line));
    }
  });
  EXPECT_EQ(ArmatureDataManager::instance().find("Deep"), nullptr);
}
