#pragma once

#include "coloring/GameBaseLayer.h"

namespace kiln {
class Scene;
}

// Review parade (scene 24): no picture to colour. After a pot is picked, each tap in the
// middle band of the screen sends a little character of that colour walking out of its pot
// to the finger; it says its colour word and wanders off while it fades. The walk, the words
// and the wander are the base's review drop (touchPlayAllLayer, addTouchSprite); this layer
// only loads the characters' atlas and routes every touch into that drop. The scene has no
// end: every honoured tap sends one more character.
class MQFWPlayAllLayer : public GameBaseLayer {
 public:
  static kiln::Scene* scene();
  static MQFWPlayAllLayer* create();
  bool init() override;
  const char* className() const override { return "MQFWPlayAllLayer"; }

  // ---- stage entry and exit
  void onEnter() override;
  void onExit() override;

  // ---- touch: a touch begin is a review drop, never a picture touch
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;

  MQFWPlayAllLayer() = default;

 protected:
  ~MQFWPlayAllLayer() override;
};
