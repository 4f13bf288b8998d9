/*
 * Keeps the language flag and the language of each side in the persistent settings, and turns them
 * into a list of locale maps. The getters read the settings again on each call, so a change by
 * toggle() or setLanguages() shows at the next question.
 */
#include "app/GameLanguage.h"

#include <string_view>

#include "resource/FileSystem.h"
#include "storage/Settings.h"

namespace GameLanguage {

namespace {

std::string storedLanguage(const char* key, const char* own) {
  std::string code = kiln::Settings::instance().getString(key, own);
  return isLanguage(code) ? code : own;
}

}  // namespace

int value() {
  return kiln::Settings::instance().getInteger(kKey, 1);
}

bool isEnglish() {
  return value() == 1;
}

// Differs from isEnglish() for a stored value such as 2, which is non-zero but not English.
bool isNonZero() {
  return value() != 0;
}

int toggle() {
  int next = value() != 0 ? 0 : 1;
  kiln::Settings::instance().setInteger(kKey, next);
  kiln::Settings::instance().flush();
  return next;
}

bool isLanguage(const std::string& code) {
  for (std::string_view known : kLanguages) {
    if (code == known) return true;
  }
  return false;
}

// Written out by hand, so it has to change together with kLanguages.
const char* languageList() {
  return "en, zh, es, fr, de, it, pt-BR, ru";
}

std::string firstLanguage() {
  return storedLanguage(kFirstKey, "en");
}

std::string secondLanguage() {
  return storedLanguage(kSecondKey, "zh");
}

bool setLanguages(const std::string& first, const std::string& second) {
  // Both codes are checked before the first write, so an unknown one leaves the stored pair as it
  // was.
  if (!isLanguage(first) || !isLanguage(second)) return false;
  kiln::Settings& settings = kiln::Settings::instance();
  settings.setString(kFirstKey, first);
  settings.setString(kSecondKey, second);
  return settings.flush();
}

std::vector<std::string> localeMaps() {
  std::vector<std::string> maps;
  std::string first = firstLanguage(), second = secondLanguage();
  // With "fr" and "zh" stored, flag 1 gives locale/pair/fr-zh.json and then locale/fr/names.json,
  // while flag 0 gives the pair map alone.
  if (first != "en" || second != "zh")
    maps.push_back("locale/pair/" + first + "-" + second + ".json");
  bool firstSide = isNonZero();
  std::string code = firstSide ? first : second;
  if (code != (firstSide ? "en" : "zh")) maps.push_back("locale/" + code + "/names.json");
  return maps;
}

void installLocaleOverlay() {
  kiln::FileSystem::instance().localeOverlay().setSelector([] { return localeMaps(); });
}

}  // namespace GameLanguage
