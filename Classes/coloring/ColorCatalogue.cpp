/*
 * Keeps the paint colours in one constant table and answers lookups by tag. find() turns a tag
 * into a table index, and the tint, picture and sound lookups go through it, with a neutral answer
 * for a tag outside the range. The overloads without a language read the game's flag at the moment
 * of the call.
 */
#include "coloring/ColorCatalogue.h"

#include "app/GameLanguage.h"

namespace ColorCatalogue {

namespace {

// The rows must stand in tag order without gaps, because find() indexes the table and does not
// search it. A new colour also changes the array size here and in entries(), and kLastTag.
constexpr std::array<ColorEntry, 11> kColors{{
    {kBlue,
     "blue",
     {20, 70, 133},
     "u16wordblue.png",
     "u16wordbluech.png",
     30,
     "pubblue.mp3",
     "pubblue_c.mp3"},
    {kBrown,
     "brown",
     {144, 46, 35},
     "u16wordbrown.png",
     "u16wordbrownch.png",
     30,
     "pubbrown.mp3",
     "pubbrown_c.mp3"},
    {kGreen,
     "green",
     {20, 180, 30},
     "u16wordgreen.png",
     "u16wordgreench.png",
     30,
     "pubgreen.mp3",
     "pubgreen_c.mp3"},
    {kOrange,
     "orange",
     {254, 66, 20},
     "u16wordorange.png",
     "u16wordorangech.png",
     30,
     "puborange.mp3",
     "puborange_c.mp3"},
    {kPink,
     "pink",
     {255, 85, 88},
     "u16wordpink.png",
     "u16wordpinkch.png",
     30,
     "pubpink.mp3",
     "pubpink_c.mp3"},
    {kYellow,
     "yellow",
     {236, 209, 14},
     "u16wordyellow.png",
     "u16wordyellowch.png",
     20,
     "pubyellow.mp3",
     "pubyellow_c.mp3"},
    {kPurple,
     "purple",
     {127, 31, 95},
     "u16wordpurple.png",
     "u16wordpurplech.png",
     20,
     "pubpurple.mp3",
     "pubpurple_c.mp3"},
    {kRed,
     "red",
     {248, 55, 50},
     "u16wordred.png",
     "u16wordredch.png",
     50,
     "pubred.mp3",
     "pubred_c.mp3"},
    {kGray,
     "gray",
     {178, 178, 178},
     "u16wordgray.png",
     "u16wordgraych.png",
     50,
     "pubgray.mp3",
     "pubgray_c.mp3"},
    {kBlack,
     "black",
     {21, 21, 21},
     "u16wordblack.png",
     "u16wordblackch.png",
     50,
     "pubblack.mp3",
     "pubblack_c.mp3"},
    {kWhite,
     "white",
     {255, 255, 255},
     "u16wordwhite.png",
     "u16wordwhitech.png",
     50,
     "pubwhite.mp3",
     "pubwhite_c.mp3"},
}};

// Checks the two ends; the order of the rows between them has to be kept by hand.
static_assert(kColors.front().tag == kFirstTag && kColors.back().tag == kLastTag);

}  // namespace

const std::array<ColorEntry, 11>& entries() {
  return kColors;
}

// The row lives in a constant table, so the pointer stays valid for the whole run and is not to be
// freed.
const ColorEntry* find(int tag) {
  // Tag 414 gives index 3, the orange row; contains() is tested first, which keeps the index
  // within 0 to 10.
  return contains(tag) ? &kColors[static_cast<std::size_t>(tag - kFirstTag)] : nullptr;
}

kiln::Color3 tintOf(int tag) {
  const ColorEntry* entry = find(tag);
  // The black paint is (21, 21, 21), so it stays distinct from this answer, which isNoColor()
  // recognises.
  return entry ? entry->tint : kiln::Color3{0, 0, 0};
}

std::string wordPictureOf(int tag, bool english) {
  const ColorEntry* entry = find(tag);
  if (!entry) return {};
  return english ? entry->wordPicture : entry->wordPictureChinese;
}

std::string wordSoundOf(int tag, bool english) {
  const ColorEntry* entry = find(tag);
  if (!entry) return {};
  return english ? entry->wordSound : entry->wordSoundChinese;
}

std::string wordPictureOf(int tag) {
  return wordPictureOf(tag, GameLanguage::isEnglish());
}

std::string wordSoundOf(int tag) {
  return wordSoundOf(tag, GameLanguage::isEnglish());
}

}  // namespace ColorCatalogue
