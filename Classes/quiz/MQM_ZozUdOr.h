#pragma once

#include <array>
#include <vector>

#include "base/Object.h"
#include "quiz/TempGameBaseLayer.h"

namespace kiln {
class MenuItem;
class Scene;
class Sprite;
}  // namespace kiln

// The word quiz: signs on sticks rise from behind strips of ground, each showing an object;
// a word is spoken and written on a board, and the child taps the matching sign. Twelve
// questions in three stages of four: from the fifth on the signs stand at random places and
// reshuffle after 8 s without an answer, from the ninth on five signs stand instead of three.
// The win screen follows the twelfth question.
class MQM_ZozUdOr : public TempGameBaseLayer {
 public:
  static kiln::Scene* scene();
  static MQM_ZozUdOr* create();
  bool init() override;
  const char* className() const override { return "MQM_ZozUdOr"; }

  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool touchBegan(kiln::Touch* touch) override;
  void keyBackClicked() override;

  void preload();
  void startGame();
  void askQuestion();
  void randomPositionIndex();
  void randomChoices();
  void moveUpAllChoices();
  void moveDownAll();
  void moveDownWrongChoices();
  void resetAllPosition();

  void openTouch();
  void closeTouch();
  void setCanPlayTrue();
  void playonTvSound1(kiln::Node* sprite);
  void menuSoundCallback(kiln::Node* sender);

  void animationOfRight();
  void playSoundRightWord();
  void playSoundBroken();

  void beginTimer();
  void tsu_Timer(float elapsed);

  void gameOver();
  void addTheWinLayer();
  void createTheWinLayer();
  void buttonClickedTheWinLayer(int button);

  static constexpr int kQuestions = 12;
  static constexpr int kSlots = 8;
  static constexpr int kMaxSigns = 5;
  static constexpr int kGreyStarsTag = 10010;
  static constexpr int kGoldStarsTag = 10011;

 protected:
  ~MQM_ZozUdOr() override;

 private:
  kiln::Sprite* buildSign(int word, bool right);
  bool inHitRect(const kiln::Sprite* sign, kiln::Vec2 p) const;
  void answerRight();
  void answerWrong(kiln::Sprite* sign);
  int signCount() const;
  void runReshuffle();

  bool canReplay_ = false;
  kiln::Sprite* rightSign_ = nullptr;  // children of the layer
  kiln::Sprite* cross_ = nullptr;
  kiln::Sprite* speaker_ = nullptr;
  kiln::MenuItem* soundButton_ = nullptr;
  std::vector<kiln::Retained<kiln::Sprite>> wrongSigns_;
  std::array<kiln::Vec2, kSlots> slots_{};
  std::array<int, kMaxSigns> slotChoice_{};
  std::array<int, kMaxSigns> slotDepth_{};
  int stage_ = 0;
  int rightWord_ = 0;
  std::array<int, kMaxSigns - 1> wrongWords_{};
  int wordCount_ = 0;
  int questionCount_ = 0;
  int wrongTryCount_ = 0;
  int starCount_ = 0;
};
