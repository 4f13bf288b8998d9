#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "base/Value.h"
#include "coloring/GameBaseLayer.h"
#include "sprite/Sprite.h"

namespace kiln {
class Scene;
}  // namespace kiln

// One wuffle: three stacked pictures that share a frame-name prefix p. The sprite itself
// shows the pastry ("<p>3.png"); the colour layer ("<p>2.png", z-order 1) is the part that
// takes paint and starts nearly invisible at opacity 10; the top ("<p>1.png", z-order 2)
// carries the outlines. Both children sit at the sprite's middle.
class MQFWDsprite : public kiln::Sprite {
 public:
  // From sprite frames; null when a frame is missing.
  static MQFWDsprite* CreateSpriteWithFileName(const std::string& prefix);
  // From picture files; null when a file is missing.
  static MQFWDsprite* CreateSpriteWithFile(const std::string& prefix);
  bool initWithFileName(const std::string& prefix);
  // The prefix of the three picture files, not a file name.
  bool initWithFile(const std::string& prefix) override;
  const char* className() const override { return "MQFWDsprite"; }

  // The colour layer at full opacity, tinted.
  void changeColor(kiln::Color3 tint);
  // The colour layer at opacity 200.
  void changeOpcty();
  kiln::Sprite* colorLayer() const { return colorLayer_; }

  MQFWDsprite() = default;

 private:
  bool stack(kiln::Sprite* colorLayer, kiln::Sprite* top);

  kiln::Sprite* colorLayer_ = nullptr;  // a child
};

// Wuffles (scene 23): a plate of wuffles on its shadow, one of three plates drawn at random
// on entry. A touched wuffle's colour layer takes the picked colour; the plate turns over
// once halfway, and when the last wuffle has been coloured for the first time the plate
// flies to the middle, the lion pops up and two sentences are spoken.
//
// Every picture of the plate is a child of the picture root (the shadow), so turning or
// moving the root moves the plate. Plates 0 and 1 are made of MQFWDsprite pieces, plate 2
// of plain pieces between two figure pictures. A piece counts once, the first time its
// pixel test passes while it is still uncoloured (red byte at most 10).
class MQFWWuffleLayer : public GameBaseLayer {
 public:
  static kiln::Scene* scene();
  static MQFWWuffleLayer* create();
  bool init() override;
  const char* className() const override { return "MQFWWuffleLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch (forwarded to the base)
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;
  // The four-channel pixel test in a target the size of the picture root; the point is in
  // the space of the sprite's parent. A hit on an uncoloured piece counts it, once.
  bool isHaveAlpha(kiln::Vec2 point, kiln::Sprite* sprite);

  // ---- the scene's own steps, in the order they happen
  void changeSpriteColor(MQFWDsprite* piece);
  void changeRoundColor(MQFWDsprite* piece);
  void changeEndColor(MQFWDsprite* piece);
  void changeOtherSpriteColor(kiln::Sprite* piece);
  void changeOtherRoundColor(kiln::Sprite* piece);
  void changeOtherEndColor(kiln::Sprite* piece);
  void lionComeAction();
  void lionShake();
  // The two sentences.
  void addStence();

  // ---- state tests and benchmarks read
  int currentWuffle() const { return currentWuffle_; }
  int firstColorCount() const { return firstColorCount_; }
  bool isTurned() const { return turned_; }
  bool isFinished() const { return finished_; }
  kiln::Sprite* pictureRoot() const { return pictureRoot_; }
  const std::vector<kiln::Retained<kiln::Sprite>>& pieces() const { return pieces_; }

  MQFWWuffleLayer() = default;

 protected:
  ~MQFWWuffleLayer() override;

 private:
  enum class Step { Plain, Turn, End };

  bool buildPlate();
  kiln::Sprite* makePiece(const kiln::Value& entry);
  void addFigureAtMiddle(kiln::Sprite* figure, int zOrder, int tag);
  // Paints a piece of either kind with the current tint.
  void paint(kiln::Sprite* piece);
  void turnPlate();
  void finishPlate();

  kiln::Sprite* pictureRoot_ = nullptr;               // a child
  std::vector<kiln::Retained<kiln::Sprite>> pieces_;  // children of the picture root
  int currentWuffle_ = 0;
  int firstColorCount_ = 0;
  bool turned_ = false;
  bool finished_ = false;
  // Tags ("%d") of the pieces not counted yet.
  std::vector<std::string> uncountedTags_;
};
