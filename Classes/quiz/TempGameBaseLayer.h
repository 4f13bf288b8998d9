#pragma once

#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Value.h"
#include "scene/Layer.h"

namespace kiln {
class Menu;
class Node;
class Sprite;
}  // namespace kiln

// The base of the word games: the word list of one unit (level 1, unit 2) with the pictures
// and sounds of its words, the back button and the brand logo.
//
// The word information is a dictionary of word identifiers, each naming five things: the
// object picture ("img"), the written word ("word_img"), the board behind it
// ("word_board_img") and two sounds ("audio1", the spoken word, and "audio2"). Pictures are
// sprite frames of the unit atlas; sound names are resolved under the unit's folder.
class TempGameBaseLayer : public kiln::Layer {
 public:
  bool init() override;
  const char* className() const override { return "TempGameBaseLayer"; }

  // The raw text of one key of the word's entry ("" with a log line when it is absent).
  std::string getObjImgBy(const std::string& word) const;
  std::string getWordImgBy(const std::string& word) const;
  std::string getWordBoardImgBy(const std::string& word) const;
  std::string getObjAudioBy(const std::string& word) const;
  std::string getObjAudio2By(const std::string& word) const;

  // The word identifiers in the file's key order; a word's index is its place here.
  const std::vector<std::string>& wordIds() const { return wordIds_; }

  // Shows the word on its board at `point` for 1.5 s and speaks it ("audio2" when
  // useSecondSound, else "audio1").
  void showWord(const std::string& word, kiln::Vec2 point, float scale, bool useSecondSound);

  void addBackBt();
  void backStudyLayer(kiln::Node* sender);
  // The device's back key; the back button ends here too. The base only logs.
  void keyBackClicked() override;

  void myRemove(kiln::Node* sprite);
  // Places the logo (white or brown) at the design point of `index` (0 to 8) on `parent`,
  // replacing the one placed before.
  void addWuffleLogo(kiln::Node* parent, int index, int z, bool white);

  // The resource names the layer reads, formatted with level and unit.
  static std::string wordInfoFile(int level, int unit);
  static std::string unitAtlas(int level, int unit);
  // The one word list the word games play.
  static constexpr int kWordLevel = 1;
  static constexpr int kWordUnit = 2;

 protected:
  ~TempGameBaseLayer() override;

  std::string wordValue(const std::string& word, const char* key) const;

  int unit_ = kWordUnit;
  int level_ = kWordLevel;
  kiln::Sprite* logo_ = nullptr;  // owned by the parent it was added to
  kiln::ValueMap wordInfo_;
  std::vector<std::string> wordIds_;
  kiln::Menu* backButton_ = nullptr;
};
