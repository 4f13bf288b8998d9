#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// Butterfly (scene 14): a frightened caterpillar in front of colourless wings. A touched wing
// part and its mirror part on the other wing take the picked colour; the caterpillar cheers
// up as parts get coloured, and the seventh part coloured for the first time starts the
// finale: the wings flap, sparkles burst and two sentences are spoken.
//
// Wing parts come from "s173sprites.plist" and are children of the wing background; a part
// tagged t below 200 pairs with the part tagged t + 100. An uncoloured part is drawn at
// opacity 10, which is how the pixel test tells that it has never been coloured.
class MQButterflyLayer : public GameBaseLayer {
 public:
  static kiln::Scene* scene();
  static MQButterflyLayer* create();
  bool init() override;
  const char* className() const override { return "MQButterflyLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch (forwarded to the base)
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;
  // The four-channel pixel test (point in the wing background's space). A hit on a part still
  // at opacity 10 counts it as coloured for the first time, once per part.
  bool isHaveAlpha(kiln::Vec2 point, kiln::Sprite* part);
  // The first part, in list order, whose box holds the point (layer coordinates) and whose
  // picture passes isHaveAlpha there; null when none does.
  kiln::Sprite* partAt(kiln::Vec2 point);

  // ---- the scene's own steps, in the order they happen
  void changeSpriteColor(kiln::Sprite* part);
  void LastChangeColor(kiln::Sprite* part);
  // The two sentences; the end of the finale when the box goes.
  void addWormWord();

  // ---- state tests and benchmarks read
  int firstTimeCount() const { return firstTimeCount_; }
  bool isFinished() const { return finished_; }
  const std::vector<kiln::Retained<kiln::Sprite>>& wingParts() const { return wingParts_; }
  kiln::Sprite* wingBackground() const { return wingBackground_; }

  MQButterflyLayer() = default;

 protected:
  ~MQButterflyLayer() override;

 private:
  // Tints a part and its mirror part and shows them at full opacity.
  void paintPair(kiln::Sprite* part);

  kiln::Sprite* caterpillar_ = nullptr;                  // a child
  std::vector<kiln::Retained<kiln::Sprite>> wingParts_;  // children of the wing background
  kiln::Sprite* wingBackground_ = nullptr;               // a child
  int firstTimeCount_ = 0;
  kiln::Sprite* wingOutline_ = nullptr;  // a child
  bool finished_ = false;
  // Tags ("%d") of the parts not counted yet.
  std::vector<std::string> uncoloredTags_;
};
