#pragma once

#include "scene/Layer.h"
#include "toolkit/SharedAtlas.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// The unit chooser: a ring of eleven unit buttons that the child drags left and right. On
// release the ring glides on to the next slot; the unit in the centre is full size and
// titled, and a tap on it opens its coloring scene. The last opened unit is centred again the
// next time a chooser is built.
class ColorChooseGameLayer : public kiln::Layer {
 public:
  static kiln::Scene* sceneWithFlag(bool flag);
  static ColorChooseGameLayer* create();
  bool init() override;
  const char* className() const override { return "ColorChooseGameLayer"; }

  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;

  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;
  void touchCancelled(kiln::Touch* touch) override;
  void keyBackClicked() override { homeMenuClick(); }

  void homeMenuClick();
  void changeSprite(float dx);
  void moveTouchTrue();
  void toLoadingGame();

  // The unit centred when the next chooser is built (process-wide).
  static int savedIndex();
  static void setSavedIndex(int index);

 protected:
  ~ColorChooseGameLayer() override;

 private:
  SharedAtlas atlas_;
  kiln::Sprite* button(int index) const;
  kiln::Node* title(int index) const;
  void finishTouch(kiln::Touch* touch, bool mayTap);
  // Puts every button on the slot nearest to it (wrapped round the ring), full size and
  // uncovered in the centre, half size behind its disc elsewhere.
  void restOnSlots();

  int selectedIndex_ = 0;
  int currentTitleTag_ = 21;
  float dragStartX_ = 0;
  bool touching_ = false;
  bool titleHidden_ = false;  // a move of this touch hid the current title
  bool busy_ = false;
};
