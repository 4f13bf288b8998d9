#pragma once

#include <climits>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "coloring/ColorCatalogue.h"
#include "coloring/PaletteScrollViewDelegate.h"
#include "scene/Layer.h"

class MQColorSprite;
class PaletteScrollView;

namespace kiln {
class Scene;
}

// The layer every coloring scene extends. It builds the common stage (background, banner,
// shelf, home button), fills the horizontally scrolling palette with the pots listed in
// "GameBaseList.plist", and turns gestures into colouring: a palette click picks a pot, a
// touch on the picture hands the point, the tint and the tag to the scene's isShouldRemove,
// and addNewColorSprite flies a copy of the pot there and speaks the word on landing.
//
// What a scene does:
//   - init(): call GameBaseLayer::init() first and stop when it fails; then build its picture
//     and call setTouchEnabled(true). The base registers the layer at kTouchPriority without
//     swallowing (override registerWithTouchDispatcher for another priority).
//   - onEnter(): call GameBaseLayer::onEnter() (key lock and device keys); onExit() likewise.
//   - forward touchBegan / touchMoved / touchEnded to the base's handlers.
//   - override isShouldRemove: refuse tint (0, 0, 0); for a region that takes paint, call
//     addNewColorSprite(point) and paint the region after flightTime(); return true.
//   - optionally override homeMenuClick; the back key goes through it too.
class GameBaseLayer : public kiln::Layer, public PaletteScrollViewDelegate {
 public:
  static constexpr int kTouchPriority = INT_MIN + 1;
  static constexpr int kHandTag = 450;
  static constexpr int kPaletteZOrder = 1001;
  static constexpr int kPotZOrder = 1005;
  // Picture touches below this height belong to the palette strip.
  static constexpr float kPictureBottom = 130;
  static constexpr float kPaletteHeight = 270;
  static constexpr float kPaletteContentWidth = 1613;
  // The palette's offset x is held within [kPaletteMinOffsetX, 0].
  static constexpr float kPaletteMinOffsetX = -589;
  // Paint flies this many units a second.
  static constexpr float kFlightSpeed = 1300;
  static constexpr float kKeyLockInterval = 1.0f;

  bool init() override;
  const char* className() const override { return "GameBaseLayer"; }

  // ---- stage entry and exit: the key lock runs while the layer is on the stage
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  void keyBackClicked() override { homeMenuClick(); }

  // ---- palette delegate
  void scrollViewDidScroll(PaletteScrollView* view) override;
  void scrollViewDidZoom(PaletteScrollView* view) override;
  void scrollViewClick(PaletteScrollView* view, kiln::Vec2 point) override;
  void dragScrollViewSprite(kiln::Vec2 point) override;
  void scrollViewStopped(PaletteScrollView* view) override;

  // ---- hooks for scenes
  // Back to the unit chooser at once; also the back key's action.
  virtual void homeMenuClick();
  // The scene's colouring of the point (layer coordinates); the base does nothing.
  virtual bool isShouldRemove(kiln::Vec2 point, kiln::Color3 tint, int tag);

  // ---- touch: the picture touch; always claims the touch
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  // ---- colouring
  // Flies a copy of the current pot to point (layer coordinates), records the flight time
  // and speaks the colour word when the copy has shrunk away after landing.
  void addNewColorSprite(kiln::Vec2 point);
  void playWordSound();
  void removeSprite(kiln::Node* sprite);

  // ---- frame animations ("%s%d.png", 1..count, forever) and ("%s%04d.png", count frames,
  // reverse non-zero plays count..1). Both start at once without stopping other actions.
  void all_Action(const std::string& prefix, int count, kiln::Node* node, float delay);
  void init_Action(const std::string& prefix, int count, kiln::Node* node, bool forever,
                   int reverse, float delay);

  // ---- the review drop: a tap in the band 200 <= y <= 700 sends a walking character
  bool touchPlayAllLayer(kiln::Touch* touch);
  void addTouchSprite(kiln::Vec2 point);

  // ---- key lock: at most one pot pick or picture touch per tick
  void startKeyLock();
  void execkeybordLock();
  void scheduleKeyLock(float seconds);

  // ---- intro steps
  void addHand();
  void scrollViewBack();

  // ---- the finale's hooks
  // Scenes call this at the first moment of their finale, once the child's paint is all on
  // the picture: the picture is kept for the picture show, once a visit.
  void keepFinishedPicture();
  // Scenes call this at the end of their finale: the play record counts it.
  void NextbuttonBlike();

  // ---- state scenes and tests read
  float flightTime() const { return flightTime_; }
  int currentColorTag() const { return currentColorTag_; }
  kiln::Color3 currentTint() const { return currentTint_; }
  int wordSoundTag() const { return wordSoundTag_; }
  bool isBusy() const { return busy_; }
  bool isPaletteTouched() const { return paletteTouched_; }
  bool isFirstDrop() const { return firstDrop_; }
  PaletteScrollView* palette() const { return palette_; }
  const std::vector<MQColorSprite*>& pots() const { return pots_; }
  // The pot of the current colour tag in the palette, or null.
  MQColorSprite* currentPot() const;

  GameBaseLayer() = default;

 protected:
  ~GameBaseLayer() override;

 private:
  void buildStage();
  void fillPalette();

  int wordSoundTag_ = 0;
  std::vector<MQColorSprite*> pots_;  // retained
  bool busy_ = false;
  PaletteScrollView* palette_ = nullptr;  // a child
  int currentColorTag_ = ColorCatalogue::kNoColorTag;
  float flightTime_ = 0;
  kiln::Color3 currentTint_{0, 0, 0};
  bool firstDrop_ = true;
  bool paletteTouched_ = false;
  bool pictureKept_ = false;
};
