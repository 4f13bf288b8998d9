// The settings file: whatever it holds, the store reads it, and what it holds after a write
// and a flush reads back the same at the next start.
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "base/Value.h"
#include "resource/Plist.h"
#include "storage/Settings.h"

namespace {

constexpr std::size_t kKeysChecked = 32;

// The keys the game reads, and the file's own (up to a limit).
std::vector<std::string> keysOf(const kiln::Value& file) {
  std::vector<std::string> keys = {"gameLanguage", "recommendServerUrl", "lastUnit"};
  for (const auto& [key, value] : file.asMap()) {
    if (keys.size() == kKeysChecked) break;
    // A property list has no form for a NUL character: such a key cannot be stored.
    if (key.find('\0') == std::string::npos) keys.push_back(key);
  }
  return keys;
}

struct Reading {
  std::string text;
  int integer;
  bool flag;
  float real;
  bool operator==(const Reading& other) const {
    return text == other.text && integer == other.integer && flag == other.flag &&
           (real == other.real || (real != real && other.real != other.real));
  }
};

Reading read(const std::string& key) {
  kiln::Settings& settings = kiln::Settings::instance();
  return {settings.getString(key, "-"), settings.getInteger(key, -7), settings.getBool(key, true),
          settings.getFloat(key, -0.5f)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzScratch& scratch = FuzzScratch::instance();
  scratch.writeWritable("settings.plist", asText(data, size));
  kiln::Settings& settings = kiln::Settings::instance();
  settings.reload();
  std::vector<std::string> keys = keysOf(kiln::parsePlist(asText(data, size), "input"));
  std::vector<Reading> before;
  for (const std::string& key : keys) before.push_back(read(key));

  // The game's own writes, then the flush that stores them with everything read.
  settings.setInteger("gameLanguage", 0);
  settings.setString("fuzz text", "<&>\"\r\n\t é 色");
  settings.setFloat("fuzz real", 0.1f);
  settings.setBool("fuzz flag", true);
  Reading language = read("gameLanguage");
  FUZZ_CHECK(settings.flush());
  settings.reload();
  FUZZ_CHECK(read("gameLanguage") == language);
  FUZZ_CHECK(settings.getString("fuzz text") == "<&>\"\r\n\t é 色");
  FUZZ_CHECK(settings.getFloat("fuzz real") == 0.1f);
  FUZZ_CHECK(settings.getBool("fuzz flag"));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "gameLanguage" || keys[i].starts_with("fuzz ")) continue;
    FUZZ_CHECK(read(keys[i]) == before[i]);
  }
  return 0;
}
