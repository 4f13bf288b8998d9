/*
 * Tests the action system: sequences, repeats, moves, fades, easing and frame animations, run on
 * nodes of a live engine. Most tests start an action, step frames of 1/60 s through the harness
 * and compare the node with values worked out by hand; a few call the engine's step with a long
 * time to see how one frame is split among several steps. Journal records on which frame
 * call-backs ran, ActionTest supplies the scene and a node, and the tables of cases build their
 * actions inside the test, when the engine is there. The last table checks that bad arguments give
 * null and a log line.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "action/ActionManager.h"
#include "action/Actions.h"
#include "action/FlipTarget.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

// Notes what happened on which frame. Frame 1 is the first frame stepped after the journal
// was made; frames are counted by a frame-start hook, which runs before the actions.
class Journal {
 public:
  Journal() {
    // The hook captures this journal, so the destructor has to take it out again unless the engine
    // has already gone.
    hook_ = Engine::instance().addFrameStartHook([this] { ++frame_; });
  }
  ~Journal() {
    if (Engine::exists()) Engine::instance().removeFrameStartHook(hook_);
  }
  // A copy would hold the same hook number and remove the hook a second time, while the hook went
  // on counting for the first journal.
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  int frame() const { return frame_; }
  // Gives entries such as "a@60". Something noted before the first step gets "@0".
  void note(const std::string& what) { entries_.push_back(what + "@" + std::to_string(frame_)); }
  // Makes a new action on each call. It keeps a pointer to the journal, so the journal has to live
  // as long as frames may run the action.
  CallFunc* mark(const std::string& what) {
    return CallFunc::create([this, what] { note(what); });
  }
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  int hook_ = 0;
  int frame_ = 0;
  std::vector<std::string> entries_;
};

// A node that can show frames and be mirrored, as sprites will.
class FakeSprite : public Node, public FrameTarget, public FlipTarget {
 public:
  static FakeSprite* create() { return createAutoreleased<FakeSprite>(); }
  const char* className() const override { return "FakeSprite"; }
  // Records each call, repeats included, so a test can also see that a frame was not shown again
  // needlessly. The pointers are not retained: the test keeps the frames alive.
  void showFrame(Object* frame) override { shown.push_back(frame); }
  void setFlippedX(bool flipped) override { flippedX = flipped; }
  void setFlippedY(bool flipped) override { flippedY = flipped; }

  std::vector<Object*> shown;
  bool flippedX = false;
  bool flippedY = false;
};

// A node that reports its destruction.
class Mortal : public Node {
 public:
  static Mortal* create(bool* destroyed) {
    Mortal* m = createAutoreleased<Mortal>();
    // Set after construction, hence the null check in the destructor. The flag must outlive the
    // node.
    m->destroyed_ = destroyed;
    return m;
  }
  ~Mortal() override {
    if (destroyed_) *destroyed_ = true;
  }

 private:
  bool* destroyed_ = nullptr;
};

// A fresh engine with a running scene and one node on it.
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.run(scene, false);
    // The scene holds the node from addChild on; the fixture keeps a bare pointer, which is good
    // while the node stays on the scene.
    node = Node::create();
    scene->addChild(node);
  }

  // The first frame (counted from now) after which the node runs no action, or -1.
  int framesUntilIdle(Node* n, int limit) {
    // The count is checked after a step, so a node with nothing to run gives 1 and not 0. The
    // limit ends the loop for an action that never finishes.
    for (int f = 1; f <= limit; ++f) {
      h.frames(1);
      if (n->numberOfRunningActions() == 0) return f;
    }
    return -1;
  }

  Harness h;
  Scene* scene = nullptr;
  Node* node = nullptr;
};

// Test names may hold just letters, digits and underscores, so "0.7 s" becomes "0_7_s". Two names
// in one table that differ only in punctuation would clash.
std::string caseName(std::string name) {
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// ---------------------------------------------------------------------------------------
// Timing table: which call-backs run on which frame of 1/60 s, and on which frame the
// action is over.

struct TimingCase {
  const char* name;
  // A function and not a finished action, because the table is built before a test has an engine
  // or a journal.
  std::function<Action*(Journal&)> build;
  std::vector<std::string> expected;
  // Counted as framesUntilIdle does: 90 means that the action is gone after the 90th step.
  int endsOnFrame;
};

// Joins the engine fixture with the table, so each row gets an engine and a node of its own.
class ActionTiming : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, StepsRunOnTheFrameTheirTimeIsReached) {
  const TimingCase& c = GetParam();
  // Made just before the action starts, so that journal frames and the frames counted below have
  // the same numbers.
  Journal journal;
  node->runAction(c.build(journal));
  // The limit of 1000 frames is about 16.7 s, far beyond the longest case. This call also does the
  // stepping, so the entries are compared after it.
  EXPECT_EQ(framesUntilIdle(node, 1000), c.endsOnFrame);
  EXPECT_EQ(journal.entries(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTiming,
    ::testing::Values(
        TimingCase{"move, call-back, delay, call-back",
                   [](Journal& j) {
                     // 1 s is 60 frames and 0.5 s is 30, so the second call-back runs on frame 60
                     // + 30 = 90.
                     return Sequence::create({MoveBy::create(1, {10, 0}), j.mark("a"),
                                              DelayTime::create(0.5f), j.mark("b")});
                   },
                   {"a@60", "b@90"},
                   90},
        TimingCase{"instant steps and a zero delay all run in the first frame, in order",
                   [](Journal& j) {
                     // A delay of zero must not use up a frame of its own, or "c" would come on
                     // frame 2.
                     return Sequence::create(
                         {j.mark("a"), j.mark("b"), DelayTime::create(0), j.mark("c")});
                   },
                   {"a@1", "b@1", "c@1"},
                   1},
        TimingCase{"one frame spans several steps",
                   [](Journal& j) {
                     // The times add up to 0.005, 0.010 and 0.020 s. Frame 1 ends at 0.0167 s and
                     // so passes the first two; frame 2 ends at 0.0333 s and passes the third.
                     return Sequence::create({DelayTime::create(0.005f), j.mark("a"),
                                              DelayTime::create(0.005f), j.mark("b"),
                                              DelayTime::create(0.01f), j.mark("c")});
                   },
                   {"a@1", "b@1", "c@2"},
                   2},
        TimingCase{"wait 3 x 0.7 s, fade in over 1 s",
                   [](Journal& j) {
                     // 3 x 0.7 = 2.1 s is 126 frames, and one second more makes 186. The product
                     // is not exact in float, and the rounding must not push the step to frame
                     // 127.
                     return Sequence::create({DelayTime::create(3 * 0.7f), j.mark("shown"),
                                              FadeIn::create(1), j.mark("faded")});
                   },
                   {"shown@126", "faded@186"},
                   186},
        TimingCase{
            "repeat 3 of a 0.5 s scale",
            [](Journal& j) {
              // The call-back ends each run, so it shows where the run ends: every 30 frames.
              return Repeat::create(Sequence::create({ScaleTo::create(0.5f, 2), j.mark("run")}), 3);
            },
            {"run@30", "run@60", "run@90"},
            90},
        TimingCase{"repeat of a call-back runs every time in one frame",
                   [](Journal& j) { return Repeat::create(j.mark("x"), 3); },
                   {"x@1", "x@1", "x@1"},
                   1},
        TimingCase{"nested sequences",
                   [](Journal& j) {
                     // The inner sequence hands over after 15 frames and the outer one goes on
                     // from there for 15 more.
                     return Sequence::create(
                         {Sequence::create({DelayTime::create(0.25f), j.mark("inner")}),
                          DelayTime::create(0.25f), j.mark("outer")});
                   },
                   {"inner@15", "outer@30"},
                   30},
        TimingCase{
            "spawn lasts as long as its longest action",
            [](Journal& j) {
              // All three parts start together. The 1 s delay is the longest, so "after" waits for
              // frame 60 although the other parts are over by frame 30.
              return Sequence::create(
                  {Spawn::create({DelayTime::create(1), j.mark("at once"),
                                  Sequence::create({DelayTime::create(0.5f), j.mark("half")})}),
                   j.mark("after")});
            },
            {"at once@1", "half@30", "after@60"},
            60},
        TimingCase{"jump in the flight time, scale to 0, two call-backs",
                   [](Journal& j) {
                     // 0.4 + 0.3 = 0.7 s is 42 frames. Both call-backs take no time and share that
                     // frame.
                     return Sequence::create({JumpTo::create(0.4f, {100, 100}, 10, 1),
                                              ScaleTo::create(0.3f, 0), j.mark("word"),
                                              j.mark("remove")});
                   },
                   {"word@42", "remove@42"},
                   42},
        TimingCase{"eased steps keep the timing of their inner action",
                   [](Journal& j) {
                     // Easing bends the progress, not the length: 0.6 s is 36 frames, and 2 s more
                     // end on frame 36 + 120 = 156, even though the back curve passes its target
                     // on the way.
                     return Sequence::create(
                         {EaseBackOut::create(MoveBy::create(0.6f, {0, -700})), j.mark("down"),
                          EaseSineInOut::create(RotateTo::create(2, 12)), j.mark("swung")});
                   },
                   {"down@36", "swung@156"},
                   156}),
    [](const auto& info) { return caseName(info.param.name); });

// ---------------------------------------------------------------------------------------
// Compositions

TEST_F(ActionTest, EachStepEndsExactlyBeforeTheNextStartsAndTimeCarriesOver) {
  // One frame of 1.5 s: the first move ends at (100, 0) exactly, the second one starts
  // there and has run for the remaining half second.
  Vec2 atHandOver;
  node->runAction(Sequence::create({MoveBy::create(1, {100, 0}), CallFuncN::create([&](Node* n) {
                                      atHandOver = n->getPosition();
                                    }),
                                    MoveBy::create(1, {0, 100})}));
  // Calls the engine directly, because the harness steps frames of a fixed length.
  Engine::instance().step(1.5f);
  // Compared without tolerance: the first move has to be set to its end value before the call-back
  // looks, not left where the last fraction put it.
  EXPECT_EQ(atHandOver, Vec2(100, 0));
  EXPECT_FLOAT_EQ(node->getPositionX(), 100);
  EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  // Uses up the half second that is left, so the sequence ends in this very step.
  Engine::instance().step(0.5f);
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneLongFrameRunsEveryStepInOrder) {
  Journal journal;
  node->runAction(Sequence::create({MoveTo::create(1, {30, 40}), journal.mark("a"),
                                    DelayTime::create(0.5f), journal.mark("b"), Hide::create()}));
  // 10 s is far more than the 1.5 s needed. The surplus must not skip a step, and Hide, which
  // takes no time, must still run at the end.
  Engine::instance().step(10);
  EXPECT_EQ(journal.entries(), (std::vector<std::string>{"a@1", "b@1"}));
  EXPECT_EQ(node->getPosition(), Vec2(30, 40));
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatRestartsItsActionFromTheNodesStateEachRun) {
  node->runAction(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3));
  h.frames(45);  // halfway through the second run
  // 45 frames are 0.75 s: one full run of 10 plus half of the next. If the second run began at the
  // old start, x would be 5 here.
  EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
  h.frames(45);
  EXPECT_FLOAT_EQ(node->getPositionX(), 30);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverNeverStopsUntilStopped) {
  Journal journal;
  // runAction hands back the action it was given, which is kept here to stop it later.
  Action* forever = node->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.5f), journal.mark("beat")})));
  // 600 frames are 10 s, so 20 beats of 0.5 s, one on every 30th frame.
  h.frames(600);
  ASSERT_EQ(journal.entries().size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(journal.entries()[i], "beat@" + std::to_string(30 * (i + 1)));
  }
  EXPECT_FALSE(forever->isDone());
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  node->stopAction(forever);
  // Stopping takes effect at once; no frame has to pass before the count drops.
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  h.frames(60);
  EXPECT_EQ(journal.entries().size(), 20u);
}

TEST_F(ActionTest, RepeatForeverCarriesALongFramesRemainderIntoTheNextRun) {
  int beats = 0;
  node->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(0.3f), CallFunc::create([&] { ++beats; })})));
  // 1.0 s holds three whole runs of 0.3 s, so the sequence has to start again more than once
  // within a single step.
  Engine::instance().step(1.0f);  // runs end at 0.3, 0.6 and 0.9; 0.1 s into the fourth
  EXPECT_EQ(beats, 3);
  Engine::instance().step(0.19f);  // 0.29 s into the fourth run
  EXPECT_EQ(beats, 3);
  // 1.0 + 0.19 + 0.01 = 1.2 s is the end of the fourth run. A remainder lost in the first step
  // would put this beat off.
  Engine::instance().step(0.01f);
  EXPECT_EQ(beats, 4);
  // Many short frames keep the rhythm: 30 s later, exactly 100 more.
  for (int i = 0; i < 1800; ++i) Engine::instance().step(1.0f / 60);
  // 30 s / 0.3 s = 100 beats on top of the 4. The last one falls on the final step, so even a
  // small drift per run would leave 103.
  EXPECT_EQ(beats, 104);
}

TEST_F(ActionTest, TheBiscuitBreathesForever) {
  // scale to 0.9 in 1.2 s, scale to 1.0 in 1.0 s, repeated
  node->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(1.2f, 0.9f), ScaleTo::create(1.0f, 1.0f)})));
  // Frames are counted from the start of the action. One breath is 72 + 60 = 132 frames, so frame
  // 102 is halfway back up and frame 168 is halfway down in the second breath: 132 + 36.
  struct Sample {
    int frame;
    float scale;
  };
  const Sample samples[] = {{36, 0.95f}, {72, 0.9f}, {102, 0.95f}, {132, 1.0f}, {168, 0.95f}};
  int done = 0;
  for (const Sample& s : samples) {
    // frames takes a number of further frames, so the ones already stepped are taken off.
    h.frames(s.frame - done);
    done = s.frame;
    EXPECT_NEAR(node->getScaleX(), s.scale, 1e-4) << "frame " << s.frame;
    // Both axes come from one scale value and have to be equal to the last bit.
    EXPECT_EQ(node->getScaleX(), node->getScaleY());
  }
}

TEST_F(ActionTest, EasingOverASequenceReachesTheEndAndRunsEachStepOnce) {
  int calls = 0;
  // The bounce curve runs back as well as forward, so the sequence inside sees progress that is
  // not steadily rising. The call-back at its middle must still run once.
  node->runAction(EaseBounceInOut::create(
      Sequence::create({MoveTo::create(0.5f, {50, 0}), CallFunc::create([&] { ++calls; }),
                        MoveTo::create(0.5f, {50, 50})})));
  // Touching the end early in a bounce must not finish the action; the time of 0.5 + 0.5 s
  // decides, which is frame 60.
  EXPECT_EQ(framesUntilIdle(node, 200), 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node->getPosition(), Vec2(50, 50));
}

// ---------------------------------------------------------------------------------------
// Stage, stopping and removal

TEST_F(ActionTest, AnActionStartedBeforeTheNodeEntersWaitsForIt) {
  // With no parent to hold it, the node needs this reference to live through the frames below.
  Retained<Node> later = Node::create();  // built off the stage, as a scene is built early
  later->runAction(MoveBy::create(1, {60, 0}));
  h.frames(30);
  EXPECT_EQ(later->getPositionX(), 0);
  // The action is registered already but paused, so it counts as running without moving the node.
  EXPECT_EQ(later->numberOfRunningActions(), 1u);
  // Entering the stage sets the action going. The 30 frames spent waiting are not made up: x is 30
  // after 30 more frames, not 60.
  scene->addChild(later.get());
  h.frames(30);
  EXPECT_NEAR(later->getPositionX(), 30, 1e-3);
  EXPECT_EQ(framesUntilIdle(later.get(), 100), 30);
  EXPECT_FLOAT_EQ(later->getPositionX(), 60);
}

TEST_F(ActionTest, RemovalWithoutCleanupPausesActionsAndWithCleanupStopsThem) {
  node->runAction(MoveBy::create(1, {60, 0}));
  h.frames(30);
  // The scene's reference goes with the removal, so the test needs one of its own. It is given
  // back at the end.
  node->retain();
  // False keeps the actions but holds them while the node is off the stage, so x stays at 30.
  node->removeFromParentAndCleanup(false);
  h.frames(30);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  // The move goes on from where it stood: 30 frames before and 15 after give 45.
  scene->addChild(node);
  h.frames(15);
  EXPECT_NEAR(node->getPositionX(), 45, 1e-3);
  node->removeFromParentAndCleanup(true);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  node->release();
}

TEST_F(ActionTest, StoppingASequenceStopsItsRunningStep) {
  // Retained so that its target can still be read after the sequence that held it has been stopped
  // and let go.
  Retained<MoveBy> move = MoveBy::create(1, {60, 0});
  Sequence* seq = Sequence::create({DelayTime::create(0.25f), move.get(), DelayTime::create(1)});
  seq->setTag(7);
  node->runAction(seq);
  // 30 frames are 0.5 s: the delay ended at 0.25 s, so the move is the step in progress when the
  // sequence is stopped.
  h.frames(30);
  ASSERT_EQ(move->getTarget(), node);
  EXPECT_EQ(node->getActionByTag(7), seq);
  node->stopActionByTag(7);
  // The stop has to reach the inner step too. One that kept its target would go on pointing at a
  // node it no longer moves.
  EXPECT_EQ(move->getTarget(), nullptr);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  float x = node->getPositionX();
  h.frames(60);
  EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(ActionTest, ACallBackThatStopsAllActionsOfItsNodeEndsItsSequence) {
  Journal journal;
  // A second action on the same node, to check that the call-back stops it along with the sequence
  // the call-back belongs to.
  node->runAction(MoveBy::create(2, {100, 0}));
  node->runAction(
      Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { node->stopAllActions(); }),
                        journal.mark("after")}));
  // The call-back runs on frame 30, and "after" would be due in the same frame. The sequence has
  // to notice that it was stopped and give up its remaining steps.
  h.frames(30);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  float x = node->getPositionX();
  h.frames(60);
  EXPECT_TRUE(journal.entries().empty());
  EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(ActionTest, ACallBackThatStopsItsOwnRepeatForeverEndsIt) {
  int beats = 0;
  Action* forever = nullptr;
  // The call-back captures the variable by reference. It is null while the action is being built
  // but set before the first step, since runAction itself does not advance the action.
  forever = node->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                                if (++beats == 3) node->stopAction(forever);
                                              })})));
  Engine::instance().step(1.0f);  // ten runs end in this frame; the third stops the rest
  // Without a check after each run the leftover 0.7 s would go on to give ten beats.
  EXPECT_EQ(beats, 3);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ACallBackMayRestartItsOwnSequence) {
  int calls = 0;
  Sequence* seq = nullptr;
  seq = Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
                            if (++calls == 1) {
                              // The stop must come first, because running an action that is still
                              // running is refused. Both calls happen while the sequence is inside
                              // its own step, so that step must not carry on with the old run.
                              node->stopAction(seq);
                              node->runAction(seq);
                            }
                          }),
                          MoveBy::create(0.5f, {10, 0})});
  node->runAction(seq);
  h.frames(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node->getPositionX(), 0);  // the rest of the first run was given up
  // The new run starts counting on frame 31: its delay ends on frame 60, where the second
  // call-back runs, and the move ends on frame 90.
  h.frames(60);
  EXPECT_EQ(calls, 2);
  EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

// One way for a step to take its own node off the stage. The action is built inside the test, for
// the reason given at the timing table.
struct RemovalCase {
  const char* name;
  std::function<FiniteTimeAction*()> removal;
};

class ActionRemoval : public ActionTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ActionRemoval, ACallBackThatRemovesItsOwnNodeIsSafe) {
  bool destroyed = false;
  Mortal* mortal = Mortal::create(&destroyed);
  scene->addChild(mortal);
  Journal journal;
  // A second action on the same node, so that the removal has to clear more than the sequence that
  // causes it.
  mortal->runAction(MoveBy::create(1, {10, 0}));
  mortal->runAction(Sequence::create({DelayTime::create(0.25f), journal.mark("before"),
                                      GetParam().removal(), journal.mark("after")}));
  // 15 frames are 0.25 s. The removal runs in the same frame as "before", so "after" would be due
  // in that frame as well.
  h.frames(15);
  EXPECT_EQ(journal.entries(), std::vector<std::string>{"before@15"});
  EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node is left
  EXPECT_TRUE(destroyed);                    // released with the frame
  // The fixture's own node runs nothing here, so zero means that both actions of the removed node
  // have gone from the manager.
  EXPECT_EQ(Engine::instance().actionManager().totalActions(), 0u);
  // Steps on to show that nothing is left that would touch the destroyed node.
  h.frames(30);
  EXPECT_EQ(journal.entries().size(), 1u);
}

// The three rows remove the node by its own action, by its own method and through its parent. In
// each, the node loses its parent while one of its actions is being stepped.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionRemoval,
    ::testing::Values(RemovalCase{"remove self", [] { return RemoveSelf::create(); }},
                      RemovalCase{
                          "remove from parent in a call-back",
                          [] { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); }},
                      RemovalCase{"the parent removes it in a call-back",
                                  [] {
                                    return CallFuncN::create(
                                        [](Node* n) { n->getParent()->removeChild(n, true); });
                                  }}),
    [](const auto& info) { return caseName(info.param.name); });

TEST_F(ActionTest, RemovingAnotherNodeThatHasNotSteppedYetThisFrameIsSafe) {
  bool destroyed = false;
  Mortal* victim = Mortal::create(&destroyed);
  int victimSteps = 0;
  // Started before the victim's action, so it is stepped first in each frame. That order is what
  // this test depends on.
  node->runAction(Sequence::create(
      {DelayTime::create(0.5f), CallFunc::create([&] { victim->removeFromParent(); })}));
  scene->addChild(victim);
  // One run per frame of 1/60 s, so the counter equals the number of frames in which the victim
  // was stepped.
  victim->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(1.0f / 60), CallFunc::create([&] { ++victimSteps; })})));
  h.frames(40);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(victimSteps, 29);  // its step of frame 30 came after the removal
}

TEST_F(ActionTest, AnActionRunFromACallBackFirstAdvancesOnTheNextFrame) {
  Node* other = Node::create();
  scene->addChild(other);
  node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
                                      other->runAction(MoveBy::create(1.0f, {60, 0}));
                                    })}));
  h.frames(30);
  // Still 0 although the new action was added in the middle of frame 30, after the node that
  // started it. Had it been stepped in that frame, x would already have changed.
  EXPECT_EQ(other->getPositionX(), 0);
  h.frames(1);
  // 60 units in 60 frames make one unit for the first frame.
  EXPECT_NEAR(other->getPositionX(), 1, 1e-3);
}

TEST_F(ActionTest, ActionsOfAPausedNodeKeepTheirState) {
  node->runAction(RotateBy::create(1, 90));
  h.frames(20);
  node->pauseSchedulerAndActions();
  h.frames(100);
  // 90 degrees in 60 frames give 30 after 20. The 100 frames of the pause add nothing, and 40
  // frames remain.
  EXPECT_NEAR(node->getRotation(), 30, 1e-3);
  node->resumeSchedulerAndActions();
  EXPECT_EQ(framesUntilIdle(node, 100), 40);
  EXPECT_FLOAT_EQ(node->getRotation(), 90);
}

TEST_F(ActionTest, FinishedAndStoppedActionsAreFreed) {
  // Taken once the scene and the node exist, so a difference at the end can come just from the
  // actions made below.
  std::int64_t before = Object::liveCount();
  node->runAction(Sequence::create({MoveBy::create(0.1f, {1, 1}), Show::create()}));
  Action* forever = node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  h.frames(10);
  node->stopAction(forever);
  // Stopped actions are let go with the frame, so one more has to run before counting.
  h.frames(1);
  EXPECT_EQ(Object::liveCount(), before);
}

TEST_F(ActionTest, ManagerCountsAndRefusesAnActionThatAlreadyRuns) {
  ActionManager& manager = Engine::instance().actionManager();
  // Retained because the test runs the same action again after the manager has finished with it.
  Retained<MoveBy> move = MoveBy::create(1, {1, 0});
  node->runAction(move.get());
  Node* other = Node::create();
  scene->addChild(other);
  // One action object serves one node at a time. The refusal has to leave the first node's run
  // untouched and add nothing to the second.
  other->runAction(move.get());
  EXPECT_TRUE(h.logged("kiln: runAction refused: the action is already running"));
  EXPECT_EQ(other->numberOfRunningActions(), 0u);
  other->runAction(DelayTime::create(2));
  other->runAction(DelayTime::create(2));
  // The move plus two delays. The refused call must not be counted.
  EXPECT_EQ(manager.totalActions(), 3u);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  EXPECT_EQ(other->numberOfRunningActions(), 2u);
  // Finished on frame 60, and can then run again.
  h.frames(60);
  // The 1 s move is over, while the two delays of 2 s are halfway through.
  EXPECT_EQ(manager.totalActions(), 2u);
  other->runAction(move.get());
  EXPECT_EQ(other->numberOfRunningActions(), 3u);
}

TEST_F(ActionTest, ActionsStepInTheOrderTheyWereAdded) {
  std::vector<int> order;
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  // The nodes take turns on purpose. A manager that stepped node by node would give 1, 3, 2, 4.
  a->runAction(CallFunc::create([&] { order.push_back(1); }));
  b->runAction(CallFunc::create([&] { order.push_back(2); }));
  a->runAction(CallFunc::create([&] { order.push_back(3); }));
  b->runAction(CallFunc::create([&] { order.push_back(4); }));
  h.frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// ---------------------------------------------------------------------------------------
// Values along the way

TEST_F(ActionTest, JumpsHopAboveTheStraightLine) {
  // With several jumps, f is the fraction within the current hop. For two jumps on frame 15 the
  // time is 0.25, so 2 x 0.25 = 0.5 is the middle of the first hop and the full 50 is added to the
  // line's 15.
  struct Case {
    int jumps;
    int frame;
    Vec2 expected;
  };
  // Offset (120, 60) in 1 s, height 50: height * 4 f (1 - f) above the line.
  const Case cases[] = {
      {1, 30, {60, 30 + 50}},     // top of the only hop
      {1, 15, {30, 15 + 37.5f}},  // a quarter through: 4 * 0.25 * 0.75 = 0.75
      {2, 15, {30, 15 + 50}},     // top of the first of two hops
      {2, 30, {60, 30}},          // between the hops: on the line
      {0, 30, {60, 30}},          // no hops: a plain move
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(JumpBy::create(1, {120, 60}, 50, c.jumps));
    h.frames(c.frame);
    EXPECT_NEAR(n->getPositionX(), c.expected.x, 1e-3) << c.jumps << " jumps, frame " << c.frame;
    EXPECT_NEAR(n->getPositionY(), c.expected.y, 1e-3) << c.jumps << " jumps, frame " << c.frame;
    // Each case gets a fresh node at the origin, so an earlier jump cannot shift the next start.
    n->removeFromParent();
  }
  // A start away from the origin tells an absolute target from an offset: JumpBy would end at
  // (205, 305).
  node->setPosition(5, 5);
  node->runAction(JumpTo::create(0.5f, {200, 300}, 10, 1));
  h.frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(200, 300));
}

TEST_F(ActionTest, MovesStartWhereTheNodeIsWhenTheyStart) {
  node->setPosition(10, 10);
  Vec2 handOver;
  // Place runs in the first frame, so MoveBy must read its start when its turn comes: 100 + 10 =
  // 110 at the halfway point. A start read when the sequence began would give 20.
  node->runAction(
      Sequence::create({Place::create({100, 0}), MoveBy::create(0.5f, {20, 20}),
                        CallFuncN::create([&](Node* n) { handOver = n->getPosition(); }),
                        MoveTo::create(0.5f, {0.1f, 0.3f})}));
  h.frames(15);
  EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
  h.frames(15);
  EXPECT_EQ(handOver, Vec2(120, 20));
  h.frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(0.1f, 0.3f));  // exactly, whatever the rounding
}

TEST_F(ActionTest, ScalesAndRotationsGoLinearlyFromTheStartValue) {
  // Three moments of one action: the start, frame 30 and frame 60. Fields an action does not touch
  // keep their start value in all three, which shows that scaling leaves rotation alone and the
  // other way round.
  struct Case {
    const char* name;
    std::function<Action*()> build;
    float startScaleX, startScaleY, startRotation;
    float halfScaleX, halfScaleY, halfRotation;
    float endScaleX, endScaleY, endRotation;
  };
  // ScaleBy multiplies: 2 x 1.1 = 2.2, with 2.1 halfway. RotateTo takes the plain difference and
  // not the shortest turn: from 350 to 10 it passes (350 + 10) / 2 = 180.
  const Case cases[] = {
      {"scale to", [] { return ScaleTo::create(1, 0.5f); }, 1, 1, 0, 0.75f, 0.75f, 0, 0.5f, 0.5f,
       0},
      {"scale to x, y", [] { return ScaleTo::create(1, 0.5f, 1.1f); }, 1, 1, 0, 0.75f, 1.05f, 0,
       0.5f, 1.1f, 0},
      {"scale by x, y", [] { return ScaleBy::create(1, 1.1f, 0.9f); }, 2, 0.5f, 0, 2.1f, 0.475f, 0,
       2.2f, 0.45f, 0},
      {"rotate to, the long way", [] { return RotateTo::create(1, 10); }, 1, 1, 350, 1, 1, 180, 1,
       1, 10},
      {"rotate by", [] { return RotateBy::create(1, -30); }, 1, 1, 20, 1, 1, 5, 1, 1, -10},
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    n->setScale(c.startScaleX, c.startScaleY);
    n->setRotation(c.startRotation);
    // Built here and not in the table, so each case has a new action and the start values set
    // above are in place before it begins.
    n->runAction(c.build());
    h.frames(30);
    EXPECT_NEAR(n->getScaleX(), c.halfScaleX, 1e-4) << c.name;
    EXPECT_NEAR(n->getScaleY(), c.halfScaleY, 1e-4) << c.name;
    EXPECT_NEAR(n->getRotation(), c.halfRotation, 1e-3) << c.name;
    h.frames(30);
    EXPECT_FLOAT_EQ(n->getScaleX(), c.endScaleX) << c.name;
    EXPECT_FLOAT_EQ(n->getScaleY(), c.endScaleY) << c.name;
    EXPECT_FLOAT_EQ(n->getRotation(), c.endRotation) << c.name;
    EXPECT_EQ(n->numberOfRunningActions(), 0u) << c.name;
  }
}

TEST_F(ActionTest, FadesAndTintsRoundEachStep) {
  struct Case {
    const char* name;
    std::uint8_t startOpacity;
    std::function<Action*()> build;
    std::uint8_t atQuarter, atEnd;
  };
  // A quarter of the way from 0 to 255 is 63.75, rounded to 64; from 200 it is 200 + 13.75,
  // rounded to 214. So FadeIn starts from the present opacity and not from 0. The back-in curve is
  // about -0.064 at a quarter, which would be -16 and has to be held at 0 rather than wrap round
  // in a byte.
  const Case cases[] = {
      {"fade in from 0", 0, [] { return FadeIn::create(1); }, 64, 255},
      {"fade in from 200", 200, [] { return FadeIn::create(1); }, 214, 255},
      {"fade out", 255, [] { return FadeOut::create(1); }, 191, 0},
      {"fade to", 200, [] { return FadeTo::create(1, 100); }, 175, 100},
      {"fade to 255 in 0.01 s", 0, [] { return FadeTo::create(0.01f, 255); }, 255, 255},
      {"back-in easing pulls below 0 and is held at 0", 0,
       [] { return EaseBackIn::create(FadeIn::create(1)); }, 0, 255},
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    n->setOpacity(c.startOpacity);
    n->runAction(c.build());
    h.frames(15);
    EXPECT_EQ(n->getOpacity(), c.atQuarter) << c.name;
    // 15 + 45 frames make the full second. The fade of 0.01 s ended in the first frame and must
    // keep its value.
    h.frames(45);
    EXPECT_EQ(n->getOpacity(), c.atEnd) << c.name;
  }
  node->setColor({255, 255, 255});
  node->runAction(TintTo::create(1, 0, 100, 255));
  h.frames(15);
  // Each channel is worked out and rounded on its own: 255 - 63.75 = 191.25 gives 191, and 255 -
  // 38.75 = 216.25 gives 216.
  EXPECT_EQ(node->getColor(), (Color3{191, 216, 255}));
  h.frames(45);
  EXPECT_EQ(node->getColor(), (Color3{0, 100, 255}));
}

struct EasingCase {
  const char* name;
  // A plain function from time to progress, both from 0 to 1. The result may leave that range on
  // the way, as the back curves do.
  float (*curve)(float);
  // Example for back_in at 0.25: 0.0625 x (2.70158 x 0.25 - 1.70158) = -0.0641. For bounce_in_out
  // the halves mirror each other: (1 - 0.765625) / 2 = 0.1171875 and 0.5 + 0.765625 / 2 =
  // 0.8828125.
  float at25, at50, at75;
};

// The curves need no engine, so this uses the bare test class and not ActionTest.
class ActionEasingCurve : public ::testing::TestWithParam<EasingCase> {};

TEST_P(ActionEasingCurve, MatchesTheFormulaAndIsExactAtTheEnds) {
  const EasingCase& c = GetParam();
  // The ends are compared without tolerance, since an eased action lands on its target just when
  // the curve gives exactly 0 and 1 there.
  EXPECT_EQ(c.curve(0), 0.0f);
  EXPECT_EQ(c.curve(1), 1.0f);
  EXPECT_NEAR(c.curve(0.25f), c.at25, 1e-6);
  EXPECT_NEAR(c.curve(0.5f), c.at50, 1e-6);
  EXPECT_NEAR(c.curve(0.75f), c.at75, 1e-6);
}

// Expected values worked out by hand from the curves' definitions (overshoot s = 1.70158).
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionEasingCurve,
    ::testing::Values(
        // t^2 ((s + 1) t - s)
        EasingCase{"back_in", easing::backIn, -0.0641365625f, -0.0876975f, 0.1825903125f},
        // u^2 ((s + 1) u + s) + 1 with u = t - 1
        EasingCase{"back_out", easing::backOut, 0.8174096875f, 1.0876975f, 1.0641365625f},
        // -(cos(pi t) - 1) / 2
        EasingCase{"sine_in_out", easing::sineInOut, 0.1464466094f, 0.5f, 0.8535533906f},
        // bounce out of 0.5 is 7.5625 (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625
        EasingCase{"bounce_in_out", easing::bounceInOut, 0.1171875f, 0.5f, 0.8828125f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, EasedMovesOvershootAndLandExactly) {
  node->runAction(EaseBackOut::create(MoveTo::create(1, {100, 0})));
  h.frames(42);  // t = 0.7, near the top of the overshoot
  // With u = -0.3 the curve gives 1 + 0.09 x 0.891 = 1.08, so x is about 108. A move whose
  // progress was held at 1 would stop at 100.
  EXPECT_GT(node->getPositionX(), 105);
  h.frames(18);
  EXPECT_EQ(node->getPosition(), Vec2(100, 0));

  Node* board = Node::create();
  scene->addChild(board);
  board->runAction(EaseSineInOut::create(RotateTo::create(2, 12)));
  h.frames(30);  // a quarter of the way in time, 0.146 of the angle
  EXPECT_NEAR(board->getRotation(), 12 * 0.1464466f, 1e-3);
  h.frames(30);
  // 60 of 120 frames: the sine curve is 0.5 in the middle, so half of the 12 degrees.
  EXPECT_NEAR(board->getRotation(), 6, 1e-3);
}

// ---------------------------------------------------------------------------------------
// Frame animations, mirroring, visibility

TEST_F(ActionTest, AnimateShowsFrameIAtITimesTheDelayAndRestsOnTheLast) {
  FakeSprite* sprite = FakeSprite::create();
  scene->addChild(sprite);
  // Plain nodes serve as frames, because the animation takes them as objects. The vector retains
  // them, so the pointers compared below stay good.
  std::vector<Retained<Object>> frames = {Node::create(), Node::create(), Node::create()};
  Journal journal;
  FrameAnimation* animation = FrameAnimation::create(frames, 0.1f);
  sprite->runAction(Sequence::create({Animate::create(animation), journal.mark("end")}));
  std::vector<int> changedOn;
  for (int f = 1; f <= 30; ++f) {
    std::size_t before = sprite->shown.size();
    h.frames(1);
    // A longer list after one step means that a frame was shown in that step, which gives the
    // frame numbers without a hook in the sprite.
    if (sprite->shown.size() != before) changedOn.push_back(f);
  }
  // Picture i is due at i x 0.1 s: at once in the first step, then on frames 6 and 12. The last
  // one also rests for its 0.1 s, so the sequence goes on at frame 18.
  EXPECT_EQ(changedOn, (std::vector<int>{1, 6, 12}));
  EXPECT_EQ(sprite->shown,
            (std::vector<Object*>{frames[0].get(), frames[1].get(), frames[2].get()}));
  EXPECT_EQ(journal.entries(), std::vector<std::string>{"end@18"});
}

TEST_F(ActionTest, AnimateForeverStartsAgainFromTheFirstFrame) {
  FakeSprite* sprite = FakeSprite::create();
  scene->addChild(sprite);
  std::vector<Retained<Object>> frames = {Node::create(), Node::create()};
  // Two pictures of 0.25 s make a run of 30 frames.
  sprite->runAction(RepeatForever::create(Animate::create(FrameAnimation::create(frames, 0.25f))));
  h.frames(61);  // runs end on frames 30 and 60
  std::vector<Object*> a = {frames[0].get(), frames[1].get()};
  // Two full runs give four entries, and the third run has begun with the first picture. That
  // picture has to be shown anew on each run, although nothing else about the animation has
  // changed.
  EXPECT_EQ(sprite->shown, (std::vector<Object*>{a[0], a[1], a[0], a[1], a[0]}));
}

TEST_F(ActionTest, AnimateOnANodeThatCannotShowFramesLogsOnceAndTakesItsTime) {
  std::vector<Retained<Object>> frames = {Node::create(), Node::create()};
  node->runAction(Repeat::create(Animate::create(FrameAnimation::create(frames, 0.25f)), 2));
  // 2 runs x 2 pictures x 0.25 s = 1 s. The time has to pass even with nothing to show, so that
  // steps placed after an animation keep their rhythm.
  EXPECT_EQ(framesUntilIdle(node, 100), 60);
  int lines = 0;
  for (const std::string& line : h.logLines())
    lines += line.find("cannot show frames") != std::string::npos;
  // The action runs twice and has several pictures to show, yet the complaint must appear a single
  // time.
  EXPECT_EQ(lines, 1);
}

TEST_F(ActionTest, WalkingAwayMirroredAndBack) {
  // move by (-700, 0) in 2.5 s, wait 0.5 s, mirror, move back, wait 0.5 s, unmirror
  FakeSprite* worm = FakeSprite::create();
  scene->addChild(worm);
  worm->setPosition(800, 100);
  worm->runAction(
      Sequence::create({MoveBy::create(2.5f, {-700, 0}), DelayTime::create(0.5f),
                        FlipX::create(true), MoveBy::create(2.5f, {700, 0}),
                        DelayTime::create(0.5f), FlipX::create(false), FlipY::create(true)}));
  // 2.5 + 0.5 = 3 s is 180 frames, so this stops one frame before the mirroring is due.
  h.frames(179);
  EXPECT_FALSE(worm->flippedX);
  h.frames(1);
  EXPECT_TRUE(worm->flippedX);
  EXPECT_NEAR(worm->getPositionX(), 100, 1e-3);  // the walk back began in this frame
  // The way back takes another 150 + 30 frames. Both flips at the end take no time and run in the
  // last of them.
  h.frames(180);
  EXPECT_FALSE(worm->flippedX);
  EXPECT_TRUE(worm->flippedY);
  // Equal without tolerance: -700 and +700 have to cancel out.
  EXPECT_EQ(worm->getPosition(), Vec2(800, 100));

  node->runAction(FlipX::create(true));
  h.frames(1);
  // A node that is no flip target is left as it is and the reason is logged; the action does not
  // fail.
  EXPECT_TRUE(h.logged("kiln: flip x: a Node cannot be mirrored"));
}

TEST_F(ActionTest, ARainDropFallsHidesJumpsBackAndShowsForever) {
  node->setPosition(300, 600);
  // The move back takes 0 s, so it has to apply its whole offset in one go. It happens between
  // Hide and Show, all in the frame in which the fall ends.
  node->runAction(
      RepeatForever::create(Sequence::create({MoveBy::create(1, {-189, -500}), Hide::create(),
                                              MoveBy::create(0, {189, 500}), Show::create()})));
  h.frames(30);
  // Half of -189 is -94.5 after half of the fall.
  EXPECT_NEAR(node->getPositionX(), 300 - 94.5f, 1e-3);
  h.frames(30);  // the run ends and the next begins in the same frame
  EXPECT_EQ(node->getPosition(), Vec2(300, 600));
  EXPECT_TRUE(node->isVisible());
  // Ten more runs. Each starts from where the last one ended, so an error in the offsets would add
  // up and show here.
  h.frames(600);
  EXPECT_NEAR(node->getPositionX(), 300, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 600, 1e-3);
}

// ---------------------------------------------------------------------------------------
// Bad arguments are refused with a log line and a null action.

struct RefusalCase {
  const char* name;
  // Returns the common base class, so that the table can hold frame animations as well as actions.
  std::function<Object*()> create;
};

class ActionRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ActionRefusal, IsNullWithALogLine) {
  // There is no running scene here; the harness is needed for the engine and for its record of log
  // lines.
  Harness h;
  EXPECT_EQ(GetParam().create(), nullptr);
  ASSERT_FALSE(h.logLines().empty());
  // Only the last line is looked at, since a nested case may log more than once: the bad step
  // first and then the sequence that was given null for it.
  EXPECT_NE(h.logLines().back().find("refused"), std::string::npos) << h.logLines().back();
}

// A time that is not a number fails every comparison, so a check for "less than 0" alone would let
// it through. An endless repeat of something that takes no time would never use up its frame, and
// the step would not return.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionRefusal,
    ::testing::Values(
        RefusalCase{"negative move", [] { return MoveBy::create(-1, {}); }},
        RefusalCase{"negative move to", [] { return MoveTo::create(-0.5f, {}); }},
        RefusalCase{"negative delay", [] { return DelayTime::create(-1); }},
        RefusalCase{"not a number", [] { return DelayTime::create(std::nanf("")); }},
        RefusalCase{"negative scale", [] { return ScaleTo::create(-1, 1); }},
        RefusalCase{"negative rotation", [] { return RotateBy::create(-1, 1); }},
        RefusalCase{"negative fade", [] { return FadeIn::create(-1); }},
        RefusalCase{"negative tint", [] { return TintTo::create(-1, 1, 2, 3); }},
        RefusalCase{"negative jump", [] { return JumpTo::create(-1, {}, 1, 1); }},
        RefusalCase{"negative jump count", [] { return JumpBy::create(1, {}, 1, -1); }},
        RefusalCase{"empty call-back", [] { return CallFunc::create(nullptr); }},
        RefusalCase{"empty node call-back", [] { return CallFuncN::create(nullptr); }},
        RefusalCase{"empty sequence",
                    [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); }},
        RefusalCase{"null step in a sequence",
                    [] {
                      // The null stands after a good step, so checking the first element is not
                      // enough.
                      return Sequence::create({DelayTime::create(1), nullptr});
                    }},
        RefusalCase{"bad step in a sequence",
                    [] {
                      // The delay is refused and comes back null, which in turn makes the sequence
                      // refuse. Nested create calls thus need no checks of their own.
                      return Sequence::create({DelayTime::create(-1), Show::create()});
                    }},
        RefusalCase{"null in a spawn", [] { return Spawn::create({nullptr}); }},
        RefusalCase{"same action twice in a spawn",
                    [] {
                      // One object can follow just one run at a time, so the same pointer given
                      // twice is refused like an action that is already running.
                      auto* d = DelayTime::create(1);
                      return Spawn::create({d, d});
                    }},
        RefusalCase{"repeat of null", [] { return Repeat::create(nullptr, 2); }},
        RefusalCase{"repeat zero times", [] { return Repeat::create(Show::create(), 0); }},
        RefusalCase{"repeat forever of null", [] { return RepeatForever::create(nullptr); }},
        RefusalCase{"repeat forever of no time",
                    [] { return RepeatForever::create(Sequence::create({Show::create()})); }},
        RefusalCase{"easing of null", [] { return EaseBackOut::create(nullptr); }},
        RefusalCase{"animate of null", [] { return Animate::create(nullptr); }},
        RefusalCase{"no frames", [] { return FrameAnimation::create({}, 0.1f); }},
        RefusalCase{"null frame", [] { return FrameAnimation::create({nullptr}, 0.1f); }},
        RefusalCase{"negative frame delay",
                    [] { return FrameAnimation::create({Node::create()}, -0.1f); }}),
    [](const auto& info) { return caseName(info.param.name); });

}  // namespace
