#pragma once

#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// Flower garden (scene 22): seven seeds lie in a garden, in one of three layouts drawn at
// random. A touched seed takes the picked colour, and that colour decides which of eleven
// flowers grows from it. Once all seven are coloured, two rain clouds pass over, the seeds
// wobble and sprout one by one in random order, each flower blooms and sways for ever while
// its colour is named; then a celebration, and the lion comes up, says two sentences and
// walks off again.
//
// Seed i is a pair at point i: the coloured seed (tag 11 + i, z 100 i, hidden until coloured)
// under the plain seed (tag 21 + i, z 100 i + 1). A coloured seed takes the colour tag of its
// latest colour; on its first colouring its plain seed takes that tag + 20. Seeds are picked
// by their bounding box alone. The coloured seed itself becomes the flower.
class GrowFlowersLayer : public GameBaseLayer {
 public:
  static constexpr int kSeedCount = 7;
  static constexpr int kColoredSeedTag = 11;
  static constexpr int kPlainSeedTag = 21;
  // A coloured seed whose tag is below this has never been coloured.
  static constexpr int kUncoloredBelow = 20;

  static kiln::Scene* scene();
  static GrowFlowersLayer* create();
  bool init() override;
  const char* className() const override { return "GrowFlowersLayer"; }

  // ---- touch (forwarded to the base; every touch that begins is logged)
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;

  // ---- the scene's own steps, in the order they happen
  // Draws one of the three seed layouts and fills the seed points with it.
  void pointRandom();
  void changeSpriteColor(kiln::Sprite* seed);
  void seedrock();
  void seedGrow(kiln::Sprite* seed);
  void flowerOfColor(kiln::Sprite* flower);
  void repeatAction(kiln::Sprite* flower);
  void successScene();
  void lioncomeout();
  void lionface();
  void lionface2();
  void lioncomego();

  // ---- state tests read
  int plantedCount() const { return plantedCount_; }
  bool canPlant() const { return canPlant_; }
  int layout() const { return layout_; }
  const std::vector<kiln::Vec2>& seedPoints() const { return seedPoints_; }
  std::size_t seedsLeft() const { return coloredSeeds_.size(); }

  GrowFlowersLayer() = default;

 protected:
  ~GrowFlowersLayer() override;

 private:
  // Coloured and plain seeds not yet sprouted, in point order; a pair shares its index.
  std::vector<kiln::Retained<kiln::Sprite>> coloredSeeds_;
  std::vector<kiln::Retained<kiln::Sprite>> plainSeeds_;
  std::vector<kiln::Vec2> seedPoints_;
  int plantedCount_ = 0;
  int layout_ = 0;
  bool canPlant_ = true;
  kiln::Sprite* leftCloud_ = nullptr;    // a child
  kiln::Sprite* rightCloud_ = nullptr;   // a child
  kiln::Sprite* lion_ = nullptr;         // a child
  kiln::Sprite* sentenceBox_ = nullptr;  // a child
  kiln::Sprite* sentence_ = nullptr;     // a child
};
