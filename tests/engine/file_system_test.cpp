/*
 * Checks atomic writes, whole-file reads, temporary names and relative writable folders against a
 * real disk. The base fixture gives each test a new temporary folder and deletes it afterwards.
 * The derived fixture also changes process-wide state, namely the current folder, the writable
 * folder and the resource root, so it saves these first and puts them back at the end. Its tests
 * then set a relative writable folder and check where paths and settings end up.
 */
#include "resource/FileSystem.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/Settings.h"
#include "support/FileSyncRecorder.h"

namespace kiln {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class FileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
    // and it holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "kiln-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Resolves symbolic links, so that paths built from this folder compare equal as text to those
    // derived from the current folder.
    folder_ = fs::canonical(pattern);
  }
  void TearDown() override {
    // With an error code, a failed removal is not thrown out of the teardown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

TEST_F(FileSystemTest, AnAtomicWriteSyncsTheFileThenTheFolderThatHoldsTheRename) {
  const std::string path = (folder_ / "settings.plist").string();
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  // The second pass writes over an existing file, so replacing must give the same three calls as
  // creating.
  for (const char* content : {"first", "second"}) {
    SCOPED_TRACE(content);
    testsupport::FileSyncRecorder recorder;
    std::vector<std::uint8_t> bytes(content, content + std::char_traits<char>::length(content));
    ASSERT_TRUE(FileSystem::writeFileAtomically(path, bytes));
    EXPECT_THAT(recorder.calls(),
                ElementsAre("fsync " + temporary, "rename " + temporary + " " + path,
                            "fsync " + folder_.string()));
    EXPECT_EQ(FileSystem::readPath(path), bytes);
  }
}

TEST_F(FileSystemTest, ReadPathReadsEveryByteWhateverSizeTheFileReports) {
  auto bytesOf = [](std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The i / 251 term breaks the 256-byte period of i * 131: byte 0 is 0, but byte 256 is 33537
    // mod 256 = 1. A block read twice or misplaced therefore shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
    return bytes;
  };
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{(1 << 20) + 3}}) {
    SCOPED_TRACE(size);
    const std::string path = (folder_ / ("file" + std::to_string(size))).string();
    ASSERT_TRUE(FileSystem::writeFileAtomically(path, bytesOf(size)));
    EXPECT_EQ(FileSystem::readPath(path), bytesOf(size));
  }
  // A file whose size the system reports as 0 while it has content.
  std::optional<std::vector<std::uint8_t>> status = FileSystem::readPath("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_EQ(std::string(status->begin(), status->begin() + 5), "Name:");
  EXPECT_EQ(status->back(), '\n');
  EXPECT_FALSE(FileSystem::readPath(folder_.string())) << "a folder is no file";
  EXPECT_FALSE(FileSystem::readPath((folder_ / "none").string()));
}

TEST_F(FileSystemTest, TemporaryNamesAreThoseOfAtomicWrites) {
  // A name counts as temporary only if some text precedes a lower-case ".tmp" and nothing but
  // digits, at least one, follows it to the end.
  const std::pair<const char*, bool> cases[] = {
      {"0123456789abcdef0123456789abcdef.png.tmp4242", true},
      {"settings.plist.tmp1", true},
      {"x.tmp99999999", true},
      {"0123456789abcdef0123456789abcdef.png", false},
      {"x.tmp", false},
      {"x.tmp12a", false},
      {"x.tmp-12", false},
      {".tmp123", false},
      {"x.TMP123", false},
      {"x.tmp12.png", false},
  };
  for (const auto& [name, temporary] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FileSystem::isTemporaryName(name), temporary);
  }
}

// Runs in a folder of its own as the current folder, with the resource root elsewhere.
class RelativeWritableFolderTest : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    previousFolder_ = fs::current_path();
    previousWritable_ = FileSystem::instance().writableFolder();
    previousRoot_ = FileSystem::instance().resourceRoot();
    fs::create_directories(folder_ / "start" / "Resources");
    fs::current_path(folder_ / "start");
    FileSystem::instance().setResourceRoot((folder_ / "start" / "Resources").string());
  }
  void TearDown() override {
    // Leaves the temporary folder before the base teardown deletes it.
    fs::current_path(previousFolder_);
    FileSystem::instance().setWritableFolder(previousWritable_);
    FileSystem::instance().setResourceRoot(previousRoot_);
    // Reloads only once the old writable folder is back, so that values from this test's folder
    // don't reach later tests.
    Settings::instance().reload();
    FileSystemTest::TearDown();
  }
  fs::path previousFolder_;
  std::string previousWritable_;
  std::string previousRoot_;
};

TEST_F(RelativeWritableFolderTest, IsMadeAbsoluteAgainstTheFolderOfTheStart) {
  const std::string start = (folder_ / "start").string();
  const std::pair<std::string, std::string> cases[] = {
      {"data", start + "/data/"},
      {"data/", start + "/data/"},
      {"./a/../data", start + "/data/"},
      {"../beside", folder_.string() + "/beside/"},
      {start + "/absolute/", start + "/absolute/"},
  };
  for (const auto& [given, expected] : cases) {
    SCOPED_TRACE(given);
    FileSystem::instance().setWritableFolder(given);
    fs::current_path(folder_);  // a later change of folder changes nothing
    EXPECT_EQ(FileSystem::instance().writableFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    // Relative cases resolve against the current folder at the time of the call, so the next one
    // needs this folder again.
    fs::current_path(start);
  }
}

TEST_F(RelativeWritableFolderTest, SettingsWrittenThereAreReadBack) {
  FileSystem::instance().setWritableFolder("data");
  Settings::instance().reload();
  Settings::instance().setInteger("gameLanguage", 0);
  ASSERT_TRUE(Settings::instance().flush());
  EXPECT_TRUE(fs::is_regular_file(folder_ / "start" / "data" / "settings.plist"));

  Settings::instance().reload();
  // The default 1 differs from the stored 0, so a lost value can't pass as one read back.
  EXPECT_EQ(Settings::instance().getInteger("gameLanguage", 1), 0);
}

}  // namespace
}  // namespace kiln
