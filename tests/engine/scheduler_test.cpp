/*
 * Checks on which frames scheduled callbacks run, using a Harness that steps the engine at 60
 * frames a second. A table of timers is compared with the exact frame numbers expected and with
 * the elapsed time each run is given. The other tests cover nodes that are off the stage, timers
 * added and removed from inside a callback, a paused engine and refused arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runner/Engine.h"
#include "scene/Scene.h"
#include "scheduler/Scheduler.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

struct TimerCase {
  const char* name;
  float interval;
  // Counts the runs after the first, so 2 gives three runs in all.
  unsigned repeat;
  float delay;
  double runFor;
  std::vector<int> expectedFrames;  // frame numbers (1-based) at which the timer fires
};

class SchedulerTiming : public ::testing::TestWithParam<TimerCase> {};

}  // namespace

TEST_P(SchedulerTiming, FiresOnTheFrameItsTimeIsReached) {
  const TimerCase& c = GetParam();
  Harness h;
  Scene* scene = Scene::create();
  h.run(scene, false);
  std::vector<int> fired;
  std::vector<float> elapsed;
  int frame = 0;
  scene->schedule(
      "t", [&](float dt) { fired.push_back(frame), elapsed.push_back(dt); }, c.interval, c.repeat,
      c.delay);
  // Rounded, because a product such as 3.1 * 60 may land just below 186 and truncation would lose
  // a frame.
  int total = static_cast<int>(std::lround(c.runFor * 60));
  // The loop counter is the variable the callback captured, so each run records the frame being
  // stepped.
  for (frame = 1; frame <= total; ++frame) h.frames(1);
  EXPECT_EQ(fired, c.expectedFrames) << c.name;
  // Each run reports the time since the previous one (or since scheduling); runs owed by a
  // frame longer than the interval each report one interval instead.
  for (std::size_t i = 0; i < fired.size(); ++i) {
    if (c.interval > 0 && c.interval < 1.0f / 60) {
      EXPECT_NEAR(elapsed[i], c.interval, 1e-4) << c.name << " run " << i;
      continue;
    }
    // The first run counts from scheduling at frame 0. Runs at frames 60, 75 and 90 therefore
    // report 1.0, 0.25 and 0.25 seconds.
    int since = fired[i] - (i ? fired[i - 1] : 0);
    EXPECT_NEAR(elapsed[i], since / 60.0, 1e-4) << c.name << " run " << i;
  }
}

// In the last row runs fall due at 0.01, 0.02, 0.03 and 0.04 seconds while frames end at about
// 0.017, 0.033 and 0.05, hence frames 1, 2, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerTiming,
    ::testing::Values(TimerCase{"every second", 1.0f, kRepeatForever, 0, 3.1, {60, 120, 180}},
                      TimerCase{"once after a delay", 0, 0, 0.5f, 2, {30}},
                      TimerCase{"delay then two repeats", 0.25f, 2, 1.0f, 3, {60, 75, 90}},
                      TimerCase{"every frame three times", 0, 2, 0, 1, {1, 2, 3}},
                      TimerCase{"interval shorter than a frame", 0.01f, 3, 0, 1, {1, 2, 2, 3}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      // Test names take only letters, digits and underscores, so "every second" becomes
      // every_second.
      return n;
    });

TEST(Scheduler, TimersOfANodeOffTheStageWaitUntilItEnters) {
  Harness h;
  Scene* scene = Scene::create();
  h.run(scene);
  Node* node = Node::create();
  node->retain();  // off the stage and outside any tree for two seconds
  double firedAt = -1;
  node->scheduleOnce(
      "later", [&](float) { firedAt = h.now(); }, 1.0f);
  h.wait(2);
  EXPECT_EQ(firedAt, -1);
  double entered = h.now();
  scene->addChild(node);
  // The scene holds the node from here on, so the test gives back its own reference.
  node->release();
  h.wait(1);
  // The two seconds off the stage do not count towards the delay, or the timer would fire as soon
  // as the node entered.
  EXPECT_NEAR(firedAt, entered + 1.0, 1e-6);
}

TEST(Scheduler, StableOrderAndChangesDuringAFrame) {
  Harness h;
  Scene* scene = Scene::create();
  h.run(scene);
  std::vector<std::string> calls;
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  // b is scheduled first although a was added to the scene first, so the order "b", "a" shows that
  // scheduling order decides.
  b->schedule(
      "b", [&](float) { calls.push_back("b"); }, 0);
  a->schedule(
      "a",
      [&](float) {
        calls.push_back("a");
        b->unschedule("b");  // removed: never runs again
        a->schedule(
            "late", [&](float) { calls.push_back("late"); }, 0);  // starts next frame
        a->unschedule("a");
      },
      0);
  h.frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  h.frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "late"}));
}

TEST(Scheduler, EnginePauseStopsTimersAndRefusesBadArguments) {
  Harness h;
  Scene* scene = Scene::create();
  h.run(scene);
  int runs = 0;
  scene->schedule(
      "t", [&](float) { ++runs; }, 0);
  Engine::instance().pause();
  h.frames(5);
  EXPECT_EQ(runs, 0);
  Engine::instance().resume();
  h.frames(2);
  // The five paused frames are not made up for after resume().
  EXPECT_EQ(runs, 2);

  scene->schedule(
      "bad", [&](float) {}, -1.0f);
  EXPECT_FALSE(scene->isScheduled("bad"));
  Engine::instance().scheduler().schedule(
      nullptr, "x", [](float) {}, 0, 0, 0, false);
  // One line for each refused call: the negative interval and the null target.
  EXPECT_EQ(h.logLines().size(), 2u);
}
