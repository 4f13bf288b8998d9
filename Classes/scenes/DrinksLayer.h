#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// Drinks (scene 16): seven empty glasses on a counter, three at the back and four in front.
// A touched glass fills with a drink of the picked colour, and can be refilled until every
// glass holds a drink. Then a pipe with a mouthpiece over each glass fades in, the lion walks
// in and blows into it twice; each blow sends bubbles in the drinks' colours up out of all
// seven glasses, and the big ones pop under the finger. After the second blow the lion
// speaks and two sentences are shown.
//
// Glasses are picked by their bounding box alone. Glass k has tag k, its drink k + 10 and its
// mouthpiece k + 20; the layer registers its touches at priority 0, after the menus.
class DrinksLayer : public GameBaseLayer {
 public:
  static constexpr int kGlassCount = 7;
  static constexpr int kDrinkTagOffset = 10;
  static constexpr int kMouthpieceTagOffset = 20;
  static constexpr int kBlowingMouthpieceTag = 20;
  static constexpr int kPipeTag = 100;
  static constexpr int kLionTag = 101;

  static kiln::Scene* scene();
  static DrinksLayer* create();
  bool init() override;
  const char* className() const override { return "DrinksLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;

  // ---- touch: the base's picture touch, then every big bubble under the finger pops
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;

  // ---- the scene's own steps, in the order they happen
  void changeCupColor(kiln::Sprite* glass);
  void lionIn();
  void lionBlow();
  void guanjieAnimation(kiln::Node* mouthpiece);
  void guanjieAnimation1();
  void playBubbleUpSound();
  void bubbleOut1();
  void bubbleOut(kiln::Vec2 point, kiln::Node* drink);
  void bubbleExplode(kiln::Sprite* bubble);
  void lionSay();
  // The lion's two sentences.
  void showWord1();

  // ---- the colour tables: drink picture number (0 outside the catalogue) and bubble letter
  static int drinkFrameNumber(int colorTag);
  static const char* bubbleLetter(int colorTag);

  // ---- state tests read
  const std::array<int, kGlassCount>& glassColors() const { return glassColors_; }
  bool isFinished() const { return finished_; }
  int blowCount() const { return blowCount_; }
  std::size_t bigBubbleCount() const { return bigBubbles_.size(); }

  DrinksLayer() = default;

 protected:
  ~DrinksLayer() override;

 private:
  std::vector<kiln::Retained<kiln::Sprite>> glasses_;     // children, in glass order
  std::vector<kiln::Retained<kiln::Sprite>> bigBubbles_;  // children while poppable
  std::array<int, kGlassCount> glassColors_{};            // colour tag, 0 while empty
  bool finished_ = false;
  int pendingColorTag_ = 0;
  int blowCount_ = 0;
};
