#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "action/Action.h"
#include "base/Log.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "render/DrawList.h"
#include "runner/Engine.h"
#include "runner/TransitionFade.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

using Journal = std::vector<std::string>;

// A scene that writes its stage steps and its destruction to a journal.
class ProbeScene : public Scene {
 public:
  static ProbeScene* create(Journal* journal, std::string name) {
    auto* scene = createAutoreleased<ProbeScene>();
    scene->journal_ = journal;
    scene->name_ = std::move(name);
    return scene;
  }
  const char* className() const override { return "ProbeScene"; }
  void onEnter() override {
    Scene::onEnter();
    note("enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    note("shown");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    note("leaving");
  }
  void onExit() override {
    Scene::onExit();
    note("exit");
  }
  ~ProbeScene() override { note("deleted"); }

 private:
  void note(const char* what) {
    if (journal_) journal_->push_back(name_ + "." + what);
  }
  Journal* journal_ = nullptr;
  std::string name_;
};

// Records scene changes and the other engine events.
struct EventLog {
  Journal lines;
  int id = 0;
  ~EventLog() {
    if (Engine::exists()) Engine::instance().removeListener(id);
  }
  EventLog() {
    id = Engine::instance().addListener([this](const EngineEvent& e) {
      switch (e.kind) {
        case EngineEvent::Kind::SceneChanged:
          lines.push_back(format("scene %s", e.scene ? e.scene->className() : "null"));
          break;
        case EngineEvent::Kind::Paused:
          lines.push_back("paused");
          break;
        case EngineEvent::Kind::Resumed:
          lines.push_back("resumed");
          break;
        case EngineEvent::Kind::Ended:
          lines.push_back("ended");
          break;
      }
    });
  }
};

// An action that never finishes and adds up the time it was given.
class Stopwatch : public Action {
 public:
  static Stopwatch* create() { return createAutoreleased<Stopwatch>(); }
  bool init() { return true; }
  void step(float dt) override { elapsed += dt; }
  bool isDone() const override { return false; }
  double elapsed = 0;
};

Engine& engine() {
  return Engine::instance();
}

}  // namespace

// ---- scenes

TEST(RunnerScenes, AReplacementTakesEffectAtTheNextFrameAndReleasesTheOldScene) {
  Journal journal;  // outlives the scenes that write to it
  Harness h;
  EventLog events;
  h.run(ProbeScene::create(&journal, "a"));
  std::int64_t live = Object::liveCount();
  journal.clear();

  Scene* b = ProbeScene::create(&journal, "b");
  engine().replaceScene(b);
  EXPECT_TRUE(journal.empty());  // nothing happens before the frame
  EXPECT_NE(h.scene(), b);
  EXPECT_EQ(engine().pendingScene(), b);

  h.frames(1);
  EXPECT_EQ(h.scene(), b);
  EXPECT_EQ(engine().pendingScene(), nullptr);
  EXPECT_EQ(journal, (Journal{"a.leaving", "a.exit", "a.deleted", "b.enter", "b.shown"}));
  EXPECT_EQ(events.lines, (Journal{"scene ProbeScene", "scene ProbeScene"}));
  // a is gone, b took its place.
  EXPECT_EQ(Object::liveCount(), live);
}

TEST(RunnerScenes, ASecondReplacementBeforeTheFrameWinsAndTheFirstIsReleasedUnseen) {
  Journal journal;  // outlives the scenes that write to it
  Harness h;
  h.run(ProbeScene::create(&journal, "a"));
  std::int64_t live = Object::liveCount();
  journal.clear();

  engine().replaceScene(ProbeScene::create(&journal, "b"));
  Scene* c = ProbeScene::create(&journal, "c");
  engine().replaceScene(c);
  h.frames(1);
  EXPECT_EQ(h.scene(), c);
  // b was made in this frame, so the frame's autorelease pool frees it when the frame ends.
  EXPECT_EQ(journal,
            (Journal{"a.leaving", "a.exit", "a.deleted", "c.enter", "c.shown", "b.deleted"}));
  EXPECT_EQ(Object::liveCount(), live);
}

TEST(RunnerScenes, BadScenesAreRefusedWithALogLine) {
  Harness h;
  engine().replaceScene(nullptr);
  EXPECT_TRUE(h.logged("kiln: replaceScene refused: null scene"));
  engine().runWithScene(nullptr);
  EXPECT_TRUE(h.logged("kiln: runWithScene refused: null scene"));
  h.run(Scene::create());
  Scene* running = h.scene();
  engine().runWithScene(Scene::create());
  EXPECT_TRUE(h.logged("kiln: runWithScene refused: a scene is already running; use replaceScene"));
  engine().finishTransition(nullptr);
  EXPECT_TRUE(h.logged("kiln: finishTransition refused: null scene"));
  h.frames(1);
  EXPECT_EQ(h.scene(), running);
}

// ---- life cycle

TEST(RunnerLifeCycle, PauseStopsActionsTimersAndUpdatesAndResumeContinuesThem) {
  Harness h;
  EventLog events;
  Scene* scene = Scene::create();
  h.run(scene);
  Stopwatch* watch = Stopwatch::create();
  scene->runAction(watch);
  int ticks = 0;
  scene->schedule(
      "tick", [&](float) { ++ticks; }, 0.1f);

  h.frames(12);  // 0.2 s
  EXPECT_NEAR(watch->elapsed, 0.2, 1e-5);
  EXPECT_EQ(ticks, 2);

  engine().pause();
  engine().pause();  // a second pause is not reported again
  EXPECT_TRUE(engine().isPaused());
  h.wait(1.0);
  EXPECT_NEAR(watch->elapsed, 0.2, 1e-5);
  EXPECT_EQ(ticks, 2);

  engine().resume();
  h.frames(6);
  EXPECT_NEAR(watch->elapsed, 0.3, 1e-5);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(events.lines, (Journal{"scene Scene", "paused", "resumed"}));
}

TEST(RunnerLifeCycle, EndTakesTheSceneOffTheStageAndStopsTheClock) {
  Journal journal;  // outlives the scenes that write to it
  Harness h;
  EventLog events;
  Scene* scene = ProbeScene::create(&journal, "a");
  h.run(scene);
  int ticks = 0;
  scene->schedule(
      "tick", [&](float) { ++ticks; }, 0);
  engine().replaceScene(ProbeScene::create(&journal, "never"));
  journal.clear();

  engine().end();
  EXPECT_TRUE(engine().hasEnded());
  EXPECT_EQ(engine().runningScene(), nullptr);
  EXPECT_EQ(journal, (Journal{"a.leaving", "a.exit", "a.deleted", "never.deleted"}));
  std::uint64_t frames = engine().frameCount();
  h.frames(5);
  EXPECT_EQ(engine().frameCount(), frames);
  EXPECT_EQ(ticks, 0);
  engine().end();
  EXPECT_EQ(events.lines, (Journal{"scene ProbeScene", "ended"}));
}

// ---- view

TEST(RunnerView, WindowPixelsMapToDesignPointsWithAnExactFit) {
  struct Case {
    Size window;
    Vec2 pixel;
    Vec2 design;
  };
  const Case cases[] = {
      {{1600, 768}, {0, 0}, {0, 768}},
      {{1600, 768}, {1600, 768}, {1280, 0}},
      {{1600, 768}, {800, 384}, {640, 384}},
      {{1600, 768}, {400, 100}, {320, 668}},
      {{640, 480}, {0, 0}, {0, 768}},
      {{640, 480}, {640, 480}, {1280, 0}},
      {{640, 480}, {320, 240}, {640, 384}},
      {{640, 480}, {160, 120}, {320, 576}},
      {{1280, 768}, {100.5f, 7}, {100.5f, 761}},
  };
  Harness h;
  engine().setDesignResolution({1280, 768}, ResolutionPolicy::ExactFit);
  for (const Case& c : cases) {
    SCOPED_TRACE(
        format("%gx%g at (%g, %g)", c.window.width, c.window.height, c.pixel.x, c.pixel.y));
    engine().setFrameSize(c.window);
    Vec2 p = engine().windowToDesign(c.pixel);
    EXPECT_NEAR(p.x, c.design.x, 1e-3);
    EXPECT_NEAR(p.y, c.design.y, 1e-3);
    EXPECT_EQ(engine().visibleSize(), Size(1280, 768));
  }
  engine().setFrameSize({1600, 768});
  EXPECT_FLOAT_EQ(engine().scaleX(), 1.25f);
  EXPECT_FLOAT_EQ(engine().scaleY(), 1.0f);
  engine().setDesignResolution({0, 768}, ResolutionPolicy::ExactFit);
  EXPECT_TRUE(h.logged("kiln: setDesignResolution refused: 0x768"));
  EXPECT_EQ(engine().designSize(), Size(1280, 768));
}

// ---- the fade transition

namespace {

// A node whose picture is one solid quad in a colour of its own, so that a draw list shows
// which scene was drawn.
class Marker : public Node {
 public:
  static Marker* create(std::uint8_t red) {
    auto* marker = createAutoreleased<Marker>();
    marker->red_ = red;
    return marker;
  }
  void draw(DrawList& list, const Transform&) override {
    DrawQuad quad;
    quad.color = {red_, 0, 0, 255};
    list.addQuad(quad);
  }

 private:
  std::uint8_t red_ = 0;
};

ProbeScene* markedScene(Journal* journal, const std::string& name, std::uint8_t red) {
  ProbeScene* scene = ProbeScene::create(journal, name);
  scene->addChild(Marker::create(red));
  return scene;
}

// Red values of the marker quads drawn by the running scene.
std::vector<int> markersDrawn() {
  DrawList list;
  engine().runningScene()->visit(list, Transform::identity());
  std::vector<int> reds;
  for (const DrawCommand& c : list.commands()) {
    if (c.kind == DrawCommand::Kind::Quad && c.quad.color.g == 0 && c.quad.color.r != 0)
      reds.push_back(c.quad.color.r);
  }
  return reds;
}

// A running scene "a" being replaced by "b" through a 1 s fade; the frame that applies the
// replacement has run, so the transition has had one frame.
struct Fade {
  Journal& journal;
  EventLog events;
  ProbeScene* a = nullptr;
  ProbeScene* b = nullptr;
  TransitionFade* fade = nullptr;

  Fade(Harness& h, Journal& journal_) : journal(journal_) {
    a = markedScene(&journal, "a", 10);
    h.run(a);
    b = markedScene(&journal, "b", 20);
    fade = TransitionFade::create(1, b, {127, 255, 146});
    engine().replaceScene(fade);
    journal.clear();
    events.lines.clear();
    h.frames(1);
  }
};

}  // namespace

TEST(RunnerFade, TheOutgoingSceneLeavesAtHalfTimeAndTheChangeIsReportedAtTheEnd) {
  Journal journal;
  Harness h;
  std::int64_t live = Object::liveCount();
  Fade f(h, journal);
  EXPECT_EQ(h.scene(), f.fade);
  EXPECT_EQ(f.journal, Journal{"a.leaving"});
  EXPECT_TRUE(f.a->isRunning());
  EXPECT_FALSE(f.b->isRunning());

  h.frames(28);  // 29 frames: just before half time
  EXPECT_TRUE(f.a->isRunning());
  EXPECT_EQ(f.journal, Journal{"a.leaving"});
  h.frames(1);  // 0.5 s
  EXPECT_EQ(f.journal, (Journal{"a.leaving", "a.exit", "a.deleted", "b.enter"}));
  EXPECT_TRUE(f.b->isRunning());
  EXPECT_TRUE(f.events.lines.empty());

  h.frames(29);  // 59 frames: just before the end
  EXPECT_EQ(h.scene(), f.fade);
  EXPECT_TRUE(f.events.lines.empty());
  Retained<Scene> b(f.b);
  h.frames(1);  // 1 s
  EXPECT_EQ(h.scene(), f.b);
  EXPECT_EQ(f.events.lines, Journal{"scene ProbeScene"});
  EXPECT_EQ(f.journal, (Journal{"a.leaving", "a.exit", "a.deleted", "b.enter", "b.shown"}));
  b.reset();
  h.frames(1);
  // a and the transition with its colour layer are gone: b and its marker are left.
  EXPECT_EQ(Object::liveCount(), live + 2);
  EXPECT_EQ(f.events.lines.size(), 1u);
}

TEST(RunnerFade, TheColourRisesOverTheOutgoingSceneThenFallsOverTheIncomingOne) {
  struct Case {
    int frame;  // frames since the transition started
    int opacity;
    int marker;  // which scene is drawn under the colour
  };
  const Case cases[] = {
      {1, 9, 10},    {15, 128, 10}, {29, 247, 10}, {30, 255, 20},
      {31, 247, 20}, {45, 128, 20}, {59, 8, 20},
  };
  Journal journal;
  Harness h;
  Fade f(h, journal);
  ColorLayer* cover = f.fade->getCover();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getColor(), (Color3{127, 255, 146}));
  EXPECT_EQ(cover->getContentSize(), engine().visibleSize());
  int frame = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(format("frame %d", c.frame));
    h.frames(c.frame - frame);
    frame = c.frame;
    EXPECT_NEAR(cover->getOpacity(), c.opacity, 1);
    EXPECT_EQ(markersDrawn(), std::vector<int>{c.marker});
  }
  h.frames(60 - frame);
  EXPECT_EQ(h.scene(), f.b);
  EXPECT_EQ(markersDrawn(), std::vector<int>{20});
}

TEST(RunnerFade, TouchesAreIgnoredWhileTheFadeRuns) {
  Journal journal;
  Harness h;
  Fade f(h, journal);
  Journal touches;
  struct Counter : TouchHandler {
    Journal* journal;
    bool touchBegan(Touch*) override {
      journal->push_back("began");
      return false;
    }
  } counter;
  counter.journal = &touches;
  engine().touchDispatcher().addHandler(&counter, 0, false);
  h.tap({1, 1});
  h.frames(40);
  h.tap({1, 1});
  EXPECT_TRUE(touches.empty());
  h.frames(20);
  EXPECT_EQ(h.scene(), f.b);
  h.tap({1, 1});
  EXPECT_EQ(touches, Journal{"began"});
}

TEST(RunnerFade, ReplacedOrEndedHalfWayItReleasesBothScenes) {
  struct Case {
    const char* name;
    int framesBefore;
    bool end;  // else replace
    Journal journal;
  };
  const Case cases[] = {
      {"replaced in the first half",
       10,
       false,
       {"a.leaving", "a.exit", "a.deleted", "b.deleted", "c.enter", "c.shown"}},
      {"replaced in the second half",
       40,
       false,
       {"a.leaving", "a.exit", "a.deleted", "b.enter", "b.leaving", "b.exit", "b.deleted",
        "c.enter", "c.shown"}},
      {"ended in the first half", 10, true, {"a.leaving", "a.exit", "a.deleted", "b.deleted"}},
      {"ended in the second half",
       40,
       true,
       {"a.leaving", "a.exit", "a.deleted", "b.enter", "b.leaving", "b.exit", "b.deleted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    Harness h;
    std::int64_t live = Object::liveCount();
    {
      Fade f(h, journal);
      h.frames(c.framesBefore - 1);
      if (c.end) {
        engine().end();
      } else {
        engine().replaceScene(ProbeScene::create(&f.journal, "c"));
        h.frames(1);
      }
      h.frames(60);
      EXPECT_EQ(f.journal, c.journal);
      EXPECT_EQ(Object::liveCount(), live + (c.end ? 0 : 1));
      // Touch dispatch is not left suspended.
      EXPECT_FALSE(engine().touchDispatcher().isSuspended());
    }
  }
}

TEST(RunnerFade, AFadeReplacedByAnotherFadeKeepsShowingItsSceneUntilItLeaves) {
  Journal journal;
  Harness h;
  std::int64_t live = Object::liveCount();
  Fade f(h, journal);
  h.frames(39);  // frame 40: b is on the stage under the first fade
  ProbeScene* c = ProbeScene::create(&f.journal, "c");
  engine().replaceScene(TransitionFade::create(1, c, {0, 0, 0}));
  // Frame 65: the first fade's time is up, but it is no longer the running scene; it keeps b
  // on the stage under the second fade.
  h.frames(25);
  EXPECT_TRUE(f.b->isRunning());
  EXPECT_FALSE(c->isRunning());
  EXPECT_EQ(markersDrawn(), std::vector<int>{20});
  h.frames(5);  // frame 70: half of the second fade; the first leaves with b
  EXPECT_TRUE(c->isRunning());
  EXPECT_TRUE(engine().touchDispatcher().isSuspended());
  EXPECT_EQ(f.journal, (Journal{"a.leaving", "a.exit", "a.deleted", "b.enter", "b.leaving",
                                "b.exit", "b.deleted", "c.enter"}));
  EXPECT_TRUE(f.events.lines.empty());
  h.frames(30);
  EXPECT_EQ(h.scene(), c);
  EXPECT_FALSE(engine().touchDispatcher().isSuspended());
  EXPECT_EQ(f.events.lines, Journal{"scene ProbeScene"});
  h.frames(1);
  EXPECT_EQ(Object::liveCount(), live + 1);
}

TEST(RunnerFade, WorksAsTheFirstSceneAndWithNoTime) {
  Journal journal;  // outlives the scenes that write to it
  Harness h;
  ProbeScene* b = ProbeScene::create(&journal, "b");
  engine().runWithScene(TransitionFade::create(0.2f, b, {0, 0, 0}));
  h.frames(5);
  EXPECT_FALSE(b->isRunning());
  h.frames(1);
  EXPECT_TRUE(b->isRunning());
  h.frames(6);
  EXPECT_EQ(h.scene(), b);

  ProbeScene* c = ProbeScene::create(&journal, "c");
  engine().replaceScene(TransitionFade::create(-1, c, {0, 0, 0}));
  EXPECT_TRUE(h.logged("kiln: TransitionFade: duration -1 taken as 0"));
  h.frames(1);  // no time: the whole change happens in one frame
  EXPECT_EQ(h.scene(), c);
}

TEST(RunnerFade, BadIncomingScenesAreRefusedWithALogLine) {
  Harness h;
  EXPECT_EQ(TransitionFade::create(1, nullptr, {0, 0, 0}), nullptr);
  EXPECT_TRUE(h.logged("kiln: TransitionFade refused: no incoming scene"));
  Scene* running = Scene::create();
  h.run(running);
  EXPECT_EQ(TransitionFade::create(1, running, {0, 0, 0}), nullptr);
  EXPECT_TRUE(h.logged("kiln: TransitionFade refused: the incoming scene is already on the stage"));
}

// ---- device keys

namespace {

// A layer that answers the device keys by writing to a journal; `onBack` runs inside.
class KeyLayer : public Layer {
 public:
  static KeyLayer* create(Journal* journal, std::string name) {
    auto* layer = createAutoreleased<KeyLayer>();
    layer->journal_ = journal;
    layer->name_ = std::move(name);
    return layer;
  }
  void keyBackClicked() override {
    journal_->push_back(name_ + ".back");
    if (onBack) onBack();
    journal_->push_back(name_ + ".back done");
  }
  void keyMenuClicked() override { journal_->push_back(name_ + ".menu"); }
  ~KeyLayer() override { journal_->push_back(name_ + ".deleted"); }
  std::function<void()> onBack;

 private:
  Journal* journal_ = nullptr;
  std::string name_;
};

}  // namespace

TEST(KeyDispatch, KeysGoToTheLayersOnTheStageThatEnabledThemInTheOrderTheyDid) {
  Journal journal;  // outlives the scenes that write to it
  Harness h;
  Scene* scene = Scene::create();
  KeyLayer* first = KeyLayer::create(&journal, "first");
  KeyLayer* quiet = KeyLayer::create(&journal, "quiet");
  KeyLayer* second = KeyLayer::create(&journal, "second");
  KeyLayer* offstage = KeyLayer::create(&journal, "offstage");
  offstage->retain();
  offstage->setKeypadEnabled(true);
  second->setKeypadEnabled(true);  // enabled before entering: counts from its entry
  scene->addChild(second);
  scene->addChild(quiet);
  scene->addChild(first);
  h.run(scene);
  first->setKeypadEnabled(true);  // enabled on the stage: last in line

  h.keyBack();
  h.keyMenu();
  EXPECT_EQ(journal, (Journal{"second.back", "second.back done", "first.back", "first.back done",
                              "second.menu", "first.menu"}));

  journal.clear();
  second->setKeypadEnabled(false);
  scene->removeChild(first, true);
  h.keyBack();
  EXPECT_EQ(journal, (Journal{"first.deleted"}));
  offstage->release();
}

TEST(KeyDispatch, AHandlerMayRemoveItselfAndOthersWhileHandlingAKey) {
  Journal journal;  // outlives the scenes that write to it
  Harness h;
  Scene* scene = Scene::create();
  KeyLayer* a = KeyLayer::create(&journal, "a");
  KeyLayer* b = KeyLayer::create(&journal, "b");
  KeyLayer* c = KeyLayer::create(&journal, "c");
  for (KeyLayer* layer : {a, b, c}) {
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
  }
  h.run(scene);
  a->onBack = [&] {
    b->removeFromParent();
    a->removeFromParent();
  };
  h.keyBack();
  // a finishes its call before it is freed; b is never called; c still is. Both removed
  // layers are freed once the key has been delivered.
  ASSERT_EQ(journal.size(), 6u);
  EXPECT_EQ(Journal(journal.begin(), journal.begin() + 4),
            (Journal{"a.back", "a.back done", "c.back", "c.back done"}));
  EXPECT_THAT(Journal(journal.begin() + 4, journal.end()),
              testing::UnorderedElementsAre("a.deleted", "b.deleted"));
  EXPECT_EQ(engine().keyDispatcher().handlerCount(), 1u);
  engine().keyDispatcher().addHandler(nullptr);
  EXPECT_TRUE(h.logged("kiln: addHandler refused: null key handler"));
}
