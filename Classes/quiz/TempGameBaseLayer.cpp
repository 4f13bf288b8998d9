/*
 * Loads the picture and sound names of one unit's words and gives the games built on it the means
 * to show and speak a word, place a logo and leave. init() fills wordInfo_ and wordIds_ before
 * anything else, because the preloading, the lookups and the destructor all depend on them.
 * showWord() goes through the lookups to wordValue(), which reads wordInfo_ and turns a gap into
 * an empty string. The back button and the device's back key meet in the virtual keyBackClicked(),
 * where a derived game takes over. The destructor gives back the sounds and atlases that init()
 * loaded.
 */
#include "quiz/TempGameBaseLayer.h"

#include "action/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "resource/Plist.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/PersonalApiCG.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

// ---- data tables

constexpr const char* kSharedAtlas = "DuzedaRevi2/res/PublicImage/pub_pics1.plist";
constexpr const char* kBackNormal = "DuzedaRevi2/images/pub_back_1.png";
constexpr const char* kBackPressed = "DuzedaRevi2/images/pub_back_2.png";
constexpr const char* kClickSound = "DuzedaRevi2/res/Publicaudio/pubBtnClickaudio.mp3";
constexpr const char* kLogoWhite = "DuzedaRevi2/res/PublicImage/logo_white.png";
constexpr const char* kLogoBrown = "DuzedaRevi2/res/PublicImage/logo_brown.png";

constexpr kiln::Vec2 kBackPoint = {60, 720};
// Higher than the word board's z of 9000, so a board on show cannot cover the back button.
constexpr int kBackMenuZ = 9900;
constexpr int kBackMenuTag = 10001;
constexpr int kWordBoardZ = 9000;
constexpr float kWordBoardSeconds = 1.5f;
constexpr float kLogoScale = 0.68f;
constexpr int kLogoFitMode = 10;

// Where the logo stands, by index; points beyond 1280 x 768 lie on a further page (off the
// screen at the game's fixed design size).
constexpr kiln::Vec2 kLogoPoints[] = {
    {960, 1200}, {260, 140},  {960, 140},  {1630, 280}, {1700, 90},
    {320, 1200}, {1630, 100}, {1100, 900}, {1700, 130},
};

}  // namespace

// ---- creation

std::string TempGameBaseLayer::wordInfoFile(int level, int unit) {
  // Level 1 and unit 2 give "images/l1_unit2Info.plist", which is then resolved to a system path.
  return PersonalApiCG::pubGetSystemPath(kiln::format("images/l%d_unit%dInfo.plist", level, unit));
}

std::string TempGameBaseLayer::unitAtlas(int level, int unit) {
  return PersonalApiCG::pubGetSystemPath(kiln::format("images/pub_l%d_unit%d.plist", level, unit));
}

bool TempGameBaseLayer::init() {
  if (!Layer::init()) return false;
  // Set before the first path is built; the destructor formats the atlas name from the same two
  // members, so changing them later would make it remove a different atlas.
  unit_ = kWordUnit;
  level_ = kWordLevel;

  kiln::Value info = kiln::readDataPlist(wordInfoFile(level_, unit_));
  // Unreadable word information does not fail init(): the map stays empty, no sounds are
  // preloaded, and the layer still comes up with its back button.
  if (info.isMap()) {
    wordInfo_ = info.asMap();
  } else {
    kiln::log("TempGameBaseLayer: no word information for level %d unit %d", level_, unit_);
  }
  // Emptied first so that a repeated init() does not list each word twice and shift the indices.
  wordIds_.clear();
  for (const auto& [word, entry] : wordInfo_) wordIds_.push_back(word);
  kiln::SpriteFrameCache::instance().addAtlas(unitAtlas(level_, unit_));

  auto& audio = kiln::AudioEngine::instance();
  for (const std::string& word : wordIds_) {
    audio.preloadEffect(PersonalApiCG::pubGetSystemPath(getObjAudioBy(word)));
    audio.preloadEffect(PersonalApiCG::pubGetSystemPath(getObjAudio2By(word)));
  }
  kiln::SpriteFrameCache::instance().addAtlas(kSharedAtlas);

  addBackBt();
  logo_ = nullptr;
  setKeypadEnabled(true);
  return true;
}

// ---- word lookups

std::string TempGameBaseLayer::wordValue(const std::string& word, const char* key) const {
  const kiln::Value* entry = wordInfo_.find(word);
  // An unknown word, a missing key and a value that is not a string all end in the same log line
  // and "".
  const kiln::Value* value = entry ? entry->find(key) : nullptr;
  if (!value || !value->isString()) {
    kiln::log("TempGameBaseLayer: word \"%s\" has no %s", word.c_str(), key);
    return {};
  }
  return value->asString();
}

std::string TempGameBaseLayer::getObjImgBy(const std::string& word) const {
  return wordValue(word, "img");
}

std::string TempGameBaseLayer::getWordImgBy(const std::string& word) const {
  return wordValue(word, "word_img");
}

std::string TempGameBaseLayer::getWordBoardImgBy(const std::string& word) const {
  return wordValue(word, "word_board_img");
}

std::string TempGameBaseLayer::getObjAudioBy(const std::string& word) const {
  return wordValue(word, "audio1");
}

std::string TempGameBaseLayer::getObjAudio2By(const std::string& word) const {
  return wordValue(word, "audio2");
}

// ---- the word board

void TempGameBaseLayer::showWord(const std::string& word, kiln::Vec2 point, float scale,
                                 bool useSecondSound) {
  // A missing board picture also drops the written word, but the sound below is still played.
  if (kiln::Sprite* board = kiln::Sprite::createWithFrameName(getWordBoardImgBy(word))) {
    board->setPosition(point);
    board->setScale(scale);
    addChild(board, kWordBoardZ);
    if (kiln::Sprite* written = kiln::Sprite::createWithFrameName(getWordImgBy(word))) {
      // The board's own coordinates are unscaled: its middle is half its drawn size / scale.
      kiln::Rect box = board->boundingBox();
      // A board 400 wide at scale 0.5 has a box 200 wide, and 200 * 0.5 / 0.5 = 200 is the middle
      // of the unscaled 400. The scale must therefore not be zero.
      written->setPosition(box.size.width * 0.5f / scale, box.size.height * 0.5f / scale);
      board->addChild(written);
    }
    // The board removes itself and takes the written word, its child, along. No pointer is kept,
    // so a second call within the 1.5 s adds another board with its own timer.
    board->runAction(kiln::Sequence::create(
        {kiln::DelayTime::create(kWordBoardSeconds), kiln::RemoveSelf::create()}));
  }
  std::string sound =
      PersonalApiCG::pubGetSystemPath(useSecondSound ? getObjAudio2By(word) : getObjAudioBy(word));
  kiln::AudioEngine::instance().playEffect(sound);
  kiln::log("===========%s", sound.c_str());
}

// ---- the back button and the logo

void TempGameBaseLayer::addBackBt() {
  kiln::MenuItem* item =
      kiln::MenuItem::create(kiln::Sprite::create(kBackNormal), kiln::Sprite::create(kBackPressed),
                             [this](kiln::MenuItem* sender) { backStudyLayer(sender); });
  // Without an item backButton_ stays null and the layer has no button; the device key still
  // works.
  if (!item) return;
  backButton_ = kiln::Menu::createWithItem(item);
  backButton_->setPosition(kBackPoint);
  addChild(backButton_, kBackMenuZ, kBackMenuTag);
}

void TempGameBaseLayer::backStudyLayer(kiln::Node* sender) {
  kiln::AudioEngine::instance().playEffect(kClickSound);
  // A virtual call, so a game that overrides keyBackClicked() handles the button and the key in
  // one place.
  keyBackClicked();
}

void TempGameBaseLayer::keyBackClicked() {
  kiln::log("TempGameBaseLayer: back key");
}

void TempGameBaseLayer::myRemove(kiln::Node* sprite) {
  if (sprite) sprite->removeFromParentAndCleanup(true);
}

void TempGameBaseLayer::addWuffleLogo(kiln::Node* parent, int index, int z, bool white) {
  constexpr int kPoints = sizeof(kLogoPoints) / sizeof(kLogoPoints[0]);
  // Checked before the old logo is touched, so a refused call leaves that logo standing. The bound
  // comes from the table's own size: nine points allow 0 to 8.
  if (!parent || index < 0 || index >= kPoints) {
    kiln::log("TempGameBaseLayer: no logo place %d", index);
    return;
  }
  if (logo_) {
    logo_->removeFromParentAndCleanup(true);
    logo_ = nullptr;
  }
  logo_ = kiln::Sprite::create(white ? kLogoWhite : kLogoBrown);
  if (!logo_) return;
  kiln::Vec2 point = kLogoPoints[index];
  logo_->setScale(kLogoScale);
  logo_->setPosition(PersonalApiCG::getFitPosition(point.x, point.y, kLogoFitMode));
  parent->addChild(logo_, z);
}

// ---- destruction

TempGameBaseLayer::~TempGameBaseLayer() {
  // The sound names are looked up in wordInfo_ again, so the map may be cleared only after this
  // loop.
  auto& audio = kiln::AudioEngine::instance();
  for (const std::string& word : wordIds_) {
    audio.unloadEffect(PersonalApiCG::pubGetSystemPath(getObjAudioBy(word)));
    audio.unloadEffect(PersonalApiCG::pubGetSystemPath(getObjAudio2By(word)));
  }
  wordInfo_.clear();
  kiln::SpriteFrameCache::instance().removeAtlas(unitAtlas(level_, unit_));
  kiln::SpriteFrameCache::instance().removeAtlas(kSharedAtlas);
}
