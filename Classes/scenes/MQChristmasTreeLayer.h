#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// Christmas tree (scene 15): a snowy night with the tree's tub and its first light. Every
// item that takes paint for the first time brings something new: the next light switches on,
// or gifts drop in from above the screen. The thirteenth first colouring is the finale: the
// night fades away, the decorated tree fades in with sparkles, the lights blink and the lion
// walks in and says two sentences.
//
// The items come from "s174spritesList.plist" and are children of the layer, found again by
// tag: 101..199 take paint and start at opacity 10, which is how the pixel test tells an item
// that has never been coloured; a light 103..109 shares its colour with its glow (tag + 100).
// Only one colouring is in flight at a time.
class MQChristmasTreeLayer : public GameBaseLayer {
 public:
  static kiln::Scene* scene();
  static MQChristmasTreeLayer* create();
  bool init() override;
  const char* className() const override { return "MQChristmasTreeLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch (forwarded to the base)
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;
  // The four-channel pixel test (point in layer coordinates). A hit on an item still at
  // opacity 10 raises the first-colour count, unless a colouring is in flight.
  bool isHaveAlpha(kiln::Vec2 point, kiln::Sprite* item);

  // ---- the scene's own steps, in the order they happen
  void changeSpriteColor(kiln::Sprite* item);
  // Step 0..5 switches on light 104 + step; step 6..11 drops a group of gifts. Any other
  // step, and a step whose pieces have already come, does nothing.
  void downGift(int step);
  void changeEndColor(kiln::Sprite* item);
  void addParticle();
  void lionComeAnimation();
  // The lion's two sentences; the end of the finale when the box goes.
  void addLionWord();

  // ---- state tests read
  int firstColorCount() const { return firstColorCount_; }
  bool isFinished() const { return finished_; }
  bool isColoring() const { return coloring_; }
  const std::vector<kiln::Retained<kiln::Sprite>>& colorItems() const { return colorItems_; }
  kiln::Sprite* tree() const { return tree_; }
  kiln::Sprite* lion() const { return lion_; }

  MQChristmasTreeLayer() = default;

 protected:
  ~MQChristmasTreeLayer() override;

 private:
  // Gives the item the current tint at full opacity.
  void paint(kiln::Node* item);
  // Runs downGift for the item's first colouring, once per item.
  void countFirstColoring(kiln::Sprite* item);

  std::vector<kiln::Retained<kiln::Sprite>> colorItems_;  // children, in list order
  kiln::Sprite* background_ = nullptr;                    // a child until the finale
  kiln::Sprite* tree_ = nullptr;                          // a child
  int firstColorCount_ = 0;
  kiln::Sprite* lion_ = nullptr;  // a child
  bool finished_ = false;
  // Tags ("%d") of the items whose first colouring has not landed yet.
  std::vector<std::string> uncountedTags_;
  bool coloring_ = false;
};
