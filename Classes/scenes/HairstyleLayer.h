#pragma once

#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// Hairstyle (scene 19): a big head whose hair is cut into thirteen parts, on one of two
// figures drawn at random on entry (the child face or the hedgehog). Every colour fits every
// part; when the ten counted parts have all been coloured the head shrinks, rises, rocks,
// changes its face and says two sentences.
//
// Each part exists twice: the twin, a child of the background that the child sees, and a
// hidden hit copy on the layer at the same place on screen, shown only for a pixel test. A
// hit copy's tag carries its state: below 100 a counted part never coloured, 100 added on
// its first colouring (parts 11 to 13 start above 100 and are never counted). The twin of
// part id has the tag id + 20 in the background.
class HairstyleLayer : public GameBaseLayer {
 public:
  static kiln::Scene* scene();
  static HairstyleLayer* create();
  bool init() override;
  const char* className() const override { return "HairstyleLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch (forwarded to the base)
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;
  // The four-channel pixel test of the sprite alone (point in the layer's space).
  bool isHaveAlpha(kiln::Vec2 point, kiln::Sprite* sprite);

  // ---- the scene's own steps, in the order they happen
  void childFaceBackground();
  void chiweiBackground();
  void addHairSorite();
  void changeSpriteColor(kiln::Sprite* sprite);
  void headrockaction();
  void headfacechang();
  void mouthspeakanimate();
  // The two sentences, the first at place for firstShown seconds; wordchange comes with the
  // second.
  void saySentences(kiln::Vec2 place, float firstShown);
  void wordchange();

  // ---- state tests read
  static constexpr int kChildFace = 0;
  static constexpr int kHedgehog = 1;
  int figure() const { return figure_; }
  int coloredCount() const { return coloredCount_; }
  const std::vector<kiln::Retained<kiln::Sprite>>& hitCopies() const { return hitCopies_; }

  HairstyleLayer() = default;

 protected:
  ~HairstyleLayer() override;

 private:
  // The finale, started by the touch that colours the tenth counted part.
  void startFinale();

  std::vector<kiln::Retained<kiln::Sprite>> hitCopies_;  // children of the layer, part 1 first
  kiln::Sprite* background_ = nullptr;                   // a child
  kiln::Sprite* face_ = nullptr;                         // a child
  kiln::Sprite* head_ = nullptr;                         // a child
  kiln::Sprite* eye_ = nullptr;                          // a child
  kiln::Sprite* mouth_ = nullptr;                        // a child (child face)
  kiln::Sprite* headPiece_ = nullptr;                    // a child of the head (hedgehog)
  kiln::Sprite* bodyPiece_ = nullptr;                    // a child of the background (hedgehog)
  kiln::Sprite* leg_ = nullptr;                          // a child
  kiln::Sprite* apple_ = nullptr;                        // a child of the head (hedgehog)
  kiln::Sprite* sentenceBox_ = nullptr;                  // a child
  kiln::Sprite* sentence_ = nullptr;                     // a child
  int figure_ = kChildFace;
  int coloredCount_ = 0;
};
