#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// Lollipops (scene 18): one of three random layouts of lollipops whose colour areas start
// nearly transparent white. Every colour fits every area; once each area has been coloured,
// stars burst, the lollipops shrink a little, a rabbit hops in, says two sentences and eats
// the lollipops in five bites. After that the scene takes no more picture touches.
//
// The pictures and areas of each layout come from "s169InfoList.plist". The areas are
// children of the heads picture (tag 10), drawn beneath its outlines; area t (21 up) keeps
// its state in entry t - 21 of the area states.
class ColorLollipopLayer : public GameBaseLayer {
 public:
  static kiln::Scene* scene();
  static ColorLollipopLayer* create();
  bool init() override;
  const char* className() const override { return "ColorLollipopLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch: refused (not claimed) once the rabbit has started to speak
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;

  // ---- building the layout
  void preloadAudio();
  void unloadAudio();
  void setInterface();
  void setClearAry();
  void addWhitePop();

  // ---- the scene's own steps, in the order they happen
  void changeSpriteColor(kiln::Sprite* area);
  void rabbitCome();
  void rabbitSay();
  void playILoveAudio();
  void rabbitEat();
  void changeBg();

  // Frames "<prefix>1.png".."<prefix><count>.png" (count..1 when reverse is non-zero), started
  // at once without stopping other actions; played once they rest on the last frame.
  void init_Action_Rest(const std::string& prefix, int count, kiln::Node* node, bool forever,
                        int reverse, float delay);

  // ---- state tests read
  int layout() const { return layout_; }
  int biteCount() const { return biteCount_; }
  bool canTouch() const { return canTouch_; }
  bool isDone() const { return done_; }
  const std::vector<std::string>& areaStates() const { return areaStates_; }
  const std::vector<kiln::Retained<kiln::Sprite>>& areas() const { return areas_; }

  ColorLollipopLayer() = default;

 protected:
  ~ColorLollipopLayer() override;

 private:
  kiln::Sprite* rabbit() const;

  int layout_ = 1;
  int biteCount_ = 0;
  bool canTouch_ = true;
  bool done_ = false;
  // "0" not yet coloured, "1" coloured; one per area of the layout.
  std::vector<std::string> areaStates_;
  // The colour areas in data-file order; children of the heads picture until the last bite.
  std::vector<kiln::Retained<kiln::Sprite>> areas_;
};
