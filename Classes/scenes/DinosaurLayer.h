#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "coloring/GameBaseLayer.h"

namespace kiln {
class Action;
class Scene;
class Sprite;
}  // namespace kiln

// Dinosaur (scene 21): a giant dinosaur seen close up. Its nine back plates are coloured in
// three groups of three, and each finished group moves the dinosaur to show the next part of
// it; colouring its six teeth then shrinks it into a flash, a lion drops in, both dance, and
// two sentences are spoken and shown. After that no touch on the picture is taken.
//
// Pieces and places come from "s192InfoList.plist": "infoAry" pieces go on the layer (the
// dinosaur, tag 1, among them), "pieceAry" pieces on the dinosaur. The plates (tags 21..29)
// are children of the layer, yet their positions are in the dinosaur's space: the picture
// touch looks for them there, and they are drawn in the dinosaur's frame so that they travel
// with it. An uncoloured plate or tooth is drawn at opacity 21 over the dinosaur's own
// picture of it.
class DinosaurLayer : public GameBaseLayer {
 public:
  static constexpr int kDinosaurTag = 1;
  static constexpr int kLionTag = 7;
  static constexpr int kSentenceBoxTag = 8;
  static constexpr int kSentenceTag = 9;
  static constexpr int kPieceCount = 15;

  static kiln::Scene* scene();
  static DinosaurLayer* create();
  bool init() override;
  const char* className() const override { return "DinosaurLayer"; }

  // which 0: the layer's pieces ("infoAry"); 1: the dinosaur's pieces ("pieceAry").
  void setInterface(int which);
  // Every piece back to uncoloured in the progress list.
  void setClearAry();

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch: refused from the finale on, else handed to the base
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag) override;
  // The four-channel pixel test in a 2048 x 2048 target; point in the piece's parent space.
  bool isHaveAlpha(kiln::Vec2 point, kiln::Sprite* piece);

  // ---- the scene's own steps, in the order they happen
  void changeSpriteColor(kiln::Sprite* piece);
  void playDownAudio();
  void lionAction();
  void playcolorfulAudio();
  void playILoveAudio();
  void lionActionStop();

  // Frames prefix + "%d.png", 1..count (count..1 when reverse is non-zero), once or forever.
  void init_Action_Rest(const std::string& prefix, int count, kiln::Node* node, bool forever,
                        int reverse, float delay);

  // ---- state tests read
  int stage() const { return stage_; }
  bool isTouchesEnabled() const { return touchesEnabled_; }
  const std::vector<std::string>& progress() const { return progress_; }
  const std::vector<kiln::Retained<kiln::Sprite>>& hitList() const { return hitList_; }

  DinosaurLayer() = default;

 protected:
  ~DinosaurLayer() override;

 private:
  kiln::Node* dinosaur() const { return getChildByTag(kDinosaurTag); }
  // Entries first..last of the progress list are all "1".
  bool isDone(int first, int last) const;
  void moveDinosaur(int fromStage);
  void enterFinale();

  int stage_ = 1;
  bool touchesEnabled_ = true;
  std::vector<kiln::Retained<kiln::Sprite>> hitList_;
  std::vector<std::string> progress_;
  unsigned danceSoundId_ = 0;
  // The dinosaur's rocking, then the two actions of each dancing limb (3, then 4).
  kiln::Retained<kiln::Action> dinosaurRock_;
  std::vector<kiln::Retained<kiln::Action>> limbActions_;
};
