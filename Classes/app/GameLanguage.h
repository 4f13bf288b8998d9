#pragma once

#include <string>
#include <vector>

// The persisted language flag "gameLanguage": 1 English (the default), 0 Chinese.
// Read at the moment a resource is chosen; nothing caches it.
//
// Each value of the flag stands for a language of its own: "firstLanguage" names the language
// of 1 (default English), "secondLanguage" that of 0 (default Chinese). Where a side names
// another language than its own, the file system's locale overlay serves the names the game
// asks for from that language's files; the game keeps asking for the English names on 1 and
// the Chinese names on 0.
namespace GameLanguage {

constexpr const char* kKey = "gameLanguage";
constexpr const char* kFirstKey = "firstLanguage";
constexpr const char* kSecondKey = "secondLanguage";

int value();
// The flag equals 1 (titles, word pictures and sounds, sentences).
bool isEnglish();
// The flag is non-zero (the language button, the word atlases of some scenes).
bool isNonZero();
// Non-zero becomes 0, anything else 1; flushed at once. Returns the new value.
int toggle();

// The codes a side can name, in the order the grown-ups' corner shows them.
inline constexpr const char* kLanguages[] = {"en", "zh", "es", "fr", "de", "it", "pt-BR", "ru"};

// Whether `code` is one of the languages a side can name: en, zh, es, fr, de, it, pt-BR, ru.
bool isLanguage(const std::string& code);
// The codes a side can name, comma-separated (for messages).
const char* languageList();
// The language of each side: the stored code, or the side's own language when none or an
// unknown one is stored.
std::string firstLanguage();
std::string secondLanguage();
// Stores both sides' languages (both must be known codes) and flushes at once.
bool setLanguages(const std::string& first, const std::string& second);
// The locale maps in force at this moment: "locale/pair/<first>-<second>.json" (the language
// button's pictures) unless the pair is English and Chinese, then "locale/<code>/names.json"
// unless the side in use names its own language (English on 1, Chinese on 0).
std::vector<std::string> localeMaps();
// Makes the file system's locale overlay follow localeMaps().
void installLocaleOverlay();

}  // namespace GameLanguage
