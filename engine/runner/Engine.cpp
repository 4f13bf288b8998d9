/*
 * Moves scenes on and off the stage and advances the program frame by frame. A scene given to
 * replaceScene waits in pending_ until the next step applies it; a transition may claim the
 * outgoing scene through takeOutgoingScene while it enters, and finishTransition puts the incoming
 * scene in its place. Each scene pointer kept here owns one reference, released or handed on when
 * the pointer is cleared or replaced.
 */
#include "runner/Engine.h"

#include <utility>

#include "action/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Service.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "scene/Scene.h"
#include "scheduler/Scheduler.h"

namespace kiln {

Engine& Engine::instance() {
  return Service<Engine>::get("Engine");
}

bool Engine::exists() {
  return Service<Engine>::find() != nullptr;
}

Engine::Engine()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keyDispatcher_(std::make_unique<KeyDispatcher>()) {}

Engine::~Engine() {
  tearDown();
}

// Clearing the pointers makes a second call harmless, which matters because the destructor calls
// this again. The last drain collects what removing the actions put into the pool.
void Engine::tearDown() {
  if (running_) {
    running_->onExitTransitionDidStart();
    running_->onExit();
    running_->cleanup();
    running_->release();
    running_ = nullptr;
  }
  if (pending_) {
    pending_->release();
    pending_ = nullptr;
  }
  AutoreleasePool::current().drain();
  actionManager_->removeAll();
  AutoreleasePool::current().drain();
}

void Engine::runWithScene(Scene* scene) {
  if (!scene) {
    log("kiln: runWithScene refused: null scene");
    return;
  }
  if (running_) {
    log("kiln: runWithScene refused: a scene is already running; use replaceScene");
    return;
  }
  scene->retain();
  running_ = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
  emit({EngineEvent::Kind::SceneChanged, scene});
}

void Engine::replaceScene(Scene* scene) {
  if (!scene) {
    log("kiln: replaceScene refused: null scene");
    return;
  }
  if (!running_) {
    runWithScene(scene);
    return;
  }
  // Retained before the old pending scene is released, so passing the scene that is already
  // pending cannot destroy it.
  scene->retain();
  if (pending_) pending_->release();
  pending_ = scene;
}

void Engine::applyPendingScene() {
  if (!pending_) return;
  Scene* next = pending_;
  // Cleared before any scene callback runs, so a replaceScene call from the new scene's onEnter
  // queues for the next frame instead of being lost.
  pending_ = nullptr;
  touchDispatcher_->cancelAllTouches();
  const bool transition = next->isTransition();
  Scene* old = std::exchange(running_, nullptr);
  // A transition shows the old scene for a while: it may take it during its enter step.
  if (old && transition) outgoing_ = std::exchange(old, nullptr);
  if (old) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    old->release();
  }
  running_ = next;
  next->onEnter();
  // Still set only if the transition did not take the scene during onEnter; it then gets the full
  // exit sequence here.
  if (Scene* untaken = std::exchange(outgoing_, nullptr)) {
    untaken->onExitTransitionDidStart();
    untaken->onExit();
    untaken->cleanup();
    untaken->release();
  }
  // A transition reports the scene change itself when it finishes.
  if (!transition) {
    next->onEnterTransitionDidFinish();
    emit({EngineEvent::Kind::SceneChanged, next});
  }
}

Scene* Engine::takeOutgoingScene() {
  return std::exchange(outgoing_, nullptr);
}

void Engine::finishTransition(Scene* incoming) {
  if (!incoming) {
    log("kiln: finishTransition refused: null scene");
    return;
  }
  // The transition may hold the only other reference to the incoming scene, so this one must exist
  // before the transition is released.
  incoming->retain();
  Scene* transition = running_;
  running_ = incoming;
  if (transition) {
    transition->onExit();
    transition->cleanup();
    transition->release();
  }
  emit({EngineEvent::Kind::SceneChanged, incoming});
}

void Engine::pause() {
  if (paused_) return;
  paused_ = true;
  emit({EngineEvent::Kind::Paused});
}

void Engine::resume() {
  if (!paused_) return;
  paused_ = false;
  emit({EngineEvent::Kind::Resumed});
}

void Engine::end() {
  if (ended_) return;
  // Set before the callbacks, so an exit step or listener that calls end again returns at once.
  ended_ = true;
  if (pending_) {
    pending_->release();
    pending_ = nullptr;
  }
  if (Scene* old = running_) {
    running_ = nullptr;
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    old->release();
  }
  emit({EngineEvent::Kind::Ended});
  AutoreleasePool::current().drain();
}

void Engine::step(float dt) {
  if (ended_) return;
  if (dt < 0) dt = 0;
  // Everything that happens during the frame sees the time the frame advances to.
  totalTime_ += dt;
  ++frames_;
  applyPendingScene();
  frameHooks_.notify();
  // Pausing stops only actions and the scheduler: time, frame count, scene changes, hooks and
  // drawing go on.
  if (!paused_) {
    actionManager_->update(dt);
    scheduler_->update(dt);
  }
  if (renderer_ && running_) renderer_->renderFrame(running_, frameView());
  AutoreleasePool::current().drain();
}

void Engine::setDesignResolution(Size design, ResolutionPolicy) {
  // Refusing zero here keeps scaleX and scaleY from dividing by it.
  if (design.width <= 0 || design.height <= 0) {
    log("kiln: setDesignResolution refused: %gx%g", design.width, design.height);
    return;
  }
  designSize_ = design;
}

// With a 2560x1536 frame and a 1280x768 design both factors are 0.5, so pixel (640, 384) becomes
// (320, 768 - 192) = (320, 576). A frame side that is not positive uses factor 1.
Vec2 Engine::windowToDesign(Vec2 pixel) const {
  float sx = frameSize_.width > 0 ? designSize_.width / frameSize_.width : 1;
  float sy = frameSize_.height > 0 ? designSize_.height / frameSize_.height : 1;
  return {pixel.x * sx, designSize_.height - pixel.y * sy};
}

int Engine::addFrameStartHook(std::function<void()> hook) {
  return frameHooks_.add(std::move(hook));
}

void Engine::removeFrameStartHook(int id) {
  frameHooks_.remove(id);
}

int Engine::addListener(std::function<void(const EngineEvent&)> listener) {
  return listeners_.add(std::move(listener));
}

void Engine::removeListener(int id) {
  listeners_.remove(id);
}

void Engine::emit(const EngineEvent& event) {
  listeners_.notify(event);
}

}  // namespace kiln
