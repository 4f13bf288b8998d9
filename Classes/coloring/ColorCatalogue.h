#pragma once

#include <array>
#include <string>

#include "base/Geometry.h"

// The eleven paint colours of the game, one row per colour. A colour is known everywhere by
// its tag (411 to 421): pots carry it as their node tag, the coloring base keeps the picked
// colour as a tag, and scenes decide what to paint, say or grow from it.
namespace ColorCatalogue {

// The colours by name.
constexpr int kBlue = 411;
constexpr int kBrown = 412;
constexpr int kGreen = 413;
constexpr int kOrange = 414;
constexpr int kPink = 415;
constexpr int kYellow = 416;
constexpr int kPurple = 417;
constexpr int kRed = 418;
constexpr int kGray = 419;
constexpr int kBlack = 420;
constexpr int kWhite = 421;

constexpr int kFirstTag = kBlue;
constexpr int kLastTag = kWhite;
// The coloring base's tag while no pot has been picked; not a colour.
constexpr int kNoColorTag = 10;

struct ColorEntry {
  int tag;
  const char* name;
  kiln::Color3 tint;
  const char* wordPicture;         // sprite frame, English
  const char* wordPictureChinese;  // sprite frame, Chinese
  float wordHeight;                // how far above the pot's top the word picture sits
  const char* wordSound;           // sound effect, English
  const char* wordSoundChinese;    // sound effect, Chinese
};

// Every colour, in tag order.
const std::array<ColorEntry, 11>& entries();

// The row of a tag, or null for a tag outside 411..421.
const ColorEntry* find(int tag);
inline bool contains(int tag) {
  return tag >= kFirstTag && tag <= kLastTag;
}

// The tint of a tag; (0, 0, 0), "no colour chosen", for any tag outside the catalogue.
kiln::Color3 tintOf(int tag);
// True for (0, 0, 0): scenes refuse to paint with it.
constexpr bool isNoColor(kiln::Color3 tint) {
  return tint.r == 0 && tint.g == 0 && tint.b == 0;
}

// The word picture and the word sound of a tag in the language of this moment ("gameLanguage"
// 1 English, anything else Chinese); "" outside the catalogue.
std::string wordPictureOf(int tag);
std::string wordSoundOf(int tag);
// The same with the language given: english true picks the English column.
std::string wordPictureOf(int tag, bool english);
std::string wordSoundOf(int tag, bool english);

}  // namespace ColorCatalogue
