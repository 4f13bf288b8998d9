#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "base/Listeners.h"
#include "render/FrameRenderer.h"
#include "scene/Stage.h"

namespace kiln {

class ActionManager;
class KeyDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

// How the design area is fitted to the window.
enum class ResolutionPolicy {
  // Stretched independently in x and y to fill the window: nothing cropped, no borders.
  ExactFit,
};

struct EngineEvent {
  enum class Kind { SceneChanged, Paused, Resumed, Ended };
  Kind kind;
  Scene* scene = nullptr;  // SceneChanged: the new running scene
};

// The scene runner: owns the running scene, the scheduler, the action manager and the
// input dispatchers, and advances them one frame at a time.
//
// Frame order in `step`: apply a pending scene replacement, run the frame-start hooks
// (deliveries from worker threads), advance actions, per-frame updates and timers (unless
// paused), draw, drain the autorelease pool.
//
// The runtime makes the one the game uses and installs it as the nodes' stage; destroying it
// exits and releases the scenes, drops every timer and action and drains the pool.
class Engine : public Stage {
 public:
  // The running engine (the runtime's); using it while none runs is a programmer's mistake.
  static Engine& instance();
  // Whether a runtime runs.
  static bool exists();

  Engine();
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Exits and releases the scenes, drops every action and drains the pool. The runtime calls
  // it while the engine is still the stage, so the scenes' exit steps can unschedule and stop
  // what they started; the destructor does it too.
  void tearDown();

  Scheduler& scheduler() override { return *scheduler_; }
  ActionManager& actionManager() override { return *actionManager_; }
  TouchDispatcher& touchDispatcher() override { return *touchDispatcher_; }
  KeyDispatcher& keyDispatcher() override { return *keyDispatcher_; }

  // ---- scenes
  // Runs the first scene at once. Refused (with a log line) when a scene already runs.
  void runWithScene(Scene* scene);
  // Takes effect at the start of the next frame: the old scene leaves the stage and is
  // released, the new one enters. A later call before that frame wins.
  void replaceScene(Scene* scene);
  // Used by transitions when they finish: the given scene (already on the stage) becomes the
  // running scene at once; the transition scene is released.
  void finishTransition(Scene* incoming);
  // For a transition's enter step: hands over the scene it replaces, still on the stage, with
  // one reference that the caller now owns. Null when there is none or outside that step. A
  // scene the transition does not take leaves the stage as in a plain replacement.
  Scene* takeOutgoingScene();
  Scene* runningScene() const { return running_; }
  Scene* pendingScene() const { return pending_; }

  // ---- life cycle
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Ends the engine: the running scene leaves the stage; `step` does nothing afterwards.
  void end();
  bool hasEnded() const { return ended_; }

  // One frame of dt seconds.
  void step(float dt);
  // Total time the engine has been stepped (paused frames included).
  double totalTime() const { return totalTime_; }
  std::uint64_t frameCount() const { return frames_; }

  // ---- view
  void setFrameSize(Size pixels) { frameSize_ = pixels; }
  Size frameSize() const { return frameSize_; }
  void setDesignResolution(Size design, ResolutionPolicy policy);
  Size designSize() const { return designSize_; }
  // The visible area in design units (the whole design area with the exact fit).
  Size visibleSize() const override { return designSize_; }
  Vec2 visibleOrigin() const { return {0, 0}; }
  // Window pixels (origin top left) to design points (origin bottom left).
  Vec2 windowToDesign(Vec2 pixel) const;
  float scaleX() const { return frameSize_.width / designSize_.width; }
  float scaleY() const { return frameSize_.height / designSize_.height; }
  // The frame's pixels and the design area, as a renderer draws them.
  FrameView frameView() const { return {frameSize_, designSize_}; }
  void setFrameInterval(double seconds) { frameInterval_ = seconds; }
  double frameInterval() const { return frameInterval_; }
  void setStatsDisplay(bool on) { statsDisplay_ = on; }
  bool statsDisplay() const { return statsDisplay_; }
  // Dots per inch of the display (160 headless).
  void setDisplayDpi(float dpi) { dpi_ = dpi; }
  float displayDpi() const { return dpi_; }

  // ---- drawing
  void setFrameRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
  FrameRenderer* frameRenderer() const { return renderer_; }

  // ---- hooks and listeners
  int addFrameStartHook(std::function<void()> hook);
  void removeFrameStartHook(int id);
  int addListener(std::function<void(const EngineEvent&)> listener);
  void removeListener(int id);

 private:
  void applyPendingScene();
  void emit(const EngineEvent& event);

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<TouchDispatcher> touchDispatcher_;
  std::unique_ptr<KeyDispatcher> keyDispatcher_;

  Scene* running_ = nullptr;   // retained
  Scene* pending_ = nullptr;   // retained
  Scene* outgoing_ = nullptr;  // retained; only while a transition enters
  bool paused_ = false;
  bool ended_ = false;
  double totalTime_ = 0;
  std::uint64_t frames_ = 0;

  Size frameSize_{1280, 768};
  Size designSize_{1280, 768};
  double frameInterval_ = 1.0 / 60;
  bool statsDisplay_ = false;
  float dpi_ = 160;
  FrameRenderer* renderer_ = nullptr;

  Listeners<> frameHooks_;
  Listeners<const EngineEvent&> listeners_;
};

}  // namespace kiln
