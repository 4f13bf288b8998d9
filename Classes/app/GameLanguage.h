#pragma once

// The persisted language flag "gameLanguage": 1 English (the default), 0 Chinese.
// Read at the moment a resource is chosen; nothing caches it.
namespace GameLanguage {

constexpr const char* kKey = "gameLanguage";

int value();
// The flag equals 1 (titles, word pictures and sounds, sentences).
bool isEnglish();
// The flag is non-zero (the language button, the word atlases of some scenes).
bool isNonZero();
// Non-zero becomes 0, anything else 1; flushed at once. Returns the new value.
int toggle();

}  // namespace GameLanguage
