#pragma once

#include "base/Geometry.h"
#include "base/Object.h"
#include "scene/Scene.h"

namespace kiln {

class ColorLayer;
class DrawList;

// A scene change through a colour, used with `Engine::replaceScene`.
//
// In the first half of the duration a layer of the colour fades in over the outgoing scene;
// at half time the outgoing scene leaves the stage (and is released) and the incoming one
// enters; in the second half the colour fades out over the incoming scene. At the end the
// incoming scene becomes the running scene (`Engine::finishTransition`, which reports the
// scene change) and the transition is released. New touches are ignored throughout.
//
// Replaced or ended before it finishes, the transition takes whichever of its scenes is on
// the stage off it and releases both.
class TransitionFade : public Scene {
 public:
  // Null (with a log line) without an incoming scene; a negative duration is taken as 0.
  static TransitionFade* create(float duration, Scene* incoming, Color3 color);
  bool init(float duration, Scene* incoming, Color3 color);
  const char* className() const override { return "TransitionFade"; }
  bool isTransition() const override { return true; }

  float getDuration() const { return duration_; }
  Scene* getIncomingScene() const { return incoming_.get(); }
  // Null once the outgoing scene has left the stage.
  Scene* getOutgoingScene() const { return outgoing_.get(); }
  // The colour layer drawn over the scene shown; its opacity is the fade's progress.
  ColorLayer* getCover() const { return cover_; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  // Draws the scene shown (outgoing in the first half, incoming in the second), then the
  // colour layer.
  void visit(DrawList& list, const Transform& parentToWorld) override;

  TransitionFade() = default;

 protected:
  ~TransitionFade() override;

 private:
  enum class Phase { Waiting, FadingIn, FadingOut, Done };

  void swapScenes();
  void finish();
  void stopHoldingTouches();

  float duration_ = 0;
  double elapsed_ = 0;
  Phase phase_ = Phase::Waiting;
  Retained<Scene> incoming_;
  Retained<Scene> outgoing_;
  ColorLayer* cover_ = nullptr;  // a child
  bool holdingTouches_ = false;
};

}  // namespace kiln
