/*
 * Exercises the settings store against real files in a temporary folder. Setters change values in
 * memory, flush() writes them to settings.plist, and reload() drops the memory so that the next
 * access reads the file again; most tests walk through that cycle and compare values, log lines or
 * folder contents. The store is a single shared instance, so the fixture points it at a fresh
 * folder before each test and back to the default afterwards. Damaged files, failed flushes, type
 * conversion, non-finite numbers and listeners each have their own cases.
 */
#include "storage/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/Log.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"

namespace kiln {
namespace {

namespace fs = std::filesystem;

// Collects the log lines written while it lives. The listener captures this, so the object has to
// stay where it was built until its destructor removes the listener.
class LogCapture {
 public:
  LogCapture() : id_(addLogListener([this](const std::string& line) { lines.push_back(line); })) {}
  ~LogCapture() { removeLogListener(id_); }
  // Declared before id_, whose initialiser registers the listener, so the vector exists before a
  // line can arrive.
  std::vector<std::string> lines;

 private:
  int id_;
};

// Each test gets the store over an empty writable folder of its own.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kiln-settings-XXXXXX").string();
    // mkdtemp() replaces the six X characters in place and creates the folder, so pattern holds
    // the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    useFolder(folder_);
  }
  void TearDown() override {
    // Back to the default folder; reload() reads nothing until the next access.
    FileSystem::instance().setWritableFolder("");
    settings().reload();
    // The overload with an error code does not throw when the folder cannot be removed.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  static Settings& settings() { return Settings::instance(); }
  // The two calls belong together: without reload() the store could go on answering with values
  // read from the former folder.
  void useFolder(const std::string& folder) {
    FileSystem::instance().setWritableFolder(folder);
    settings().reload();
  }
  fs::path file() const { return fs::path(folder_) / "settings.plist"; }
  // Binary mode keeps the bytes of the damaged-file cases exactly as given.
  void writeFile(const std::string& content) { std::ofstream(file(), std::ios::binary) << content; }
  // Directory iteration has no fixed order, so a test that expects several names has to sort them.
  std::vector<std::string> folderContents() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string folder_;
};

TEST_F(SettingsTest, AbsentKeysGiveTheDefaultsAndReadingWritesNothing) {
  LogCapture log;
  EXPECT_EQ(settings().getInteger("gameLanguage", 1), 1);
  EXPECT_EQ(settings().getInteger("missing"), 0);
  EXPECT_EQ(settings().getBool("missing", true), true);
  EXPECT_EQ(settings().getFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(settings().getString("missing", "none"), "none");
  EXPECT_EQ(settings().getString("missing"), "");
  EXPECT_TRUE(log.lines.empty()) << "a missing file is not worth a log line";
  EXPECT_TRUE(folderContents().empty());
}

TEST_F(SettingsTest, FlushedValuesSurviveAReload) {
  settings().setInteger("gameLanguage", 0);
  settings().setBool("music", true);
  settings().setFloat("volume", 0.35f);
  // Non-ASCII text together with & and <, which XML needs escaped, checks both encoding and
  // escaping in each direction.
  settings().setString("player", "小明 & <Sam>");
  settings().setInteger("gameLanguage", 1);
  ASSERT_TRUE(settings().flush());

  // Makes the checks below read the file instead of the values still in memory.
  settings().reload();
  EXPECT_EQ(settings().getInteger("gameLanguage", 7), 1);
  EXPECT_EQ(settings().getBool("music", false), true);
  EXPECT_EQ(settings().getFloat("volume"), 0.35f);
  EXPECT_EQ(settings().getString("player"), "小明 & <Sam>");

  // The file is a property list another reader understands; a key set twice is there once.
  Value stored = readPlist(file().string());
  // The volume was stored from a float, which widens to about 0.349999994 and not to the double
  // 0.35, so the expected value is widened the same way.
  EXPECT_EQ(stored, Value(ValueMap{{"gameLanguage", 1},
                                   {"music", true},
                                   {"volume", static_cast<double>(0.35f)},
                                   {"player", "小明 & <Sam>"}}));
}

TEST_F(SettingsTest, UnflushedWritesAreLostOnReload) {
  settings().setInteger("gameLanguage", 0);
  ASSERT_TRUE(settings().flush());
  settings().setInteger("gameLanguage", 1);
  settings().setString("extra", "x");
  EXPECT_EQ(settings().getInteger("gameLanguage", 5), 1) << "memory holds the newest value";
  settings().reload();
  // The flushed 0 comes back, not the 1 that was only in memory, and not the default 5.
  EXPECT_EQ(settings().getInteger("gameLanguage", 5), 0);
  EXPECT_EQ(settings().getString("extra", "gone"), "gone");
}

TEST_F(SettingsTest, FlushBeforeAnyReadKeepsWhatTheFileHeld) {
  writeFile(writePlist(Value(ValueMap{{"gameLanguage", 0}, {"kept", "yes"}})));
  settings().reload();
  // The first access after reload() is a write. It must still bring in the file's content, or the
  // flush would store "added" alone and lose the two older keys.
  settings().setBool("added", true);
  ASSERT_TRUE(settings().flush());
  settings().reload();
  EXPECT_EQ(settings().getInteger("gameLanguage", 1), 0);
  EXPECT_EQ(settings().getString("kept"), "yes");
  EXPECT_TRUE(settings().getBool("added"));

  // Not even a write: a bare flush must not empty the file.
  settings().reload();
  ASSERT_TRUE(settings().flush());
  settings().reload();
  EXPECT_EQ(settings().getString("kept"), "yes");
}

TEST_F(SettingsTest, ValuesOfAnotherTypeConvertSensibly) {
  writeFile(writePlist(Value(ValueMap{
      {"tagText", "411"},
      {"wordText", "blue"},
      {"real", 2.75},
      {"flag", true},
      {"yesText", "YES"},
      {"number", 42},
      {"list", ValueVector{Value(1)}},
  })));
  settings().reload();
  // Text is converted only when it holds a number: "411" gives 411, while "blue" leaves the
  // default 5.
  EXPECT_EQ(settings().getInteger("tagText"), 411);
  EXPECT_EQ(settings().getInteger("wordText", 5), 5);
  // The fraction is dropped, not rounded: 2.75 gives 2, not 3.
  EXPECT_EQ(settings().getInteger("real"), 2);
  EXPECT_EQ(settings().getInteger("flag"), 1);
  // A list has no integer form, so the default is returned; getString() treats it the same way
  // below.
  EXPECT_EQ(settings().getInteger("list", 9), 9);
  EXPECT_EQ(settings().getBool("yesText"), true);
  EXPECT_EQ(settings().getBool("number"), true);
  EXPECT_EQ(settings().getBool("wordText", true), true);
  EXPECT_EQ(settings().getFloat("tagText"), 411.0f);
  EXPECT_EQ(settings().getString("number"), "42");
  EXPECT_EQ(settings().getString("list", "fallback"), "fallback");

  // Setting a key with another type replaces the value and its type.
  settings().setString("number", "not a number");
  EXPECT_EQ(settings().getInteger("number", -1), -1);
}

TEST_F(SettingsTest, NumbersThatAreNotFiniteAreNeitherReadNorStored) {
  writeFile(writePlist(Value(ValueMap{
      {"nan", std::nan("")},
      {"infinite", -std::numeric_limits<double>::infinity()},
      {"pastAFloat", 1e39},
      {"nanText", "nan"},
      {"kept", 0.25},
  })));
  settings().reload();
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it counts as not
  // finite here. The text "nan" must not slip through the conversion from text either.
  for (const char* key : {"nan", "infinite", "pastAFloat", "nanText"})
    EXPECT_EQ(settings().getFloat(key, 1.5f), 1.5f) << key;
  EXPECT_EQ(settings().getFloat("kept"), 0.25f);

  LogCapture log;
  settings().setFloat("kept", std::numeric_limits<float>::quiet_NaN());
  settings().setFloat("fresh", std::numeric_limits<float>::infinity());
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "kiln: setting \"kept\" refused: nan is not a finite number",
                           "kiln: setting \"fresh\" refused: inf is not a finite number"}));
  // A refused write leaves the older value in place, and a key that was never stored still gives
  // the default.
  EXPECT_EQ(settings().getFloat("kept"), 0.25f);
  EXPECT_EQ(settings().getFloat("fresh", -1.0f), -1.0f);
  // So what is flushed reads back whole.
  ASSERT_TRUE(settings().flush());
  settings().reload();
  EXPECT_EQ(settings().getFloat("kept"), 0.25f);
}

TEST_F(SettingsTest, CorruptFilesReadAsEmptyWithOneLogLine) {
  const std::string good = writePlist(Value(ValueMap{{"gameLanguage", 0}}));
  struct Case {
    const char* what;
    std::string content;
  };
  // Cutting 12 characters removes more than the closing plist tag, so the document stays open. The
  // noise needs its explicit length of 14 because it starts with a zero byte, where a C string
  // would end. The last case is a valid property list whose root is an array.
  const Case cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() - 12)},
      {"binary noise", std::string("\x00\xff\x13garbage\x89PNG", 14)},
      {"not a dictionary", writePlist(Value(ValueVector{Value(0)}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(c.content);
    settings().reload();
    // Capturing may start after reload(), because the file is read, and the complaint logged, only
    // at the first get below.
    LogCapture log;
    EXPECT_EQ(settings().getInteger("gameLanguage", 1), 1);
    EXPECT_EQ(settings().getInteger("gameLanguage", 1), 1) << "read once, logged once";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("settings.plist"), std::string::npos) << log.lines[0];

    // The next flush replaces the corrupt file with a good one.
    settings().setInteger("gameLanguage", 0);
    ASSERT_TRUE(settings().flush());
    settings().reload();
    EXPECT_EQ(settings().getInteger("gameLanguage", 1), 0);
    // Still the one line from the corrupt read: neither the flush nor reading the new file adds
    // another.
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(SettingsTest, AnUnreadableFileReadsAsEmptyWithOneLogLine) {
  // A directory in the file's place makes reading fail even for a privileged user, whom file
  // permissions would not stop.
  fs::create_directories(file());
  settings().reload();
  LogCapture log;
  EXPECT_EQ(settings().getInteger("gameLanguage", 1), 1);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("settings.plist"), std::string::npos) << log.lines[0];
  // Nor can it be replaced, but that is only a failed flush.
  EXPECT_FALSE(settings().flush());
}

TEST_F(SettingsTest, FlushIntoAnUnwritableFolderFailsWithALogLine) {
  // A folder below a plain file can never be created, even by a privileged user.
  std::ofstream(fs::path(folder_) / "plain-file") << "x";
  useFolder(folder_ + "/plain-file/settings-folder");
  std::vector<SettingsEvent> events;
  int listener = settings().addListener([&](const SettingsEvent& e) { events.push_back(e); });

  LogCapture log;
  settings().setInteger("gameLanguage", 0);
  EXPECT_FALSE(settings().flush());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("settings.plist"), std::string::npos) << log.lines[0];
  // The write comes first, then the flush, which is announced to listeners even though it failed.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, SettingsEvent::Kind::Flush);
  EXPECT_FALSE(events[1].succeeded);
  // The value is still there in memory.
  EXPECT_EQ(settings().getInteger("gameLanguage", 1), 0);
  // The listener refers to a local vector while the store lives on after the test, so it has to be
  // removed here.
  settings().removeListener(listener);
}

TEST_F(SettingsTest, FlushLeavesOnlyTheSettingsFile) {
  for (int i = 0; i < 3; ++i) {
    settings().setInteger("round", i);
    ASSERT_TRUE(settings().flush());
    // Checked after every round, so a temporary file left by any single flush is noticed, not just
    // one left by the last.
    EXPECT_EQ(folderContents(), std::vector<std::string>{"settings.plist"});
  }
}

TEST_F(SettingsTest, LeftoversOfAKilledFlushGoWhenTheFileIsRead) {
  settings().setInteger("gameLanguage", 0);
  ASSERT_TRUE(settings().flush());
  // Two flushes killed before their rename, and names that only look alike.
  const std::vector<std::string> leftovers = {"settings.plist.tmp4242", "settings.plist.tmp7"};
  // Only the settings file's own name followed by .tmp and nothing but digits counts as a
  // leftover. The first name here has no digits, the second has a letter after them, and the third
  // belongs to another file.
  const std::vector<std::string> others = {"settings.plist.tmp", "settings.plist.tmp12x",
                                           "other.plist.tmp5"};
  for (const auto& name : leftovers) std::ofstream(fs::path(folder_) / name) << "<plist";
  for (const auto& name : others) std::ofstream(fs::path(folder_) / name) << "kept";
  LogCapture log;
  settings().reload();
  // This read, not reload(), is what sets off the clean-up, and it still finds the flushed value.
  EXPECT_EQ(settings().getInteger("gameLanguage", 1), 0);
  std::vector<std::string> expected = others;
  expected.push_back("settings.plist");
  std::vector<std::string> contents = folderContents();
  std::sort(contents.begin(), contents.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(contents, expected);
  EXPECT_EQ(log.lines.size(), 2u);
  for (const auto& name : leftovers) {
    // Searched for rather than compared by position, so the test does not depend on which leftover
    // is removed first.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "kiln: leftover \"" + (fs::path(folder_) / name).string() +
                            "\" of a killed write removed (0)"),
              log.lines.end())
        << name;
  }
}

TEST_F(SettingsTest, ListenersHearWritesAndFlushesInOrder) {
  std::vector<std::string> heard;
  auto describe = [](const SettingsEvent& e) {
    return e.kind == SettingsEvent::Kind::Flush
               ? std::string(e.succeeded ? "flush" : "failed flush")
               : "write " + e.key + "=" + e.value.asString() + " (" + typeName(e.value.type()) +
                     ")";
  };
  int first = settings().addListener([&](const SettingsEvent& e) { heard.push_back(describe(e)); });
  // A listener that removes itself on its first event hears exactly one.
  int selfRemoving = 0;
  selfRemoving = settings().addListener([&](const SettingsEvent& e) {
    heard.push_back("once: " + describe(e));
    settings().removeListener(selfRemoving);
  });

  settings().setInteger("gameLanguage", 0);
  settings().setBool("music", false);
  settings().setFloat("volume", 0.5f);
  settings().setString("name", "Wick");
  settings().flush();
  settings().removeListener(first);
  // Both listeners are gone by now, so this write must not appear in the list.
  settings().setInteger("gameLanguage", 1);

  // Listeners are called in the order they were added, so "once" follows the first write. Its
  // removal in the middle of an event does not stop the other listener from hearing the rest.
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "write gameLanguage=0 (integer)",
                       "once: write gameLanguage=0 (integer)",
                       "write music=false (bool)",
                       "write volume=0.5 (real)",
                       "write name=Wick (string)",
                       "flush",
                   }));
}

TEST_F(SettingsTest, ReloadFollowsAChangedWritableFolder) {
  settings().setInteger("gameLanguage", 0);
  ASSERT_TRUE(settings().flush());

  const std::string other = folder_ + "/other";
  useFolder(other);
  // The new folder holds no settings, so the default 1 comes back and not the 0 stored in the
  // first folder.
  EXPECT_EQ(settings().getInteger("gameLanguage", 1), 1);
  settings().setInteger("gameLanguage", 1);
  ASSERT_TRUE(settings().flush());
  // The test never creates this folder itself, so the flush has to work in one that did not exist
  // before.
  EXPECT_TRUE(fs::exists(fs::path(other) / "settings.plist"));

  useFolder(folder_);
  // The first folder still has its 0: the 1 went only to the other folder's file.
  EXPECT_EQ(settings().getInteger("gameLanguage", 1), 0);
}

}  // namespace
}  // namespace kiln
