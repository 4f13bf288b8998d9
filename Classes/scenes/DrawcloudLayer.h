#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// Rain clouds (scene 20): seven white clouds drift in one after another, each in its own
// randomly drawn way. A cloud takes the picked colour with a face of that colour and wobbles;
// once all seven are coloured they gather, coloured rain falls from each, and a worm rises,
// walks to and fro and says two sentences.
//
// Clouds are picked by their bounding box alone. Body k (tag k, 100 + k once coloured) and
// back k (tag 10 + k) always sit at the same index of the two arrays.
class DrawcloudLayer : public GameBaseLayer {
 public:
  static kiln::Scene* scene();
  static DrawcloudLayer* create();
  bool init() override;
  const char* className() const override { return "DrawcloudLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch (forwarded to the base)
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;

  // ---- the scene's own steps, in the order they happen
  void cloudComein();
  void changeSpriteColor(kiln::Sprite* body);
  void cloudmovetoup();
  void colornumchang();
  void chongstopAction();
  void chongspeakaction();
  void addpacticer();

  // ---- state tests read
  int cloudsIn() const { return cloudsIn_; }
  int coloredCount() const { return coloredCount_; }
  int lastColorTag() const { return lastColorTag_; }

  DrawcloudLayer() = default;

 protected:
  ~DrawcloudLayer() override;

 private:
  std::vector<kiln::Retained<kiln::Sprite>> bodies_;
  std::vector<kiln::Retained<kiln::Sprite>> backs_;
  // Motion kinds "0".."6" not drawn yet.
  std::vector<std::string> motionKinds_;
  kiln::Sprite* worm_ = nullptr;         // a child
  kiln::Sprite* sentenceBox_ = nullptr;  // a child
  kiln::Sprite* sentence_ = nullptr;     // a child
  int cloudsIn_ = 0;
  int coloredCount_ = 0;
  int lastColorTag_ = 0;
};
