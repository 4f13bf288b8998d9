#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Node;
class Scene;
class Sprite;
}  // namespace kiln

// Easter eggs (scene 17): a big Easter egg rises into view band by band. Every colour fits
// every one of its 38 areas; when the areas of the band in view are all coloured the egg
// rises to show the next band. After the fifth band the egg shrinks, drops to the bottom and
// hops, a rabbit hops in and says two sentences, and from then on each tap on the egg makes
// it jump or shake, one at a time.
//
// Pictures and areas come from "s172InfoList.plist": "infoAry" pictures go on the layer (the
// rabbit, tag 2, and the egg's two pictures, 9 under and 10 over the areas), "colorEggAry"
// areas go on picture 10, drawn beneath its own drawing. Area t's state is entry t - 21.
class ColorEggLayer : public GameBaseLayer {
 public:
  static constexpr int kSparkleTag = 1;
  static constexpr int kRabbitTag = 2;
  static constexpr int kSentenceTag = 3;
  static constexpr int kSentenceBoxTag = 4;
  static constexpr int kEggBackTag = 9;
  static constexpr int kEggTag = 10;
  static constexpr int kFirstAreaTag = 21;
  static constexpr int kAreaCount = 38;
  // The step after the fifth band: every band is done.
  static constexpr int kDoneStep = 6;

  static kiln::Scene* scene();
  static ColorEggLayer* create();
  bool init() override;
  const char* className() const override { return "ColorEggLayer"; }

  // The layer's pictures from "infoAry" (the rabbit out of sight).
  void setInterface();
  // Every area's state back to "0".
  void setClearAry();
  // The areas from "colorEggAry", on picture 10, appended to the area list.
  void addWhiteEgg();
  void preloadAudio();
  void unloadAudio();

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;

  // ---- touch: once the rabbit has spoken a tap on the egg makes it jump or shake and is not
  // claimed; every other touch goes to the base
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;
  // The four-channel pixel test in a 900 x 1100 target; point in the area's parent space.
  bool isHaveAlpha(kiln::Vec2 point, kiln::Sprite* area);

  // ---- the scene's own steps, in the order they happen
  void changeSpriteColor(kiln::Sprite* area);
  void checkStep();
  void eggSuoxiao();
  void rabbitCome();
  void rabbitSay();
  void playILoveAudio();
  void playEggJumpAudio();
  void reclickEgg();

  // Frames prefix + "%d.png", 1..count (count..1 when reverse is non-zero), once or forever.
  void init_Action_Rest(const std::string& prefix, int count, kiln::Node* node, bool forever,
                        int reverse, float delay);

  // ---- state tests read
  int step() const { return step_; }
  bool isEggReady() const { return eggReady_; }
  bool canClickEgg() const { return canClickEgg_; }
  const std::vector<std::string>& areaStates() const { return areaStates_; }
  const std::vector<kiln::Retained<kiln::Sprite>>& areaList() const { return areaList_; }

  ColorEggLayer() = default;

 protected:
  ~ColorEggLayer() override;

 private:
  // Both egg pictures, the one carrying the areas last; missing ones are left out.
  std::vector<kiln::Node*> eggPictures() const;
  // Every state entry first..last is "1".
  bool isDone(int first, int last) const;
  // Both egg pictures wait a moment and rise to (678, y).
  void raiseEgg(float y);
  void jumpEgg();
  void shakeEgg();

  int step_ = 0;
  bool eggReady_ = false;
  bool canClickEgg_ = false;
  std::vector<std::string> areaStates_;
  std::vector<kiln::Retained<kiln::Sprite>> areaList_;
};
