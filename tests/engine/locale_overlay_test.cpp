/*
 * Exercises the locale overlay through the engine services that consult it: file name lookup,
 * sound playback and sprite frames. The fixture builds a temporary resource root with one map and
 * installs a selector that reports which maps are in force, so a test switches language by
 * assigning map_ or before_. A requested name is looked up in those maps in order and comes back
 * either as the mapped file or unchanged, with a log line where a listed name has no usable file.
 * The file system, caches and audio engine are singletons, so whatever a test changes in them must
 * be undone before the next one.
 */
#include "resource/LocaleOverlay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"
#include "sprite/SpriteFrameCache.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

// A resource folder with a locale map "locale/xx/names.json" and some of the files it names.
class LocaleOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kiln-locale-XXXXXX";
    root_ = mkdtemp(pattern);
    // Read before the root is replaced, since TearDown puts this value back.
    previousRoot_ = FileSystem::instance().resourceRoot();
    FileSystem::instance().setResourceRoot(root_);
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    // The map covers the outcomes a lookup can have: two names sharing one file, a null entry, and
    // entries whose file is absent. gone.mp3 is never written, and word.png stays missing until
    // the frame test creates it.
    write("locale/xx/names.json",
          R"({"a.mp3": "locale/xx/a.mp3", "a_c.mp3": "locale/xx/a.mp3", "b.mp3": null,)"
          R"( "c.mp3": "locale/xx/gone.mp3", "word.png": "locale/xx/word.png",)"
          R"( "broken.png": "locale/xx/broken.png"})");
    write("locale/xx/a.mp3", "sound");
    write("locale/xx/broken.png", "not a picture");
    // The lambda reads the members when it is called, so assigning map_ or before_ takes effect
    // without installing it again. An empty string leaves that map out, and before_ goes first
    // because order decides which map wins.
    overlay().setSelector([this] {
      std::vector<std::string> maps;
      if (!before_.empty()) maps.push_back(before_);
      if (!map_.empty()) maps.push_back(map_);
      return maps;
    });
  }
  void TearDown() override {
    // The selector captures this fixture, so it has to go before the fixture is destroyed; the
    // overlay itself lives on in the FileSystem singleton.
    overlay().setSelector(nullptr);
    overlay().clear();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    h.frames(1);
    // The old root is back in place before the temporary folder is deleted, so the file system is
    // not left pointing at a folder that is gone.
    FileSystem::instance().setResourceRoot(previousRoot_);
    std::filesystem::remove_all(root_);
  }

  static LocaleOverlay& overlay() { return FileSystem::instance().localeOverlay(); }
  // Names are relative to root_, not to the resource root in force, which is why a test can
  // prepare "two/..." before switching to it. The temporary stream closes at the end of its
  // statement, so the file is complete on return.
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + name).parent_path());
    std::ofstream(root_ + "/" + name, std::ios::binary) << text;
  }
  // Four bytes per pixel, all set to the same value, so the fourth channel equals grey as well. A
  // 6 x 3 picture takes 72 bytes.
  void writePicture(const std::string& name, int width, int height, std::uint8_t grey) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), grey);
    std::vector<std::uint8_t> png = encodePng(width, height, pixels.data());
    write(name, std::string(png.begin(), png.end()));
  }
  std::size_t linesContaining(const std::string& text) const {
    std::size_t n = 0;
    // Adds 0 or 1 per line: a line holding the text twice still counts once.
    for (const std::string& line : h.logLines()) n += line.find(text) != std::string::npos;
    return n;
  }

  Harness h;
  std::string root_, previousRoot_;
  std::string map_ = "locale/xx/names.json";
  std::string before_;  // a map asked first
};

TEST_F(LocaleOverlayTest, NamesAreServedFromTheMapOrAsAskedWithOneLineWhereTheLanguageHasNone) {
  struct Case {
    const char* name;
    const char* served;
    const char* logged;  // the line's distinctive part; null: no line
  } cases[] = {
      {"a.mp3", "locale/xx/a.mp3", nullptr},
      {"a_c.mp3", "locale/xx/a.mp3", nullptr},  // both of a row's names
      {"b.mp3", "b.mp3", "\"b.mp3\" has no file of its own in \"locale/xx/names.json\""},
      {"c.mp3", "c.mp3", "\"c.mp3\" is missing its file \"locale/xx/gone.mp3\""},
      {"other.mp3", "other.mp3", nullptr},  // not a language's name
      {"", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.clearLog();
    // Asked three times: the line comes once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FileSystem::instance().localised(c.name), c.served);
    if (c.logged) {
      EXPECT_EQ(linesContaining(c.logged), 1u);
      // Together with the check above, this proves the matching line is the sole one, even after
      // three requests.
      EXPECT_EQ(h.logLines().size(), 1u);
    } else {
      EXPECT_TRUE(h.logLines().empty());
    }
  }
}

TEST_F(LocaleOverlayTest, TheSelectorIsAskedAtEveryRequest) {
  EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "locale/xx/a.mp3");
  // An empty map_ makes the selector return no maps, which is a normal state and not an error: the
  // name is served as asked and nothing is logged.
  map_.clear();
  EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "a.mp3");
  map_ = "locale/xx/names.json";
  EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "locale/xx/a.mp3");
  overlay().setSelector(nullptr);
  EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "a.mp3");
  EXPECT_TRUE(h.logLines().empty());
}

TEST_F(LocaleOverlayTest, TheFirstMapThatListsANameDecides) {
  write("locale/pair.json", R"({"a.mp3": "locale/pair/a.mp3", "b.mp3": "locale/pair/b.mp3",)"
                            R"( "c.mp3": null})");
  write("locale/pair/a.mp3", "sound");
  write("locale/pair/b.mp3", "sound");
  // Puts the pair map ahead of the fixture's own. For "c.mp3" its null ends the search, although
  // the second map lists a file for that name.
  before_ = "locale/pair.json";
  struct Case {
    const char* name;
    const char* served;
  } cases[] = {
      {"a.mp3", "locale/pair/a.mp3"},  // listed by both
      {"b.mp3", "locale/pair/b.mp3"},  // null in the second
      {"c.mp3", "c.mp3"},              // null in the first: the second is not asked
      {"a_c.mp3", "locale/xx/a.mp3"},  // only in the second
      {"word.png", "word.png"},        // the second's file is missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileSystem::instance().localised(c.name), c.served);
  }
  EXPECT_EQ(linesContaining("\"c.mp3\" has no file of its own in \"locale/pair.json\""), 1u);
  // The second line is about "word.png", whose listed file does not exist in this test.
  EXPECT_EQ(h.logLines().size(), 2u);
}

TEST_F(LocaleOverlayTest, ABadMapServesEveryNameAsAskedWithOneLineNamingIt) {
  struct Case {
    const char* text;  // null: no file
    const char* why;
  } cases[] = {
      {nullptr, "cannot be read"},
      {"{\"a.mp3\": ", "is malformed"},
      {"[\"a.mp3\"]", "is not an object"},
      {"{\"a.mp3\": 3}", "maps \"a.mp3\" to neither a file nor null"},
      {"{\"a.mp3\": \"../a.mp3\"}", "names \"../a.mp3\", not a resource"},
      {"{\"a.mp3\": \"/etc/passwd\"}", "names \"/etc/passwd\", not a resource"},
      {"{\"a.mp3\": \"locale//a.mp3\"}", "not a resource"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh name per case keeps an earlier map from answering for this one. The first case
    // leaves bad0.json unwritten to stand for a missing file.
    map_ = "locale/bad" + std::to_string(n++) + ".json";
    if (c.text) write(map_, c.text);
    h.clearLog();
    EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "a.mp3");
    EXPECT_EQ(FileSystem::instance().localised("b.mp3"), "b.mp3");
    // Two names were asked but one line is expected: a bad map is reported once, not once per
    // name.
    ASSERT_EQ(h.logLines().size(), 1u);
    EXPECT_NE(h.logLines()[0].find("locale map \"" + map_ + "\""), std::string::npos)
        << h.logLines()[0];
    EXPECT_NE(h.logLines()[0].find(c.why), std::string::npos) << h.logLines()[0];
  }
  map_ = "locale/big.json";
  // The run of x alone fills the limit and the 13 bytes around it push the file over. The text is
  // well-formed JSON, so size is what gets it refused.
  write(map_, "{\"a.mp3\": \"" + std::string(LocaleOverlay::kMaxMapBytes, 'x') + "\"}");
  h.clearLog();
  EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "a.mp3");
  EXPECT_EQ(linesContaining("is larger than 1 MiB"), 1u);
}

TEST_F(LocaleOverlayTest, AnotherResourceRootReadsItsOwnMap) {
  EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "locale/xx/a.mp3");
  write("two/locale/xx/names.json", R"({"a.mp3": "locale/xx/two.mp3"})");
  write("two/locale/xx/two.mp3", "sound");
  // The map's name stays the same while the root changes, so a map remembered by name alone would
  // still answer with locale/xx/a.mp3.
  FileSystem::instance().setResourceRoot(root_ + "/two");
  EXPECT_EQ(FileSystem::instance().localised("a.mp3"), "locale/xx/two.mp3");
}

TEST_F(LocaleOverlayTest, SoundsPlayTheServedFileAndSayWhichOne) {
  std::vector<AudioEvent> events;
  int listener =
      AudioEngine::instance().addListener([&](const AudioEvent& e) { events.push_back(e); });
  AudioEngine& audio = AudioEngine::instance();
  unsigned id = audio.playEffect("a_c.mp3");
  audio.stopEffect(id);
  audio.playEffect("other.mp3");
  audio.playBackgroundMusic("a.mp3", true);
  audio.preloadEffect("b.mp3");
  audio.stopBackgroundMusic();
  // Removed before the first ASSERT, which could return early and leave the engine holding a
  // reference to the local events vector.
  AudioEngine::instance().removeListener(listener);

  // Six audio calls, one event each, in call order; the indexes below rely on it.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].file, "a_c.mp3");  // what the game asked for
  EXPECT_EQ(events[0].served, "locale/xx/a.mp3");
  EXPECT_EQ(events[1].file, "a_c.mp3");  // a stop names what the id played
  EXPECT_EQ(events[1].served, "");
  EXPECT_EQ(events[2].served, "");  // not a language's name
  EXPECT_EQ(events[3].served, "locale/xx/a.mp3");
  EXPECT_EQ(events[4].served, "");  // no file of its own: as asked
  EXPECT_EQ(audio.currentBackgroundMusic(), "");
  // The served file exists, so only the unlisted name and the one without a twin are missing.
  EXPECT_EQ(linesContaining("missing sound \"locale/xx/a.mp3\""), 0u);
  EXPECT_EQ(linesContaining("missing sound \"other.mp3\""), 1u);
  EXPECT_EQ(linesContaining("missing sound \"b.mp3\""), 1u);
}

TEST_F(LocaleOverlayTest, FramesAreServedAsTheWholePictureOfTheServedFile) {
  writePicture("sheet.png", 4, 4, 10);
  write(
      "atlas.plist",
      writePlist(ValueMap{
          {"picture", "sheet.png"},
          {"frames", ValueMap{{"word.png", ValueMap{{"x", 0},
                                                    {"y", 0},
                                                    {"w", 2},
                                                    {"h", 2},
                                                    {"originalWidth", 4},
                                                    {"originalHeight", 4}}},
                              {"broken.png", ValueMap{{"x", 2}, {"y", 2}, {"w", 2}, {"h", 2}}}}}}));
  ASSERT_TRUE(SpriteFrameCache::instance().addAtlas("atlas.plist"));
  // 6 x 3 differs from the atlas frame's original size of 4 x 4, so the size shows which source
  // was used.
  writePicture("locale/xx/word.png", 6, 3, 200);

  SpriteFrame* served = SpriteFrameCache::instance().frame("word.png");
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(served->name(), "locale/xx/word.png");
  EXPECT_EQ(served->originalSize().width, 6);
  EXPECT_EQ(served->originalSize().height, 3);
  EXPECT_EQ(SpriteFrameCache::instance().frame("word.png"), served);  // loaded once
  // One line per request, two in all, though the second request got the same frame object back.
  EXPECT_EQ(linesContaining("picture \"word.png\" is served by \"locale/xx/word.png\""), 2u);

  // A picture that cannot be decoded leaves the atlas's frame.
  SpriteFrame* broken = SpriteFrameCache::instance().frame("broken.png");
  ASSERT_NE(broken, nullptr);
  // A frame's name tells its source: the served path for a localised picture, the name as asked
  // for the atlas's own frame.
  EXPECT_EQ(broken->name(), "broken.png");

  // With no map in force the atlas's frame is back.
  map_.clear();
  SpriteFrame* own = SpriteFrameCache::instance().frame("word.png");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->name(), "word.png");
  EXPECT_EQ(own->originalSize().width, 4);
}

}  // namespace
