/*
 * Runs a quiz in which picture signs rise out of the ground and the player taps the one that
 * matches the word. init loads the atlases, builds the fixed scenery and queues startGame, which
 * clears the old signs, takes the stage from questionCount_ and either asks a question or ends the
 * game. Action sequences time the steps, and touch stays closed until openTouch runs. A tap leads
 * to answerRight or answerWrong, which close touch and lead back to startGame, to a second try or,
 * after the first stage, to a reshuffle. rightSign_, wrongSigns_ and rightWord_ hold the current
 * question.
 */
#include "quiz/MQM_ZozUdOr.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "action/Actions.h"
#include "app/SceneFactory.h"
#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Random.h"
#include "bridge/MQUmeng.h"
#include "input/TouchDispatcher.h"
#include "quiz/MQLoadLevelLayer.h"
#include "quiz/WinLayer.h"
#include "runner/Engine.h"
#include "runner/TransitionFade.h"
#include "scene/Scene.h"
#include "sprite/BatchNode.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/PersonalApiCG.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

// ---- data tables

constexpr const char* kSignsAtlas = "Zoz_UdOr/images/zoz_UdOr.plist";
constexpr const char* kGroundAtlas = "Zoz_UdOr/images/bg_List.plist";
constexpr const char* kMusic = "Zoz_UdOr/audio/h12_bg.mp3";
constexpr const char* kUpSound = "Zoz_UdOr/audio/h12_up.mp3";
constexpr const char* kDownSound = "Zoz_UdOr/audio/h12_down.mp3";
constexpr const char* kBrokenSound = "Zoz_UdOr/audio/h12_broken.mp3";
constexpr const char* kNoSound = "Zoz_UdOr/audio/h37no.mp3";
constexpr const char* kCross = "Zoz_UdOr/images/i8_chazi.png";
constexpr const char* kDoubleDeckerFile = "Zoz_UdOr/images/doubledeckerbus_word.png";
constexpr const char* kBackground = "DuzedaRevi2/images/CreditGame_bg.png";
constexpr const char* kSoundButton = "DuzedaRevi2/images/h7_buttonSound.png";
constexpr const char* kSpeaker = "DuzedaRevi2/images/h7_buttonSound2.png";
constexpr const char* kGreyStar = "DuzedaRevi2/images/star_1.png";
constexpr const char* kGoldStar = "DuzedaRevi2/images/star_2.png";
constexpr const char* kSignFrame = "i13_paizi_0000.png";
// The three zeros are part of the text, so the number keeps four digits only for a frame index
// below 10: index 3 gives i13_paizi_0003.png.
constexpr const char* kBreakFrame = "i13_paizi_000%d.png";
constexpr int kBreakFrames = 7;  // 0000 to 0006
constexpr const char* kStickFrame = "i13_paizigun.png";

// Ground strips, back to front in the drawing order they make with the sign rows: a top-row
// sign (z 1) stands behind all three, a middle-row sign (3) before the back one, a
// bottom-row sign (5) behind the front one only.
struct Ground {
  const char* frame;
  int z;
};
constexpr Ground kGround[] = {{"i13_bg_1.png", 6}, {"i13_bg_2.png", 4}, {"i13_bg_3.png", 2}};
constexpr float kGroundScale = 1280.0f / 1140.0f;

// Slot centres as fractions of the window, with the z-order of their row.
struct Slot {
  float x, y;
  int z;
};
// In a window of 1280 by 720, slot 2 stands at x = 1280 * 1.85 / 6, about 394.7, and y = 720 *
// 0.335 = 241.2. The z must fit the ground strips above, or a sign rises in front of the strip
// meant to hide its foot.
const Slot kSlotTable[MQM_ZozUdOr::kSlots] = {
    {1.1f / 9, 0.5f, 1},  {1.1f / 9, 0.15f, 5},   {1.85f / 6, 0.335f, 3}, {3.0f / 6, 0.5f, 1},
    {3.0f / 6, 0.15f, 5}, {4.15f / 6, 0.335f, 3}, {8.0f / 9, 0.5f, 1},    {8.0f / 9, 0.15f, 5},
};
// Indices into kSlotTable of the slots with z 1; they must be changed together with the table's
// order.
constexpr int kTopSlots[] = {0, 3, 6};
constexpr int kTopSlotCount = static_cast<int>(std::size(kTopSlots));
constexpr int kTopZ = 1;

// Object pictures drawn at their own scale on the sign; any other picture at 1.1.
struct PictureScale {
  std::string_view frame;
  float scale;
};
constexpr PictureScale kPictureScales[] = {
    {"Stationary_pencilcase.png", 0.5f},
    {"pub_unit12_subway_word.png", 0.7f},
    {"Stationary_book.png", 0.6f},
};
constexpr std::string_view kDoubleDeckerFrame = "pub_unit12_double_word.png";
constexpr float kDoubleDeckerScale = 0.9f;
constexpr float kDefaultPictureScale = 1.1f;

// A sign: the object picture in its upper part (drawn over the board on the right sign only,
// which the picture's tag marks), the stick behind the board.
constexpr float kSignScale = 0.6f;
constexpr kiln::Vec2 kPicturePlace = {0.5f, 0.75f};  // fractions of the board
constexpr int kRightPictureZ = 1, kWrongPictureZ = 0;
constexpr int kPictureTag = 1;
constexpr kiln::Vec2 kStickPlace = {0.5f, 0.3f};
constexpr int kStickZ = -1;
constexpr int kStickTag = 1001;
// A tap counts in the middle three fifths of the board's upper half.
constexpr float kHitWidth = 0.6f, kHitHeight = 0.5f;

// The questions: three stages of four; the signs each stage shows.
constexpr int kQuestionsPerStage = 4;
// Indexed by stage_. No entry may exceed kSlots, or randomPositionIndex would search for a free
// slot without end, nor kMaxSigns, the size of the place array in askQuestion.
constexpr int kSignsOfStage[] = {3, 3, 5};
constexpr int kTriesPerQuestion = 2;

// The quiz takes touches at the default priority without swallowing them.
constexpr int kTouchPriority = 0;

// The layer's own drawing order, back to front.
constexpr int kBackgroundZ = 0;
constexpr int kLogoPlace = 6;  // an index of the base layer's logo places
constexpr int kLogoZ = 0;
constexpr int kSoundMenuZ = 0;
constexpr int kCrossZ = 10;
constexpr int kGreyStarsZ = 200, kGoldStarsZ = 201;
constexpr int kWinLayerZ = 300;

// The sound button slides in from the left edge, three quarters up, and shows nine tenths
// of itself; the speaker on it pulses when the word is spoken.
constexpr kiln::Color3 kPressedTint = {166, 166, 166};
constexpr float kSoundButtonScale = 0.7f;
constexpr float kSoundButtonHeight = 0.75f;  // a fraction of the window
constexpr float kSoundButtonShown = 0.9f;    // a fraction of the button
constexpr float kSoundButtonSlideSeconds = 0.1f;
constexpr int kSpeakerZ = 0;
constexpr int kSpeakerTag = 1;
constexpr float kPulseStepSeconds = 0.2f;
constexpr float kPulseSmall = 0.9f, kPulseLarge = 1.1f, kPulseRest = 1.0f;

// The word board above the signs, as fractions of the window.
constexpr kiln::Vec2 kWordBoardPlace = {0.5f, 0.81f};
constexpr float kWordBoardScale = 0.5f;

// A row of twelve stars across the top, one turned gold per question answered right.
constexpr std::size_t kStarBatchCapacity = 29;
constexpr float kStarSpacing = 70.0f;
// The row is centred: the first star lies 385 left of the middle and the twelfth at -385 + 11 * 70
// = 385 right of it.
constexpr kiln::Vec2 kFirstStarOffset = {-385, 320};  // from the window's centre
constexpr float kStarScale = 0.7f;
constexpr int kStarZ = 1;

// The cross over a wrong sign: it wobbles 20 degrees each way, a quarter second a swing.
constexpr float kCrossScale = 0.5f;
constexpr float kCrossHeight = 0.25f;  // above the sign's foot, a fraction of its height
constexpr float kCrossSwingSeconds = 0.25f;
constexpr float kCrossSwingDegrees = 20;

// Pauses of the question cycle, in seconds.
constexpr float kMove = 0.5f;  // a sign rising or sinking
constexpr float kFirstQuestionDelay = 0.5f;
// The first pause equals kMove, so the word comes as the signs finish rising; touch opens 1 s
// after the question is put up.
constexpr float kAskToSpeak = 0.5f, kSpeakToTouch = 0.5f;
constexpr float kReplayPause = 0.5f;
constexpr float kRightToSink = 0.5f, kSinkToNextQuestion = 1.5f;
constexpr float kGiveUpToNextQuestion = 2.5f;
constexpr float kWrongToSink = 1.0f, kSinkToTouch = 1.0f;
// kSinkToNewSlots must not be shorter than kMove, or the signs would jump to their new slots while
// still sinking. kNewSlotsToTouch equals kMove, so touch opens when they are up again.
constexpr float kReshuffleDelay = 1.0f, kSinkToNewSlots = 1.0f, kNewSlotsToTouch = 0.5f;
constexpr float kBreakFrameSeconds = 1.0f / 14;
constexpr float kAnswerSeconds = 8.0f;
constexpr const char* kTimerKey = "tsu_Timer";
constexpr float kStartTimer = 1;  // what beginTimer hands the timer: start, do not reshuffle

// The win screen's continue button leads to a new quiz through the loader, fading in colour.
constexpr float kFadeSeconds = 1.0f;
constexpr kiln::Color3 kFadeColor = {127, 255, 146};

// The remainder keeps the result below range. The range must not be 0, which would divide by zero;
// startGame ends the game on an empty word list before any word is drawn.
long randomBelow(int range) {
  return kiln::random48() % range;
}

// Five steps of 0.2 s, one second in all. The scales are absolute and the last is 1.0, so repeated
// pulses leave the node at its normal size. Each call builds a new action for one run.
kiln::Sequence* pulse() {
  return kiln::Sequence::create({kiln::ScaleTo::create(kPulseStepSeconds, kPulseSmall),
                                 kiln::ScaleTo::create(kPulseStepSeconds, kPulseLarge),
                                 kiln::ScaleTo::create(kPulseStepSeconds, kPulseSmall),
                                 kiln::ScaleTo::create(kPulseStepSeconds, kPulseLarge),
                                 kiln::ScaleTo::create(kPulseStepSeconds, kPulseRest)});
}

// The distance is the unscaled height: a board 300 high moves by 300 although it is drawn 180 high
// at scale 0.6. askQuestion and resetAllPosition place a sign lower by the same height, so one
// rise brings it exactly to its slot.
kiln::MoveBy* rise(const kiln::Node* sign) {
  return kiln::MoveBy::create(kMove, {0, sign->getContentSize().height});
}

kiln::MoveBy* sink(const kiln::Node* sign) {
  return kiln::MoveBy::create(kMove, {0, -sign->getContentSize().height});
}

}  // namespace

// ---- creation

kiln::Scene* MQM_ZozUdOr::scene() {
  kiln::Scene* scene = kiln::Scene::create();
  if (MQM_ZozUdOr* layer = create()) scene->addChild(layer);
  return scene;
}

MQM_ZozUdOr* MQM_ZozUdOr::create() {
  return kiln::createAutoreleased<MQM_ZozUdOr>();
}

bool MQM_ZozUdOr::init() {
  if (!TempGameBaseLayer::init()) return false;
  MQUmeng::beginLogPageView("MQM_ZozUdOr");
  // Must come before the ground strips, whose frames are looked up in the atlases it adds, and
  // before cross_ and speaker_ are created, since it sets both to null.
  preload();
  kiln::AudioEngine::instance().playBackgroundMusic(PersonalApiCG::modelGetSystemPath(kMusic),
                                                    true);
  // The seed is the clock in whole seconds, so the draws of words and slots differ from one quiz
  // to a later one.
  kiln::seedRandom48(static_cast<long>(kiln::deviceClockSeconds()));

  kiln::Size size = kiln::Engine::instance().visibleSize();
  const float w = size.width, h = size.height;
  if (kiln::Sprite* background = kiln::Sprite::create(kBackground)) {
    background->setPosition(w / 2, h / 2);
    addChild(background, kBackgroundZ);
  }
  for (const Ground& ground : kGround) {
    if (kiln::Sprite* strip = kiln::Sprite::createWithFrameName(ground.frame)) {
      strip->setAnchorPoint({0.5f, 0});
      strip->setPosition(w / 2, 0);
      strip->setScale(kGroundScale);
      addChild(strip, ground.z);
    }
  }
  addWuffleLogo(this, kLogoPlace, kLogoZ, true);

  kiln::Sprite* normal = kiln::Sprite::create(kSoundButton);
  kiln::Sprite* pressed = kiln::Sprite::create(kSoundButton);
  if (pressed) pressed->setColor(kPressedTint);
  soundButton_ = kiln::MenuItem::create(normal, pressed,
                                        [this](kiln::MenuItem* item) { menuSoundCallback(item); });
  if (soundButton_) {
    kiln::Size item = soundButton_->getContentSize();
    soundButton_->setScale(kSoundButtonScale);
    soundButton_->setAnchorPoint({0, 0});
    // Starts fully outside the window. With an item 200 wide, x goes from -200 by 200 * 0.9 = 180
    // to -20; the width here is the unscaled one.
    soundButton_->setPosition(-item.width, h * kSoundButtonHeight);
    soundButton_->runAction(
        kiln::MoveBy::create(kSoundButtonSlideSeconds, {item.width * kSoundButtonShown, 0}));
    if ((speaker_ = kiln::Sprite::create(kSpeaker))) {
      speaker_->setAnchorPoint({0.5f, 0.5f});
      // A child's position is in the button's own unscaled space, so half the content size is the
      // centre whatever the button's scale.
      speaker_->setPosition(item.width / 2, item.height / 2);
      soundButton_->addChild(speaker_, kSpeakerZ, kSpeakerTag);
      speaker_->runAction(pulse());
    }
    kiln::Menu* menu = kiln::Menu::createWithItem(soundButton_);
    menu->setPosition(0, 0);
    addChild(menu, kSoundMenuZ);
  }

  // One cross serves the whole quiz: it stays hidden until answerWrong moves it over a sign. Its z
  // of 10 keeps it in front of the signs (1 to 5) and the ground strips (2 to 6).
  if ((cross_ = kiln::Sprite::create(PersonalApiCG::modelGetSystemPath(kCross)))) {
    cross_->setPosition(0, 0);
    cross_->setVisible(false);
    addChild(cross_, kCrossZ);
  }

  kiln::BatchNode* grey = kiln::BatchNode::create(kGreyStar, kStarBatchCapacity);
  // The gold batch starts empty; answerRight adds a star to it at the position of the matching
  // grey one.
  kiln::BatchNode* gold = kiln::BatchNode::create(kGoldStar, kStarBatchCapacity);
  if (grey) {
    addChild(grey, kGreyStarsZ, kGreyStarsTag);
    // Each grey star's tag is its question's number, from 1.
    for (int i = 1; i <= kQuestions; ++i) {
      if (kiln::Sprite* star = kiln::Sprite::create(kGreyStar)) {
        star->setPosition(w / 2 + kStarSpacing * (i - 1) + kFirstStarOffset.x,
                          h / 2 + kFirstStarOffset.y);
        star->setScale(kStarScale);
        grey->addChild(star, kStarZ, i);
      }
    }
  }
  if (gold) addChild(gold, kGoldStarsZ, kGoldStarsTag);

  runAction(kiln::Sequence::create({kiln::DelayTime::create(kFirstQuestionDelay),
                                    kiln::CallFunc::create([this] { startGame(); })}));
  return true;
}

// Brings every counter and pointer to its starting value and loads what the rest of init draws
// with. The destructor removes the two atlases again.
void MQM_ZozUdOr::preload() {
  auto& frames = kiln::SpriteFrameCache::instance();
  frames.addAtlas(PersonalApiCG::modelGetSystemPath(kSignsAtlas));
  frames.addAtlas(PersonalApiCG::modelGetSystemPath(kGroundAtlas));
  stage_ = 0;
  questionCount_ = 0;
  starCount_ = 0;
  wrongTryCount_ = 0;
  wrongWords_.fill(-1);
  slotChoice_.fill(-1);
  slotDepth_.fill(-1);
  // Kept as the bound for all word indices, which run from 0 to wordCount_ - 1; -1 stands for no
  // word.
  wordCount_ = static_cast<int>(wordIds().size());
  if (wordCount_ < kMaxSigns) {
    kiln::log("MQM_ZozUdOr: %d words; questions show at most that many signs", wordCount_);
  }
  canReplay_ = false;
  rightSign_ = nullptr;
  cross_ = nullptr;
  speaker_ = nullptr;
  wrongSigns_.clear();
  kiln::Size size = kiln::Engine::instance().visibleSize();
  // Turns the table's fractions into window positions once; these are where signs stand when fully
  // risen.
  for (int i = 0; i < kSlots; ++i) {
    slots_[i] = {size.width * kSlotTable[i].x, size.height * kSlotTable[i].y};
  }
}

// ---- stage entry and exit

void MQM_ZozUdOr::onEnter() {
  TempGameBaseLayer::onEnter();
  // The music started at creation; a screen that leaves after the quiz was built (the main
  // menu) stops it on its way out, so it starts again here when it is silent.
  auto& audio = kiln::AudioEngine::instance();
  if (!audio.isBackgroundMusicPlaying()) {
    audio.playBackgroundMusic(PersonalApiCG::modelGetSystemPath(kMusic), true);
  }
}

// Leaving the stage silences both music and effects, so a return to this layer relies on onEnter
// to start the music again.
void MQM_ZozUdOr::onExit() {
  auto& audio = kiln::AudioEngine::instance();
  audio.stopBackgroundMusic(true);
  audio.stopAllEffects();
  TempGameBaseLayer::onExit();
}

void MQM_ZozUdOr::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, kTouchPriority, false, this);
}

// ---- touch

bool MQM_ZozUdOr::inHitRect(const kiln::Sprite* sign, kiln::Vec2 p) const {
  kiln::Vec2 at = sign->getPosition();
  kiln::Size size = sign->getContentSize();
  float s = sign->getScale();
  // The position is taken as the board's centre, so the area spans its upper half. A board of 200
  // by 300 at (400, 300) and scale 0.6 accepts x from 364 to 436 and y from 300 to 390.
  kiln::Rect hit{{at.x - kHitWidth / 2 * size.width * s, at.y},
                 {kHitWidth * size.width * s, kHitHeight * size.height * s}};
  return hit.containsPoint(p);
}

// Answers count on the press itself, and false is returned in each case, so the layer does not
// claim the touch. The right sign is tested first and wins where two areas overlap.
bool MQM_ZozUdOr::touchBegan(kiln::Touch* touch) {
  kiln::Vec2 p = convertToNodeSpace(touch->getLocation());
  if (rightSign_ && inHitRect(rightSign_, p)) {
    answerRight();
    return false;
  }
  for (const auto& sign : wrongSigns_) {
    if (inHitRect(sign.get(), p)) {
      answerWrong(sign.get());
      // One tap may count as one wrong try only; without the break, overlapping signs would use up
      // both tries at once.
      break;
    }
  }
  return false;
}

void MQM_ZozUdOr::keyBackClicked() {
  kiln::Engine::instance().replaceScene(GameScenes::mainMenu(true));
}

// ---- the question cycle

void MQM_ZozUdOr::startGame() {
  // Clears the last question's signs, including those that sank or were hidden but are still
  // children. The list is emptied only after the loop has removed its signs from the layer.
  if (rightSign_) {
    myRemove(rightSign_);
    for (const auto& sign : wrongSigns_) myRemove(sign.get());
    rightSign_ = nullptr;
    wrongSigns_.clear();
  }
  // Must precede the stage computation: with all twelve questions done, 12 / 4 = 3 would index
  // past the end of kSignsOfStage.
  if (questionCount_ >= kQuestions) {
    gameOver();
    return;
  }
  // Whole division: counts 0 to 3 give stage 0, 4 to 7 stage 1 and 8 to 11 stage 2.
  stage_ = questionCount_ / kQuestionsPerStage;
  if (wordCount_ == 0) {
    kiln::log("MQM_ZozUdOr: the word list is empty");
    gameOver();
    return;
  }
  // Signs go up at 0 s, the word follows at 0.5 s and touch opens at 1 s. From the second stage
  // on, the 8 s timer starts when the rise ends, so it is due about 8.5 s after the question is
  // put up.
  runAction(kiln::Sequence::create({
      kiln::CallFunc::create([this] { askQuestion(); }),
      kiln::DelayTime::create(kAskToSpeak),
      kiln::CallFunc::create([this] { playonTvSound1(nullptr); }),
      kiln::DelayTime::create(kSpeakToTouch),
      kiln::CallFunc::create([this] { openTouch(); }),
  }));
  wrongTryCount_ = 0;
}

// With three words in the list the last stage shows three signs instead of five, and with one word
// only the right sign.
int MQM_ZozUdOr::signCount() const {
  // Never more signs than words: each sign shows a different word.
  return std::min(kSignsOfStage[stage_], wordCount_);
}

// Draws slots and words, then sets the signs below their slots and lets them rise. Entry 0 of
// place, slotChoice_ and slotDepth_ belongs to the right sign and entry k + 1 to wrong sign k;
// resetAllPosition uses the same numbering.
void MQM_ZozUdOr::askQuestion() {
  randomPositionIndex();
  randomChoices();
  const int wrong = signCount() - 1;

  int place[kMaxSigns];  // the slot of the right sign, then of each wrong sign
  if (stage_ == 0) {
    long a, b, c;
    // The first stage uses the top row alone. Draws are repeated until a, b and c are three
    // different numbers from 0 to 2, so no two signs share a slot.
    while (true) {
      a = randomBelow(kTopSlotCount);
      b = randomBelow(kTopSlotCount);
      if (a == b) continue;
      c = randomBelow(kTopSlotCount);
      if (c == a || c == b) continue;
      break;
    }
    // With a = 2, b = 0 and c = 1 the order is 1, 2, 0: the right sign takes slot 3 and the wrong
    // ones slots 6 and 0.
    const long order[] = {c, a, b};
    for (int i = 0; i <= wrong; ++i) place[i] = kTopSlots[order[i]];
  } else {
    for (int i = 0; i <= wrong; ++i) place[i] = slotChoice_[i];
  }

  // Puts a sign one unscaled height below its slot, the distance rise covers. The tag is passed on
  // so that the sign keeps its word index as a child of the layer.
  auto stand = [&](kiln::Sprite* sign, int slot, int z) {
    sign->setPosition(slots_[slot].x, slots_[slot].y - sign->getContentSize().height);
    addChild(sign, z, sign->getTag());
  };
  rightSign_ = buildSign(rightWord_, true);
  if (rightSign_) stand(rightSign_, place[0], stage_ == 0 ? kTopZ : slotDepth_[0]);
  for (int k = 0; k < wrong; ++k) {
    if (kiln::Sprite* sign = buildSign(wrongWords_[k], false)) {
      stand(sign, place[k + 1], stage_ == 0 ? kTopZ : slotDepth_[k + 1]);
      wrongSigns_.emplace_back(sign);
    }
  }
  moveUpAllChoices();
}

// Draws a different slot for each sign of the stage and notes the z of its row. The search covers
// only the entries already filled, and ends because at most five of the eight slots are wanted.
void MQM_ZozUdOr::randomPositionIndex() {
  slotChoice_.fill(-1);
  slotDepth_.fill(-1);
  const int count = kSignsOfStage[stage_];
  for (int i = 0; i < count; ++i) {
    int slot;
    do {
      slot = static_cast<int>(randomBelow(kSlots));
    } while (std::find(slotChoice_.begin(), slotChoice_.begin() + i, slot) !=
             slotChoice_.begin() + i);
    slotChoice_[i] = slot;
    slotDepth_[i] = kSlotTable[slot].z;
  }
}

// Picks the right word, then redraws the whole set of wrong words until they differ from it and
// from each other.
void MQM_ZozUdOr::randomChoices() {
  wrongWords_.fill(-1);
  rightWord_ = static_cast<int>(randomBelow(wordCount_));
  const int wrong = signCount() - 1;
  // This ends because signCount() never exceeds the number of words, so enough different ones
  // exist. With right word 4, a draw of 2 and 4 is rejected and both are drawn again.
  while (true) {
    for (int k = 0; k < wrong; ++k) wrongWords_[k] = static_cast<int>(randomBelow(wordCount_));
    bool distinct = true;
    for (int k = 0; k < wrong && distinct; ++k) {
      if (wrongWords_[k] == rightWord_) distinct = false;
      for (int j = 0; j < k && distinct; ++j) distinct = wrongWords_[j] != wrongWords_[k];
    }
    if (distinct) break;
  }
}

// The word must be a valid index into wordIds(). The sign comes back without a parent, and null
// only if the board frame is missing; a missing picture or stick is just left out.
kiln::Sprite* MQM_ZozUdOr::buildSign(int word, bool right) {
  kiln::Sprite* sign = kiln::Sprite::createWithFrameName(kSignFrame);
  if (!sign) return nullptr;
  kiln::Size size = sign->getContentSize();
  const std::string frame = getObjImgBy(wordIds()[word]);

  kiln::Sprite* picture = nullptr;
  float scale = kDefaultPictureScale;
  // This picture comes from a file of its own, not from a sprite frame, and has its own scale.
  if (frame == kDoubleDeckerFrame) {
    picture = kiln::Sprite::create(PersonalApiCG::modelGetSystemPath(kDoubleDeckerFile));
    scale = kDoubleDeckerScale;
  } else {
    picture = kiln::Sprite::createWithFrameName(frame);
    for (const PictureScale& entry : kPictureScales) {
      if (frame == entry.frame) scale = entry.scale;
    }
  }
  if (picture) {
    picture->setScale(scale);
    picture->setPosition(size.width * kPicturePlace.x, size.height * kPicturePlace.y);
    if (right)
      sign->addChild(picture, kRightPictureZ, kPictureTag);
    else
      sign->addChild(picture, kWrongPictureZ);
  }
  if (kiln::Sprite* stick = kiln::Sprite::createWithFrameName(kStickFrame)) {
    stick->setPosition(size.width * kStickPlace.x, size.height * kStickPlace.y);
    sign->addChild(stick, kStickZ, kStickTag);
  }
  sign->setScale(kSignScale);
  // The tag holds the word's index.
  sign->setTag(word);
  return sign;
}

// Only the later stages play against the clock. The timer hangs on the right sign's rise, so it
// does not start before that sign is up.
void MQM_ZozUdOr::moveUpAllChoices() {
  if (rightSign_) {
    if (stage_ == 0) {
      rightSign_->runAction(rise(rightSign_));
    } else {
      rightSign_->runAction(kiln::Sequence::create(
          {rise(rightSign_), kiln::CallFunc::create([this] { beginTimer(); })}));
    }
  }
  for (const auto& sign : wrongSigns_) sign->runAction(rise(sign.get()));
  kiln::AudioEngine::instance().playEffect(PersonalApiCG::modelGetSystemPath(kUpSound));
}

// Tapping signs and replaying the word open and close together, here and in closeTouch;
// menuSoundCallback alone locks the replay without touching the rest.
void MQM_ZozUdOr::openTouch() {
  setTouchEnabled(true);
  canReplay_ = true;
}

void MQM_ZozUdOr::closeTouch() {
  setTouchEnabled(false);
  canReplay_ = false;
}

void MQM_ZozUdOr::setCanPlayTrue() {
  canReplay_ = true;
}

void MQM_ZozUdOr::playonTvSound1(kiln::Node* sprite) {
  (void)sprite;  // the call-back's argument; the question is always the right word
  // The speaker pulses before the index check, so it moves even when there is no word to show.
  if (speaker_) speaker_->runAction(pulse());
  if (rightWord_ < 0 || rightWord_ >= wordCount_) return;
  kiln::Size size = kiln::Engine::instance().visibleSize();
  showWord(wordIds()[rightWord_], {size.width * kWordBoardPlace.x, size.height * kWordBoardPlace.y},
           kWordBoardScale, false);
}

void MQM_ZozUdOr::menuSoundCallback(kiln::Node* sender) {
  // Ignores the button while touch is closed, while an earlier replay is still in its pause, and
  // when no right sign exists. The flag is cleared at once so that quick repeated presses give one
  // replay.
  if (!canReplay_ || !rightSign_) return;
  canReplay_ = false;
  rightSign_->runAction(kiln::Sequence::create({
      kiln::CallFunc::create([this] { playonTvSound1(rightSign_); }),
      kiln::DelayTime::create(kReplayPause),
      kiln::CallFunc::create([this] { setCanPlayTrue(); }),
  }));
}

// ---- answers

void MQM_ZozUdOr::answerRight() {
  // Closed first, so a second tap cannot score the same question again during the two seconds
  // before the next one.
  closeTouch();
  // Stops the clock, which would otherwise reshuffle the signs of a question already answered. The
  // first stage has no timer to stop.
  if (stage_ != 0) unschedule(kTimerKey);
  // The board breaks at 0 s, the wrong signs sink at 0.5 s and startGame runs at 2 s, by which
  // time questionCount_ has been raised below.
  runAction(kiln::Sequence::create({
      kiln::CallFunc::create([this] {
        animationOfRight();
        playSoundRightWord();
      }),
      kiln::DelayTime::create(kRightToSink),
      kiln::CallFunc::create([this] { moveDownWrongChoices(); }),
      kiln::DelayTime::create(kSinkToNextQuestion),
      kiln::CallFunc::create([this] { startGame(); }),
  }));
  ++questionCount_;
  auto* grey = getChildByTag(kGreyStarsTag);
  auto* gold = getChildByTag(kGoldStarsTag);
  // The raised count is this question's number and thus its grey star's tag. A question given up
  // leaves its star grey: with question 2 missed and 3 right, stars 1 and 3 turn gold if 1 was
  // right too.
  kiln::Node* place = grey ? grey->getChildByTag(questionCount_) : nullptr;
  if (place && gold) {
    if (kiln::Sprite* star = kiln::Sprite::create(kGoldStar)) {
      star->setScale(kStarScale);
      star->setPosition(place->getPosition());
      gold->addChild(star, kStarZ);
    }
  }
  // Counts right answers only, unlike questionCount_, and is the number handed to the win screen.
  ++starCount_;
}

// The first wrong tap of a question gives another try, after the sign sinks (first stage) or after
// a reshuffle (later stages). The second gives the question up without a star.
void MQM_ZozUdOr::answerWrong(kiln::Sprite* sign) {
  ++wrongTryCount_;
  closeTouch();
  kiln::AudioEngine::instance().playEffect(PersonalApiCG::modelGetSystemPath(kNoSound));
  if (cross_) {
    // An earlier wobble may have left the cross turned, so its actions are stopped and its pose
    // reset first. The relative swings take it to 20, 0, -20 and back to 0 degrees in one second.
    cross_->stopAllActions();
    cross_->setScale(kCrossScale);
    cross_->setRotation(0);
    cross_->setPosition(sign->getPositionX(),
                        sign->getPositionY() + sign->getContentSize().height * kCrossHeight);
    cross_->runAction(kiln::Sequence::create({
        kiln::Show::create(),
        kiln::RotateBy::create(kCrossSwingSeconds, kCrossSwingDegrees),
        kiln::RotateBy::create(kCrossSwingSeconds, -kCrossSwingDegrees),
        kiln::RotateBy::create(kCrossSwingSeconds, -kCrossSwingDegrees),
        kiln::RotateBy::create(kCrossSwingSeconds, kCrossSwingDegrees),
        kiln::Hide::create(),
    }));
  }
  // The question counts as done, so startGame moves on after 2.5 s. Touch stays closed until the
  // next question opens it.
  if (wrongTryCount_ == kTriesPerQuestion) {
    wrongTryCount_ = 0;
    ++questionCount_;
    runAction(kiln::Sequence::create({kiln::DelayTime::create(kGiveUpToNextQuestion),
                                      kiln::CallFunc::create([this] { startGame(); })}));
    return;
  }
  // Only the tapped sign goes: it waits 1 s, sinks for 0.5 s, the word is given again, and touch
  // opens 1 s later. The other signs keep their places.
  if (stage_ == 0) {
    sign->runAction(kiln::Sequence::create({
        kiln::DelayTime::create(kWrongToSink),
        sink(sign),
        kiln::CallFunc::create([this] { playonTvSound1(nullptr); }),
        kiln::DelayTime::create(kSinkToTouch),
        kiln::CallFunc::create([this] { openTouch(); }),
    }));
    return;
  }
  runReshuffle();
}

// Callers close touch first; this reopens it at the end. The signs start to sink at 1 s, jump to
// new slots and rise at 2 s, and can be tapped from 2.5 s. The words stay the same.
void MQM_ZozUdOr::runReshuffle() {
  runAction(kiln::Sequence::create({
      kiln::DelayTime::create(kReshuffleDelay),
      kiln::CallFunc::create([this] { moveDownAll(); }),
      kiln::DelayTime::create(kSinkToNewSlots),
      kiln::CallFunc::create([this] { resetAllPosition(); }),
      kiln::DelayTime::create(kNewSlotsToTouch),
      kiln::CallFunc::create([this] { openTouch(); }),
  }));
}

// Swaps the board's picture through the break frames and then hides it. Seven frames of 1/14 s
// last 0.5 s, the same as kRightToSink, so the wrong signs sink just as the board vanishes.
void MQM_ZozUdOr::animationOfRight() {
  if (!rightSign_) return;
  std::vector<kiln::Retained<kiln::Object>> frames;
  for (int i = 0; i < kBreakFrames; ++i) {
    std::string name = kiln::format(kBreakFrame, i);
    if (kiln::SpriteFrame* frame = kiln::SpriteFrameCache::instance().frame(name)) {
      frames.emplace_back(frame);
    } else {
      // A missing frame is logged and skipped; the animation runs with those that were found.
      kiln::log("MQM_ZozUdOr: no frame %s", name.c_str());
    }
  }
  std::vector<kiln::FiniteTimeAction*> steps;
  if (kiln::FrameAnimation* animation = kiln::FrameAnimation::create(frames, kBreakFrameSeconds)) {
    steps.push_back(kiln::Animate::create(animation));
  }
  // Added outside the check, so the sign is hidden even when no animation could be made.
  steps.push_back(kiln::Hide::create());
  rightSign_->runAction(kiln::Sequence::create(steps));
  playSoundBroken();
  // The picture and stick are separate children which the board's frames do not replace; left
  // visible, they would hang in the air over the breaking board.
  if (kiln::Node* picture = rightSign_->getChildByTag(kPictureTag)) picture->setVisible(false);
  if (kiln::Node* stick = rightSign_->getChildByTag(kStickTag)) stick->setVisible(false);
}

void MQM_ZozUdOr::playSoundRightWord() {
  if (rightWord_ < 0 || rightWord_ >= wordCount_) return;
  kiln::AudioEngine::instance().playEffect(
      PersonalApiCG::pubGetSystemPath(getObjAudio2By(wordIds()[rightWord_])));
}

void MQM_ZozUdOr::playSoundBroken() {
  kiln::AudioEngine::instance().playEffect(PersonalApiCG::modelGetSystemPath(kBrokenSound));
}

// The right sign is left out because it has already broken and been hidden.
void MQM_ZozUdOr::moveDownWrongChoices() {
  for (const auto& sign : wrongSigns_) sign->runAction(sink(sign.get()));
  kiln::AudioEngine::instance().playEffect(PersonalApiCG::modelGetSystemPath(kDownSound));
}

void MQM_ZozUdOr::moveDownAll() {
  if (rightSign_) rightSign_->runAction(sink(rightSign_));
  for (const auto& sign : wrongSigns_) sign->runAction(sink(sign.get()));
  kiln::AudioEngine::instance().playEffect(PersonalApiCG::modelGetSystemPath(kDownSound));
}

// Gives the same signs new slots while they are below ground, then raises them. Positions are set
// outright, not moved relative to the old ones.
void MQM_ZozUdOr::resetAllPosition() {
  randomPositionIndex();
  auto jump = [this](kiln::Sprite* sign, int choice) {
    int slot = slotChoice_[choice];
    sign->setPosition(slots_[slot].x, slots_[slot].y - sign->getContentSize().height);
    // A new slot may be in another row, so the z must change with it, or the sign would be drawn
    // before or behind the wrong ground strip.
    reorderChild(sign, slotDepth_[choice]);
  };
  if (rightSign_) {
    jump(rightSign_, 0);
    // Once the right sign is up, the word is given again and the answer time starts anew. This
    // step is what keeps the clock going from one reshuffle to the next.
    rightSign_->runAction(kiln::Sequence::create({
        rise(rightSign_),
        kiln::CallFunc::create([this] { playonTvSound1(rightSign_); }),
        kiln::CallFunc::create([this] { beginTimer(); }),
    }));
  }
  for (std::size_t k = 0; k < wrongSigns_.size(); ++k) {
    kiln::Sprite* sign = wrongSigns_[k].get();
    jump(sign, static_cast<int>(k) + 1);
    sign->runAction(rise(sign));
  }
}

// ---- the answer timer

void MQM_ZozUdOr::beginTimer() {
  tsu_Timer(kStartTimer);
}

// Serves both as starter and as the timer's own call-back. beginTimer passes kStartTimer, which
// only schedules; the scheduled call passes its dt and goes on to the reshuffle.
void MQM_ZozUdOr::tsu_Timer(float elapsed) {
  if (elapsed == kStartTimer) {
    schedule(
        kTimerKey, [this](float dt) { tsu_Timer(dt); }, kAnswerSeconds);
    return;
  }
  // Closed before the reshuffle so that no sign can be tapped while it sinks and changes its slot.
  closeTouch();
  runReshuffle();
}

// ---- the end of the game

void MQM_ZozUdOr::gameOver() {
  // No question is left for the answer timer to reshuffle.
  unschedule(kTimerKey);
  auto& audio = kiln::AudioEngine::instance();
  audio.stopAllEffects();
  audio.stopBackgroundMusic(false);
  addTheWinLayer();
}

void MQM_ZozUdOr::addTheWinLayer() {
  createTheWinLayer();
}

void MQM_ZozUdOr::createTheWinLayer() {
  WinLayer* win = WinLayer::createTheWinLayer(this, &MQM_ZozUdOr::buttonClickedTheWinLayer);
  if (!win) return;
  // The star count is handed over before the layer is added, so the win screen is built when it
  // appears. Its z of 300 puts it above the star rows at 200 and 201.
  win->createTheLayer(starCount_);
  addChild(win, kWinLayerZ);
}

void MQM_ZozUdOr::buttonClickedTheWinLayer(int button) {
  // Any other button of the win screen does nothing here.
  if (button != WinLayer::kContinueTag) return;
  // The new quiz is not built here: the loader comes in first and creates it after its own wait.
  // If no transition can be made, the win screen stays.
  if (auto* fade = kiln::TransitionFade::create(
          kFadeSeconds, MQLoadLevelLayer::scene(MQLoadLevelLayer::kWordQuiz), kFadeColor)) {
    kiln::Engine::instance().replaceScene(fade);
  }
}

// ---- destruction

MQM_ZozUdOr::~MQM_ZozUdOr() {
  // Lets go of the sign sprites before the atlases that supplied their frames are removed.
  wrongSigns_.clear();
  kiln::log("isBack ========== true");
  auto& frames = kiln::SpriteFrameCache::instance();
  frames.removeAtlas(PersonalApiCG::modelGetSystemPath(kSignsAtlas));
  frames.removeAtlas(PersonalApiCG::modelGetSystemPath(kGroundAtlas));
  MQUmeng::endLogPageView("MQM_ZozUdOr");
}
