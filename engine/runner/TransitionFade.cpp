#include "runner/TransitionFade.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Constants.h"
#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "runner/Engine.h"
#include "scene/Layer.h"

namespace kiln {

namespace {

std::uint8_t opacityAt(double progress) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(progress, 0.0, 1.0) * 255));
}

// Takes a scene off the stage for good.
void leaveStage(Scene* scene, bool exitTransitionStarted) {
  if (scene->isRunning()) {
    if (!exitTransitionStarted) scene->onExitTransitionDidStart();
    scene->onExit();
  }
  scene->cleanup();
}
}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* incoming, Color3 color) {
  return createAutoreleased<TransitionFade>(duration, incoming, color);
}

bool TransitionFade::init(float duration, Scene* incoming, Color3 color) {
  if (!incoming) {
    log("kiln: TransitionFade refused: no incoming scene");
    return false;
  }
  if (incoming->isRunning() || incoming->getParent()) {
    log("kiln: TransitionFade refused: the incoming scene is already on the stage");
    return false;
  }
  if (!(duration >= 0)) {
    log("kiln: TransitionFade: duration %g taken as 0", duration);
    duration = 0;
  }
  if (!Scene::init()) return false;
  duration_ = duration;
  incoming_ = incoming;
  Size size = getContentSize();
  cover_ = ColorLayer::create({color.r, color.g, color.b, 0}, size.width, size.height);
  addChild(cover_);
  return true;
}

TransitionFade::~TransitionFade() {
  stopHoldingTouches();
}

void TransitionFade::onEnter() {
  Scene::onEnter();
  if (phase_ != Phase::Waiting) return;
  // The engine hands over the scene it replaces only during this step.
  if (Scene* outgoing = Engine::instance().takeOutgoingScene()) {
    outgoing_ = outgoing;
    outgoing->release();
    outgoing->onExitTransitionDidStart();
  }
  Engine::instance().touchDispatcher().suspend();
  holdingTouches_ = true;
  phase_ = Phase::FadingIn;
  scheduleUpdate();
}

void TransitionFade::onExit() {
  Scene::onExit();
  stopHoldingTouches();
  // Only when cut short: at the normal end both references are already gone.
  if (Retained<Scene> outgoing = std::move(outgoing_)) leaveStage(outgoing.get(), true);
  if (Retained<Scene> incoming = std::move(incoming_)) leaveStage(incoming.get(), false);
  phase_ = Phase::Done;
}

void TransitionFade::stopHoldingTouches() {
  if (!holdingTouches_) return;
  holdingTouches_ = false;
  if (Engine::exists()) Engine::instance().touchDispatcher().unsuspend();
}

void TransitionFade::update(float dt) {
  // Finishing releases this transition; keep it alive until the step returns.
  Retained<TransitionFade> keep(this);
  elapsed_ += dt;
  const double half = duration_ / 2.0;
  if (phase_ == Phase::FadingIn) {
    if (elapsed_ + kTimeEpsilon < half) {
      cover_->setOpacity(opacityAt(elapsed_ / half));
      return;
    }
    swapScenes();
    // The outgoing scene's exit may have ended the engine or replaced this transition.
    if (phase_ != Phase::FadingOut) return;
  }
  if (phase_ == Phase::FadingOut) {
    if (elapsed_ + kTimeEpsilon < duration_) {
      cover_->setOpacity(opacityAt(1.0 - (elapsed_ - half) / half));
      return;
    }
    finish();
  }
}

void TransitionFade::swapScenes() {
  cover_->setOpacity(255);
  phase_ = Phase::FadingOut;
  if (Retained<Scene> outgoing = std::move(outgoing_)) leaveStage(outgoing.get(), true);
  if (phase_ == Phase::FadingOut && incoming_) incoming_->onEnter();
}

void TransitionFade::finish() {
  unscheduleUpdate();
  cover_->setOpacity(0);
  stopHoldingTouches();
  Engine& engine = Engine::instance();
  // Replaced by another transition, this one is now that one's outgoing scene: it keeps
  // showing the incoming scene until the other takes it off the stage.
  if (engine.runningScene() != this) return;
  phase_ = Phase::Done;
  Retained<Scene> incoming = std::move(incoming_);
  engine.finishTransition(incoming.get());
  incoming->onEnterTransitionDidFinish();
}

void TransitionFade::visit(DrawList& list, const Transform& parentToWorld) {
  if (!isVisible()) return;
  Scene* shown = phase_ == Phase::FadingOut ? incoming_.get() : outgoing_.get();
  if (shown) shown->visit(list, parentToWorld);
  Scene::visit(list, parentToWorld);
}

}  // namespace kiln
