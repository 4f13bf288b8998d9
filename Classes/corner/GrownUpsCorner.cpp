/*
 * Draws the grown-ups' corner as a page of six tabs. showTab() clears the page and builds the
 * chosen tab from the stored values, and handlers that change a setting call it again, so the
 * screen follows the store; only slider drags change their nodes in place. Drags arrive through
 * the free-touch hooks, and deletions pass through a modal question first. When the page closes,
 * the settings are flushed and the main menu is rebuilt if the language choice has changed.
 */
#include "corner/GrownUpsCorner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/GameLanguage.h"
#include "app/SceneFactory.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "coloring/ColorCatalogue.h"
#include "corner/CornerServices.h"
#include "corner/CornerSound.h"
#include "corner/PictureShelf.h"
#include "corner/PlayRecord.h"
#include "render/Texture.h"
#include "resource/FileSystem.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "storage/Settings.h"

namespace {

// ---- layout (design points)
constexpr kiln::Color4 kGround{250, 244, 228, 255};
constexpr kiln::Color3 kTabTint{220, 226, 244}, kTabChosen{255, 204, 96};
constexpr kiln::Color3 kOptionTint{226, 226, 236}, kOptionChosen{150, 220, 150};
constexpr kiln::Color3 kDangerTint{255, 170, 160}, kSafeTint{170, 230, 170};
constexpr kiln::Color3 kOpenedBar{90, 140, 230}, kFinishedBar{90, 190, 100};
// Each tab sits 100 points below the one before, so the six run from y 600 down to 100.
constexpr float kTabX = 165, kTabTop = 600, kTabStep = 100;
constexpr kiln::Size kTabSize{280, 84};
constexpr float kAreaX = 800;  // the middle of the right-hand area
// The track spans x 500 to 1020, which makes one percent 5.2 points wide.
constexpr float kTrackLeft = 500, kTrackWidth = 520;
constexpr float kMusicY = 480, kEffectsY = 320;
// Tags of the language tab's plates: the two sides, then each side's languages in order.
constexpr int kSideTag = 500, kFirstTag = 300, kSecondTag = 400;

// showTab() casts an index of this list to Tab, so its order must match the order of the enum.
constexpr const char* kTabWords[] = {"tab_sound",  "tab_language", "tab_time",
                                     "tab_played", "tab_pictures", "tab_privacy"};

// The chart: groups of bars across the right-hand area.
constexpr float kChartLeft = 380, kChartStep = 80;
// Foot and greatest height of each chart: unit bars stand on 390 and reach at most 560, colour
// bars stand on 100 and reach at most 240.
constexpr float kUnitsBase = 390, kUnitsHeight = 170;
constexpr float kColoursBase = 100, kColoursHeight = 140;

// Stretches one bar picture to the wanted size. The anchor is at the middle of the foot, so x is
// the bar's centre and the bar grows upwards from base; a height below 1 is drawn as 1 point.
kiln::Sprite* bar(kiln::Node* parent, float x, float base, float width, float height,
                  kiln::Color3 tint) {
  kiln::Sprite* sprite = kiln::Sprite::createWithFrameName("cp_bar.png");
  if (!sprite) return nullptr;
  sprite->setAnchorPoint({0.5f, 0});
  sprite->setPosition(x, base);
  kiln::Size own = sprite->getContentSize();
  sprite->setScale(width / own.width, std::max(height, 1.0f) / own.height);
  sprite->setColor(tint);
  parent->addChild(sprite, 1);
  return sprite;
}

// Deletes the plain files of a folder (not its sub-folders); returns how many.
int removeFilesIn(const std::string& folder) {
  int removed = 0;
  std::error_code ec;
  // With an error code given, a missing or unreadable folder yields an empty range, so the result
  // is 0 and nothing is thrown here. Files that cannot be removed are skipped and not counted.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code fileError;
    if (entry.is_regular_file(fileError) && std::filesystem::remove(entry.path(), fileError))
      ++removed;
  }
  return removed;
}

}  // namespace

GrownUpsCorner* GrownUpsCorner::create() {
  return kiln::createAutoreleased<GrownUpsCorner>();
}

bool GrownUpsCorner::init() {
  if (!initPage(kGround)) return false;
  // The side in use and the pair of languages are remembered here for closed(), which compares
  // them to decide whether the main menu must be rebuilt.
  languageAtOpen_ = GameLanguage::value();
  pairAtOpen_ = GameLanguage::firstLanguage() + "," + GameLanguage::secondLanguage();
  showTab(Tab::Sound);
  return true;
}

void GrownUpsCorner::showTab(Tab tab) {
  tab_ = tab;
  // The drag and the slider records point at things of the old tab. They are reset before
  // clearPage() removes those nodes, so that no later touch moves a removed knob.
  dragging_ = nullptr;
  sliders_[0] = sliders_[1] = Slider{};
  clearPage();
  if (kiln::Sprite* title = addWords("corner_title", {560, 712})) title->setScale(0.8f);
  addButton("back_to_game", {1100, 712}, {300, 84}, kSafeTint, [this] { close(); });
  // At z 0 the panel lies behind content_, which is added at z 2.
  if (kiln::Sprite* panel = addPicture("cp_panel.png", {kAreaX, 335}, nullptr, 0))
    panel->setScale(930.0f / 1000, 610.0f / 600);
  for (int i = 0; i < 6; ++i) {
    auto which = static_cast<Tab>(i);
    addButton(kTabWords[i], {kTabX, kTabTop - kTabStep * static_cast<float>(i)}, kTabSize,
              which == tab ? kTabChosen : kTabTint, [this, which] { showTab(which); });
  }
  // All that belongs to the chosen tab hangs under this one node. The slider code looks up its
  // fill and number by tag among its children, so those tags need to be unique only within a tab.
  content_ = kiln::Node::create();
  addChild(content_, 2);
  switch (tab) {
    case Tab::Sound:
      buildSound();
      break;
    case Tab::Language:
      buildLanguage();
      break;
    case Tab::PlayTime:
      buildPlayTime();
      break;
    case Tab::Played:
      buildPlayed();
      break;
    case Tab::Pictures:
      buildPictures();
      break;
    case Tab::Privacy:
      buildPrivacy();
      break;
  }
}

// ---- sound

void GrownUpsCorner::buildSound() {
  addWords("music", {kAreaX, kMusicY + 70}, content_);
  addSlider(sliders_[0], kMusicY, CornerSound::musicPercent(), true);
  addWords("effects", {kAreaX, kEffectsY + 70}, content_);
  addSlider(sliders_[1], kEffectsY, CornerSound::effectsPercent(), false);
  bool muted = CornerSound::isMuted();
  kiln::Sprite* plate = addButton(
      muted ? "sound_off" : "sound_on", {kAreaX + 40, 150}, {380, 110},
      muted ? kDangerTint : kOptionChosen,
      [this] {
        CornerSound::setMuted(!CornerSound::isMuted());
        // setMuted() stores without flushing, so the switch is written out here; building the tab
        // again then changes its words, tint and speaker picture.
        kiln::Settings::instance().flush();
        showTab(Tab::Sound);
      },
      content_);
  if (plate)
    addPicture(muted ? "cp_speaker_off.png" : "cp_speaker_on.png", {kAreaX - 230, 150}, content_,
               3);
}

void GrownUpsCorner::addSlider(Slider& slider, float y, int percent, bool music) {
  slider.music = music;
  slider.track = addPicture("cp_track.png", {kTrackLeft + kTrackWidth / 2, y}, content_, 1);
  slider.knob = addPicture("cp_knob.png", {kTrackLeft, y}, content_, 3);
  // With a picture missing the slider gets no fill or number. Later touches cope, because
  // freeTouchBegan() checks the track and moveSlider() the knob.
  if (!slider.track || !slider.knob) return;
  slider.knob->setPositionX(kTrackLeft + kTrackWidth * static_cast<float>(percent) / 100);
  // The filled part of the track, left of the knob.
  if (kiln::Sprite* fill = bar(content_, kTrackLeft, y - 9, 18, 18, {255, 200, 60})) {
    // bar() anchors at the middle of the foot; moving the anchor to the left corner makes the fill
    // grow to the right from the start of the track.
    fill->setAnchorPoint({0, 0});
    fill->setScaleX(std::max(1.0f, kTrackWidth * static_cast<float>(percent) / 100) /
                    fill->getContentSize().width);
    // moveSlider() finds the fill again by this tag, 1 for music and 2 for effects.
    fill->setTag(music ? 1 : 2);
  }
  showPercent(slider, percent);
}

void GrownUpsCorner::showPercent(Slider& slider, int percent) {
  // The number is made of digit pictures, so it is replaced rather than changed: the old one is
  // found by its tag and removed first.
  int tag = slider.music ? 11 : 12;
  if (kiln::Node* old = content_->getChildByTag(tag)) old->removeFromParentAndCleanup(true);
  float y = slider.track ? slider.track->getPositionY() : 0;
  if (kiln::Node* number = addNumber(percent, {kTrackLeft + kTrackWidth + 80, y}, 44, content_))
    number->setTag(tag);
}

// Turns a touch position into a whole percent and updates knob, fill, number and volume from it.
// At x 760 the fraction is (760 - 500) / 520 = 0.5, which gives 50. Positions beyond the ends are
// clamped to 0 or 100, and the knob is placed from the rounded percent, so it shows exactly what
// is stored.
void GrownUpsCorner::moveSlider(Slider& slider, float x, bool store) {
  if (!slider.knob) return;
  float f = std::clamp((x - kTrackLeft) / kTrackWidth, 0.0f, 1.0f);
  int percent = static_cast<int>(std::lround(f * 100));
  slider.knob->setPositionX(kTrackLeft + kTrackWidth * static_cast<float>(percent) / 100);
  if (kiln::Node* fill = content_->getChildByTag(slider.music ? 1 : 2)) {
    fill->setScaleX(std::max(1.0f, kTrackWidth * static_cast<float>(percent) / 100) /
                    fill->getContentSize().width);
  }
  showPercent(slider, percent);
  int now = slider.music ? CornerSound::musicPercent() : CornerSound::effectsPercent();
  // Many moves of a finger end on the same percent; those neither store nor touch the audio engine
  // again.
  if (percent != now) {
    if (slider.music)
      CornerSound::setMusicPercent(percent);
    else
      CornerSound::setEffectsPercent(percent);
  }
  // Set only when the touch ends, so a drag is heard at once but flushed just once.
  if (store) {
    kiln::Settings::instance().flush();
    // Let the grown-up hear the new loudness of the voices.
    if (!slider.music) kiln::AudioEngine::instance().playEffect("pubclick.mp3");
  }
}

bool GrownUpsCorner::freeTouchBegan(kiln::Vec2 point) {
  for (Slider& slider : sliders_) {
    if (!slider.track) continue;
    float y = slider.track->getPositionY();
    // The grip is larger than the picture: 45 points above and below the track and 40 beyond
    // either end. Music answers from y 435 to 525 and effects from 275 to 365, so the two never
    // overlap.
    if (std::abs(point.y - y) <= 45 && point.x >= kTrackLeft - 40 &&
        point.x <= kTrackLeft + kTrackWidth + 40) {
      dragging_ = &slider;
      moveSlider(slider, point.x, false);
      return true;
    }
  }
  return false;
}

void GrownUpsCorner::freeTouchMoved(kiln::Vec2 point) {
  if (dragging_) moveSlider(*dragging_, point.x, false);
}

void GrownUpsCorner::freeTouchEnded(kiln::Vec2 point) {
  // The last position is applied with store set, which flushes the value, before the drag is
  // forgotten.
  if (dragging_) moveSlider(*dragging_, point.x, true);
  dragging_ = nullptr;
}

// ---- language

void GrownUpsCorner::buildLanguage() {
  if (kiln::Sprite* hint = addWords("language_hint", {kAreaX, 600}, content_)) hint->setScale(0.8f);
  // The toggle between the two sides, as the main menu's button: each side by its language.
  std::string first = GameLanguage::firstLanguage(), second = GameLanguage::secondLanguage();
  // A true value of isNonZero() stands for the first side throughout this tab.
  bool firstSide = GameLanguage::isNonZero();
  auto useSide = [this](bool toFirst) {
    // toggle() flips whichever side is in use, so it may run only when the other side was tapped;
    // tapping the chosen side just rebuilds the tab.
    if (GameLanguage::isNonZero() != toFirst) {
      // The same flag, written the same way, as the main menu's language button.
      GameLanguage::toggle();
      kiln::log("corner: language set to the %s side", toFirst ? "first" : "second");
    }
    showTab(Tab::Language);
  };
  // Points at the two local strings. The button actions outlive this function, so they capture the
  // side number or a copy of the code instead of these pointers.
  const std::string* sides[] = {&first, &second};
  for (int side = 0; side < 2; ++side) {
    bool chosen = (side == 0) == firstSide;
    if (kiln::Sprite* plate = addButton(
            "lang_" + *sides[side], {kAreaX - 150 + 300 * static_cast<float>(side), 530}, {250, 84},
            chosen ? kOptionChosen : kOptionTint, [useSide, side] { useSide(side == 0); },
            content_))
      plate->setTag(kSideTag + side);
  }
  // The pair: each side any of the languages; a side given the other's language swaps them.
  auto choose = [this](bool forFirst, const std::string& code) {
    // Works on copies, with mine and other as references into them, so that both sides are settled
    // before the pair is handed over in one call.
    std::string f = GameLanguage::firstLanguage(), s = GameLanguage::secondLanguage();
    std::string& mine = forFirst ? f : s;
    std::string& other = forFirst ? s : f;
    // Keeps the two sides different. With the pair A,B, giving B to the first side moves A to the
    // second and then sets the first to B, which results in B,A.
    if (code == other) other = mine;
    mine = code;
    if (GameLanguage::setLanguages(f, s))
      kiln::log("corner: languages set to %s,%s", f.c_str(), s.c_str());
    showTab(Tab::Language);
  };
  for (int side = 0; side < 2; ++side) {
    float top = side == 0 ? 455 : 255;
    if (kiln::Sprite* label =
            addWords(side == 0 ? "lang_first" : "lang_second", {kAreaX, top}, content_))
      label->setScale(0.8f);
    int i = 0;
    for (const char* known : GameLanguage::kLanguages) {
      std::string code = known;
      // Four plates to a row, the next row 70 points lower. For the first side, index 5 falls in
      // column 1 of row 1, at x 690 and y 325.
      kiln::Vec2 at{kAreaX - 330 + 220 * static_cast<float>(i % 4),
                    top - 60 - 70 * static_cast<float>(i / 4)};
      bool chosen = code == *sides[side];
      if (kiln::Sprite* plate = addButton(
              "lang_" + code, at, {200, 62}, chosen ? kOptionChosen : kOptionTint,
              [choose, side, code] { choose(side == 0, code); }, content_))
        plate->setTag((side == 0 ? kFirstTag : kSecondTag) + i);
      ++i;
    }
  }
}

// ---- play time

void GrownUpsCorner::buildPlayTime() {
  addWords("played_today", {kAreaX, 570}, content_);
  // Part minutes are cut off: 119 seconds show as 1.
  int minutes = static_cast<int>(PlayRecord::instance().secondsToday() / 60);
  addNumber(minutes, {kAreaX - 110, 490}, 90, content_);
  addWords("minutes", {kAreaX + 110, 490}, content_);
  addWords("daily_limit", {kAreaX, 390}, content_);
  int limit = CornerServices::dailyLimitMinutes();
  // Runs parallel to CornerServices::kLimits; adding or moving a limit there needs the same change
  // here and in the loop count.
  constexpr const char* kLimitWords[] = {"limit_off", "limit_15", "limit_30", "limit_60"};
  for (int i = 0; i < 4; ++i) {
    int minutesOption = CornerServices::kLimits[i];
    addButton(
        kLimitWords[i], {kAreaX - 330 + 220 * static_cast<float>(i), 300}, {200, 96},
        minutesOption == limit ? kOptionChosen : kOptionTint,
        [this, minutesOption] {
          // The service stores and flushes the limit itself, and the rebuilt tab reads it back to
          // mark the chosen plate.
          CornerServices::setDailyLimitMinutes(minutesOption);
          showTab(Tab::PlayTime);
        },
        content_);
  }
  if (kiln::Sprite* hint = addWords("limit_hint", {kAreaX, 170}, content_)) hint->setScale(0.85f);
}

// ---- what was played

void GrownUpsCorner::buildPlayed() {
  PlayRecord& record = PlayRecord::instance();
  int most = 0, picks = 0;
  for (const PlayRecord::Unit& u : PlayRecord::units()) {
    PlayRecord::Counts c = record.unit(u.layer);
    // One maximum over both opened and finished counts gives all the unit bars the same scale, so
    // their heights can be compared.
    most = std::max({most, c.opened, c.finished});
  }
  int mostPicks = 0;
  for (int tag : PlayRecord::colourTags()) {
    picks += record.colourPicks(tag);
    mostPicks = std::max(mostPicks, record.colourPicks(tag));
  }
  // Both charts have to be empty for the notice; if only one has data, both are drawn.
  if (most == 0 && picks == 0) {
    addWords("chart_empty", {kAreaX, 340}, content_);
    return;
  }
  if (kiln::Sprite* head = addWords("chart_units", {kAreaX - 90, 612}, content_))
    head->setScale(0.8f);
  // The legend: what the two colours of bars mean.
  bar(content_, 1100, 598, 22, 22, kOpenedBar);
  if (kiln::Sprite* w = addWords("chart_opened", {1170, 608}, content_)) w->setScale(0.6f);
  bar(content_, 1100, 566, 22, 22, kFinishedBar);
  if (kiln::Sprite* w = addWords("chart_finished", {1170, 576}, content_)) w->setScale(0.6f);
  bar(content_, kAreaX, kUnitsBase - 3, 900, 3, {90, 90, 110});
  for (std::size_t i = 0; i < PlayRecord::units().size(); ++i) {
    const PlayRecord::Unit& u = PlayRecord::units()[i];
    PlayRecord::Counts c = record.unit(u.layer);
    float x = kChartLeft + kChartStep * static_cast<float>(i);
    // The largest count fills the full 170 points: with a largest count of 8, a count of 4 is 85
    // high. The test for zero prevents a division by zero when colours were picked but no unit was
    // counted.
    float opened =
        most ? kUnitsHeight * static_cast<float>(c.opened) / static_cast<float>(most) : 0;
    float finished =
        most ? kUnitsHeight * static_cast<float>(c.finished) / static_cast<float>(most) : 0;
    if (kiln::Sprite* b = bar(content_, x - 14, kUnitsBase, 26, opened, kOpenedBar))
      b->setTag(1000 + static_cast<int>(i));
    if (kiln::Sprite* b = bar(content_, x + 14, kUnitsBase, 26, finished, kFinishedBar))
      b->setTag(2000 + static_cast<int>(i));
    // A count of zero gets no number, only the 1-point stub that bar() leaves on the base line.
    if (c.opened) addNumber(c.opened, {x - 14, kUnitsBase + opened + 14}, 24, content_);
    if (c.finished) addNumber(c.finished, {x + 14, kUnitsBase + finished + 14}, 24, content_);
    // Names in two staggered rows, so that neighbours do not overlap.
    if (kiln::Sprite* name = addWords(u.words, {x, kUnitsBase - (i % 2 ? 52 : 22)}, content_))
      name->setScale(0.6f);
  }
  if (kiln::Sprite* head = addWords("chart_colours", {kAreaX, 300}, content_)) head->setScale(0.8f);
  bar(content_, kAreaX, kColoursBase - 3, 900, 3, {90, 90, 110});
  for (std::size_t i = 0; i < PlayRecord::colourTags().size(); ++i) {
    int tag = PlayRecord::colourTags()[i];
    int n = record.colourPicks(tag);
    float x = kChartLeft + kChartStep * static_cast<float>(i);
    // Colours are scaled by their own maximum, apart from the units, and the zero test again
    // guards the division.
    float h =
        mostPicks ? kColoursHeight * static_cast<float>(n) / static_cast<float>(mostPicks) : 0;
    // A dark edge, so that the white and yellow bars show on the paper.
    bar(content_, x, kColoursBase, 50, n ? h + 3 : 1, {70, 60, 70});
    // Being 44 wide on a 50-wide dark bar, the coloured bar leaves 3 points of edge on each side;
    // the extra 3 in the dark bar's height does the same at the top.
    if (kiln::Sprite* b =
            bar(content_, x, kColoursBase, 44, n ? h : 0, ColorCatalogue::tintOf(tag)))
      b->setTag(3000 + tag);
    if (n) addNumber(n, {x, kColoursBase + h + 16}, 26, content_);
    // The colour's own word, as the pots say it, in two staggered rows.
    kiln::Sprite* word = kiln::Sprite::createWithFrameName(ColorCatalogue::wordPictureOf(tag));
    // A word picture that cannot be made only leaves its column without a label.
    if (word) {
      word->setScale(0.42f);
      word->setPosition(x, kColoursBase - (i % 2 ? 46 : 20));
      content_->addChild(word, 2);
    }
  }
}

// ---- pictures

void GrownUpsCorner::buildPictures() {
  std::vector<std::string> pictures = PictureShelf::list();
  addWords("pictures_kept", {kAreaX - 60, 580}, content_);
  addNumber(static_cast<int>(pictures.size()), {kAreaX + 200, 580}, 60, content_);
  // The newest few, small.
  std::size_t shown = std::min<std::size_t>(pictures.size(), 6);
  for (std::size_t i = 0; i < shown; ++i) {
    // Read from the end of the list: with 8 pictures, indexes 7 down to 2 are shown.
    const std::string& path = pictures[pictures.size() - 1 - i];
    kiln::Texture* texture = kiln::Texture::createFromFile(path);
    kiln::Sprite* thumb = texture ? kiln::Sprite::createWithTexture(texture) : nullptr;
    // A picture that cannot be loaded leaves its cell empty, though the number above still counts
    // it.
    if (!thumb) continue;
    // Three thumbnails to a row, at x 510, 800 and 1090, with rows at y 440 and 290; index 4 lands
    // at 800, 290.
    float x = kAreaX - 290 + 290 * static_cast<float>(i % 3);
    float y = 440 - 150 * static_cast<float>(i / 3);
    thumb->setScale(260 / thumb->getContentSize().width);
    thumb->setPosition(x, y);
    content_->addChild(thumb, 1);
  }
  // With nothing kept there is nothing to delete, so the button is left out; after a deletion the
  // rebuilt tab decides this anew.
  if (!pictures.empty()) {
    addButton(
        "pictures_delete", {kAreaX, 110}, {360, 96}, kDangerTint,
        [this] {
          confirm("confirm_pictures", "yes_delete", [this] {
            int removed = PictureShelf::removeAll();
            kiln::log("corner: %d pictures deleted", removed);
            showTab(Tab::Pictures);
          });
        },
        content_);
  }
}

// ---- privacy

void GrownUpsCorner::buildPrivacy() {
  const char* lines[] = {"privacy_kept", "privacy_kept2", "privacy_leaves", "privacy_leaves2"};
  // Lines are 60 points apart, with 30 more before the third, so the two pairs stand at y 560 and
  // 500, then 410 and 350.
  for (int i = 0; i < 4; ++i) {
    if (kiln::Sprite* line = addWords(
            lines[i], {kAreaX, 560 - 60 * static_cast<float>(i) - (i >= 2 ? 30 : 0)}, content_))
      line->setScale(0.88f);
  }
  addButton(
      "clear_all", {kAreaX, 150}, {360, 100}, kDangerTint,
      [this] {
        confirm("confirm_clear", "yes_clear", [this] {
          kiln::FileSystem& files = kiln::FileSystem::instance();
          // File names are appended directly, so the folder has to end with a separator.
          std::string folder = files.writableFolder();
          // The sound levels, the mute switch, the daily limit and the more-apps address live in
          // this store too, so they all go with it.
          kiln::Settings::instance().clearAll();
          kiln::Settings::instance().flush();
          PlayRecord::instance().clear();
          int pictures = PictureShelf::removeAll();
          std::remove((folder + "analytics.log").c_str());
          int icons = removeFilesIn(folder + "imageCache/");
          // The cleared levels now read as full volume and not muted. restore() would return early
          // on those defaults and leave the engine at the old loudness, so apply() is needed.
          CornerSound::apply();
          kiln::log("corner: everything cleared (%d pictures, %d icons)", pictures, icons);
          showTab(Tab::Privacy);
          // Added after showTab(), which replaces content_; a notice placed earlier would be
          // removed with the old tab.
          if (kiln::Sprite* done = addWords("cleared", {kAreaX, 260}, content_)) done->setTag(77);
        });
      },
      content_);
}

// ---- confirm

void GrownUpsCorner::confirm(const std::string& question, const std::string& yes,
                             std::function<void()> action) {
  // The question covers the page at z 50 with its own dim layer. Its buttons hang under that
  // layer, which setModal() below makes the only part that answers taps.
  kiln::Node* modal = kiln::ColorLayer::create({20, 24, 60, 170});
  addChild(modal, 50);
  if (kiln::Sprite* panel = addPicture("cp_panel.png", {640, 384}, modal))
    panel->setScale(0.85f, 0.6f);
  addWords(question, {640, 450}, modal);
  // Undoes the question in a fixed order. The page holds plain pointers to the modal node and its
  // buttons, so these are dropped before the node itself is removed.
  auto dismiss = [this, modal] {
    setModal(nullptr);
    removeTapAreas(modal);
    modal->removeFromParentAndCleanup(true);
  };
  addButton(
      yes, {470, 300}, {300, 100}, kDangerTint,
      [dismiss, action] {
        // The question goes first, because the action may rebuild the page through showTab(), and
        // the modal node would then already be gone when dismiss reached for it.
        dismiss();
        action();
      },
      modal);
  addButton("cancel", {810, 300}, {300, 100}, kSafeTint, dismiss, modal);
  setModal(modal);
}

void GrownUpsCorner::closed(bool byClose) {
  // Flushed for both ways of closing, since a slider moved in a drag that never ended is stored
  // but not yet flushed.
  kiln::Settings::instance().flush();
  // When the page went away with its scene, another scene is already taking over and must not be
  // replaced.
  if (!byClose) return;
  // The main menu shows its language button and caption as they were built: build it again
  // in the new language or pair.
  std::string pair = GameLanguage::firstLanguage() + "," + GameLanguage::secondLanguage();
  // Compares the end state only, so a language changed and then changed back causes no rebuild.
  // The engine check protects the instance() calls below.
  if ((GameLanguage::value() == languageAtOpen_ && pair == pairAtOpen_) || !kiln::Engine::exists())
    return;
  kiln::Scene* running = kiln::Engine::instance().runningScene();
  // Any other scene stays as it is, so that the child's place in it is not lost.
  if (running && running->firstLayerClassName() == "MQMainLayer")
    kiln::Engine::instance().replaceScene(GameScenes::mainMenu(true));
}
