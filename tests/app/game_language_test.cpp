/*
 * Checks which locale maps follow from the stored language pair and side flag, that a stored pair
 * survives a reload, and which codes count as languages. The settings store is one shared
 * instance, so the fixture moves it to a fresh folder before each test and away again afterwards.
 * Tests write values under the GameLanguage keys or call its setters, then read the outcome
 * through its static functions.
 */
#include "app/GameLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "resource/FileSystem.h"
#include "storage/Settings.h"

namespace {

namespace fs = std::filesystem;
using Maps = std::vector<std::string>;

// Each test gets the settings store over an empty writable folder of its own.
class GameLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable string, which
    // afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "fw-language-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    kiln::FileSystem::instance().setWritableFolder(folder_);
    settings().reload();
  }
  void TearDown() override {
    kiln::FileSystem::instance().setWritableFolder("");
    settings().reload();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  static kiln::Settings& settings() { return kiln::Settings::instance(); }

  std::string folder_;
};

// The pair map is named first-second whichever side is in use. The names map belongs to the
// language in use and is left out when that is the side's own default, en for the first and zh for
// the second: es,en with flag 0 adds locale/en/names.json, but fr,zh with flag 0 adds nothing.
TEST_F(GameLanguageTest, TheMapsInForceFollowTheSideInUseAndThePair) {
  struct Case {
    const char* first;  // null: nothing stored
    const char* second;
    int flag;  // -1: nothing stored
    Maps maps;
  } cases[] = {
      {nullptr, nullptr, -1, {}},
      {nullptr, nullptr, 0, {}},
      {"en", "zh", 1, {}},
      {"en", "zh", 0, {}},
      {"en", "zh", 2, {}},  // any non-zero value is the first side
      {"fr", "zh", 1, {"locale/pair/fr-zh.json", "locale/fr/names.json"}},
      {"fr", "zh", 0, {"locale/pair/fr-zh.json"}},
      {"es", "en", 0, {"locale/pair/es-en.json", "locale/en/names.json"}},
      {"zh", "en", 1, {"locale/pair/zh-en.json", "locale/zh/names.json"}},
      {"pt-BR", "ru", 0, {"locale/pair/pt-BR-ru.json", "locale/ru/names.json"}},
      // An unknown stored code is the side's own language, never part of a path.
      {"../../etc", "zh", 1, {}},
      {"FR", "de", 1, {"locale/pair/en-de.json"}},
      {"fr", "", 0, {"locale/pair/fr-zh.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first ? c.first : "-") + "," + (c.second ? c.second : "-") +
                 " flag " + std::to_string(c.flag));
    // Drops the previous case's values, so that a null or -1 field really leaves its key absent.
    settings().reload();
    if (c.first) settings().setString(GameLanguage::kFirstKey, c.first);
    if (c.second) settings().setString(GameLanguage::kSecondKey, c.second);
    if (c.flag >= 0) settings().setInteger(GameLanguage::kKey, c.flag);
    EXPECT_EQ(GameLanguage::localeMaps(), c.maps);
  }
}

TEST_F(GameLanguageTest, SettingThePairStoresBothAndLeavesTheFlagAlone) {
  settings().setInteger(GameLanguage::kKey, 0);
  ASSERT_TRUE(GameLanguage::setLanguages("it", "pt-BR"));
  settings().reload();  // what was flushed
  EXPECT_EQ(GameLanguage::firstLanguage(), "it");
  EXPECT_EQ(GameLanguage::secondLanguage(), "pt-BR");
  EXPECT_EQ(GameLanguage::value(), 0);
  // Toggling keeps the flag's two values.
  EXPECT_EQ(GameLanguage::toggle(), 1);
  EXPECT_EQ(GameLanguage::toggle(), 0);

  // One bad code rejects the whole pair: zh is valid, yet the second language must stay pt-BR.
  for (auto [first, second] : {std::pair{"it", "klingon"}, std::pair{"", "zh"}}) {
    EXPECT_FALSE(GameLanguage::setLanguages(first, second));
  }
  EXPECT_EQ(GameLanguage::firstLanguage(), "it");
  EXPECT_EQ(GameLanguage::secondLanguage(), "pt-BR");
}

TEST_F(GameLanguageTest, EveryLanguageIsKnownAndNothingElse) {
  for (const char* code : {"en", "zh", "es", "fr", "de", "it", "pt-BR", "ru"}) {
    EXPECT_TRUE(GameLanguage::isLanguage(code)) << code;
  }
  // The match is exact, so letter case, a missing region and a trailing space all count.
  for (const char* code : {"", "EN", "pt", "pt-br", "zh-CN", "en ", "fr/../x"}) {
    EXPECT_FALSE(GameLanguage::isLanguage(code)) << code;
  }
}

}  // namespace
