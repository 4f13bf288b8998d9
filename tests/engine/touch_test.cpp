/*
 * Checks how touches are offered to registered handlers, who hears the rest of a touch, and what
 * holds when handlers change the dispatcher in the middle of a call. Tests feed down, move, up and
 * cancel events through a harness to the engine's one dispatcher, and handlers write each call to
 * a shared journal that is compared, order included, with the expected list. Plain recorders cover
 * order, claims, bad points, suspension and reentrant changes. A scene layer that removes itself
 * covers object lifetime and registration that follows the stage. Handlers keep a bare pointer to
 * the journal, so the journal has to outlive them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "runner/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

using Journal = std::vector<std::string>;

// Entries carry the touch id as well as the handler name, so touches that overlap stay
// distinguishable: handler "a" beginning touch 3 gives "a.began#3".
std::string event(const std::string& who, const char* what, const Touch* touch) {
  return format("%s.%s#%d", who.c_str(), what, touch->id);
}

// A handler that writes every call it receives to a journal and claims touches when `claims`
// says so. `onBegan` and friends run inside the call, for tests that change the dispatcher
// from a handler.
class Recorder : public TouchHandler {
 public:
  Recorder(std::string name, Journal* journal, bool claims = true)
      : name_(std::move(name)), journal_(journal), claims_(claims) {}

  // The hook runs before the return value is known, so whatever it does to the dispatcher happens
  // while this handler has not yet claimed the touch. When set, `claimIf` overrides the fixed
  // `claims_` answer.
  bool touchBegan(Touch* touch) override {
    journal_->push_back(event(name_, "began", touch));
    last = *touch;
    if (onBegan) onBegan(touch);
    return claimIf ? claimIf(touch) : claims_;
  }
  void touchMoved(Touch* touch) override {
    journal_->push_back(event(name_, "moved", touch));
    last = *touch;
    if (onMoved) onMoved(touch);
  }
  void touchEnded(Touch* touch) override {
    journal_->push_back(event(name_, "ended", touch));
    last = *touch;
    if (onEnded) onEnded(touch);
  }
  void touchCancelled(Touch* touch) override {
    journal_->push_back(event(name_, "cancelled", touch));
    last = *touch;
  }

  // Left empty unless a test sets them, hence the check before each call. Cancelling has no hook.
  std::function<void(Touch*)> onBegan, onMoved, onEnded;
  std::function<bool(Touch*)> claimIf;
  // A copy rather than the pointer, so a test can read the locations after the event call has
  // returned and the touch is over.
  Touch last;

 private:
  std::string name_;
  Journal* journal_;
  bool claims_;
};

TouchDispatcher& dispatcher() {
  return Engine::instance().touchDispatcher();
}

}  // namespace

// ---- order and swallowing

TEST(TouchDispatch, HandlersAreAskedInAscendingPriorityThenInTheOrderAdded) {
  Harness h;
  Journal journal;
  // Registered out of order on purpose; none claims, so every one is asked.
  const std::vector<std::pair<std::string, int>> registrations = {
      {"zero", 0},  {"menu", -128},   {"five", 5},      {"game", INT_MIN + 1},
      {"zero2", 0}, {"chooser", -10}, {"max", INT_MAX},
  };
  // Each recorder is allocated on its own because the dispatcher is given its address; growing the
  // vector moves the pointers, not the recorders.
  std::vector<std::unique_ptr<Recorder>> handlers;
  for (const auto& [name, priority] : registrations) {
    handlers.push_back(std::make_unique<Recorder>(name, &journal, false));
    dispatcher().addHandler(handlers.back().get(), priority, true);
  }
  h.down(0, {10, 10});
  // "zero" and "zero2" share priority 0 and keep the order they were added in. The extremes also
  // catch a comparison done by subtraction, since INT_MAX - (-128) overflows an int.
  EXPECT_EQ(journal, (Journal{"game.began#0", "menu.began#0", "chooser.began#0", "zero.began#0",
                              "zero2.began#0", "five.began#0", "max.began#0"}));
}

TEST(TouchDispatch, AClaimingSwallowerHidesTheTouchFromLaterHandlersOnly) {
  struct Case {
    bool swallows;
    bool claims;
    bool laterHandlerSees;
  };
  const Case cases[] = {
      {true, true, false},  // the unit chooser's case
      {true, false, true},  // swallowing only applies to touches it claims
      {false, true, true},  // a claim without swallowing leaves the touch for others
      {false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(format("swallows %d claims %d", c.swallows, c.claims));
    Harness h;
    Journal journal;
    Recorder menu("menu", &journal, false), chooser("chooser", &journal, c.claims),
        layer("layer", &journal, false);
    // Added in the reverse of their priority order, so the expected journal can only come from the
    // priorities.
    dispatcher().addHandler(&layer, 0, false);
    dispatcher().addHandler(&chooser, -10, c.swallows);
    dispatcher().addHandler(&menu, -128, false);
    h.down(0, {1, 1});
    // The menu never claims and the chooser comes before the layer, so these two entries are the
    // same in all four cases; only the layer's entry depends on the flags.
    Journal expected{"menu.began#0", "chooser.began#0"};
    if (c.laterHandlerSees) expected.push_back("layer.began#0");
    EXPECT_EQ(journal, expected);
  }
}

// ---- the life of a touch

TEST(TouchDispatch, OnlyClaimantsGetTheMovesEndAndCancelWithTheirLocations) {
  Harness h;
  Journal journal;
  Recorder claimer("a", &journal, true), passer("b", &journal, false);
  dispatcher().addHandler(&claimer, 0, false);
  dispatcher().addHandler(&passer, 1, false);

  h.down(3, {10, 20});
  h.move(3, {15, 25});
  EXPECT_EQ(claimer.last.location, Vec2(15, 25));
  EXPECT_EQ(claimer.last.previousLocation, Vec2(10, 20));
  EXPECT_EQ(claimer.last.startLocation, Vec2(10, 20));
  // The delta is location minus previous location: (15, 25) - (10, 20) = (5, 5).
  EXPECT_EQ(claimer.last.getDelta(), Vec2(5, 5));
  h.move(3, {30, 40});
  // The previous location advances with every move; it is now the point of the first move, no
  // longer the start at (10, 20).
  EXPECT_EQ(claimer.last.previousLocation, Vec2(15, 25));
  h.up(3, {31, 41});
  EXPECT_EQ(claimer.last.location, Vec2(31, 41));
  EXPECT_FALSE(dispatcher().isTouchActive(3));

  h.down(4, {1, 1});
  h.cancel(4, {2, 2});
  // Events of a touch that is not in progress (ended, or never begun) reach nobody.
  h.move(3, {0, 0});
  h.up(3, {0, 0});
  h.cancel(9, {0, 0});

  // The passer is asked at the start of each touch and, having refused, hears nothing more of it.
  // The three stray events at the end add no entries.
  EXPECT_EQ(journal, (Journal{"a.began#3", "b.began#3", "a.moved#3", "a.moved#3", "a.ended#3",
                              "a.began#4", "b.began#4", "a.cancelled#4"}));
}

TEST(TouchDispatch, PointsThatAreNotFiniteStartNothingAndStandForTheLastPoint) {
  Harness h;
  Journal journal;
  Recorder claimer("a", &journal, true);
  dispatcher().addHandler(&claimer, 0, false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();

  // Emptied first so that the count below covers just the two refusals, one log line for each.
  h.clearLog();
  h.down(1, {nan, 20});
  h.down(2, {10, -inf});
  EXPECT_FALSE(dispatcher().isTouchActive(1));
  EXPECT_FALSE(dispatcher().isTouchActive(2));
  EXPECT_EQ(h.logLines().size(), 2u);
  EXPECT_TRUE(h.logged("kiln: touch 1 refused: the point (nan, 20) is not finite"));

  h.down(3, {10, 20});
  h.move(3, {inf, 25});
  // The whole point is replaced, not just the bad coordinate: y was a valid 25 in this move, yet
  // the location stays at (10, 20). The move is still delivered, with a zero delta.
  EXPECT_EQ(claimer.last.location, Vec2(10, 20));
  EXPECT_EQ(claimer.last.getDelta(), Vec2(0, 0));
  h.move(3, {15, 25});
  h.up(3, {nan, nan});
  // The touch still ends, where it last was, so nothing waits for it for ever.
  EXPECT_EQ(claimer.last.location, Vec2(15, 25));
  EXPECT_FALSE(dispatcher().isTouchActive(3));
  h.down(4, {1, 1});
  h.cancel(4, {nan, 0});
  EXPECT_EQ(claimer.last.location, Vec2(1, 1));
  // Touches 1 and 2 were refused before any handler was asked, so they leave no entries. Touch 3
  // shows two moves because the one with the infinite x counts too.
  EXPECT_EQ(journal, (Journal{"a.began#3", "a.moved#3", "a.moved#3", "a.ended#3", "a.began#4",
                              "a.cancelled#4"}));
}

TEST(TouchDispatch, TwoTouchesWithDifferentIdsAreTrackedApart) {
  Harness h;
  Journal journal;
  Recorder left("left", &journal), right("right", &journal);
  // The two predicates split the x axis at 640 with no gap or overlap, so exactly one recorder
  // claims any given touch. They rely on the location being set by the time touchBegan is called.
  left.claimIf = [](Touch* t) { return t->location.x < 640; };
  right.claimIf = [](Touch* t) { return t->location.x >= 640; };
  dispatcher().addHandler(&left, 0, true);
  dispatcher().addHandler(&right, 1, true);

  h.down(1, {100, 100});
  h.down(2, {900, 100});
  // Drops the began entries, among them the left recorder's refusal of touch 2, which it is asked
  // about first because of its lower priority.
  journal.clear();
  h.move(2, {910, 100});
  h.move(1, {110, 100});
  h.up(2, {920, 100});
  h.move(1, {120, 100});
  h.up(1, {130, 100});
  // Ending touch 2 between two moves of touch 1 must not disturb touch 1, which goes on to its own
  // move and end.
  EXPECT_EQ(journal, (Journal{"right.moved#2", "left.moved#1", "right.ended#2", "left.moved#1",
                              "left.ended#1"}));
  EXPECT_EQ(left.last.location, Vec2(130, 100));
  EXPECT_EQ(right.last.location, Vec2(920, 100));
}

TEST(TouchDispatch, ANewTouchWithTheIdOfOneInProgressCancelsTheOldOneFirst) {
  Harness h;
  Journal journal;
  Recorder a("a", &journal);
  dispatcher().addHandler(&a, 0, false);
  h.down(0, {1, 1});
  h.down(0, {5, 5});
  h.up(0, {5, 5});
  // The cancel comes before the second began, so the handler sees each began closed by an end or a
  // cancel and never holds two touches with one id.
  EXPECT_EQ(journal, (Journal{"a.began#0", "a.cancelled#0", "a.began#0", "a.ended#0"}));
}

TEST(TouchDispatch, DisabledOrSuspendedDispatchIgnoresNewTouchesButFinishesClaimedOnes) {
  Harness h;
  Journal journal;
  Recorder a("a", &journal);
  dispatcher().addHandler(&a, 0, false);

  h.down(1, {1, 1});
  dispatcher().setEnabled(false);
  h.down(2, {1, 1});
  // Touch 1 was claimed before dispatch was disabled, so its end must still arrive; otherwise the
  // handler would be left with a touch that never finishes.
  h.up(1, {2, 2});
  dispatcher().setEnabled(true);

  // Suspensions are counted. Two are made here, so touch 4, after one unsuspend, is still ignored,
  // and touch 5, after the second, is the first to get through.
  dispatcher().suspend();
  dispatcher().suspend();
  h.down(3, {1, 1});
  dispatcher().unsuspend();
  h.down(4, {1, 1});  // still one suspension left
  dispatcher().unsuspend();
  h.down(5, {1, 1});

  EXPECT_EQ(journal, (Journal{"a.began#1", "a.ended#1", "a.began#5"}));
  // An unsuspend without a suspend is refused and does not let later suspensions leak.
  dispatcher().unsuspend();
  EXPECT_TRUE(h.logged("kiln: unsuspend ignored: touch dispatch is not suspended"));
  // Had the extra unsuspend taken the count to -1, this suspend would only bring it back to 0 and
  // dispatch would not be suspended.
  dispatcher().suspend();
  EXPECT_TRUE(dispatcher().isSuspended());
}

TEST(TouchDispatch, BadRegistrationsAreRefusedWithALogLine) {
  Harness h;
  Journal journal;
  Recorder a("a", &journal);
  dispatcher().addHandler(nullptr, 0, false);
  EXPECT_TRUE(h.logged("kiln: addHandler refused: null touch handler"));
  dispatcher().addHandler(&a, 0, false);
  // A different priority and swallow flag do not make it a new registration; the handler itself is
  // what must be unique.
  dispatcher().addHandler(&a, -5, true);
  EXPECT_TRUE(h.logged("kiln: addHandler refused: the touch handler is already registered"));
  EXPECT_EQ(dispatcher().handlerCount(), 1u);
  dispatcher().removeHandler(&a);
  dispatcher().removeHandler(&a);  // removing twice is harmless
  EXPECT_EQ(dispatcher().handlerCount(), 0u);
}

// ---- changes made by handlers while a touch is dispatched

TEST(TouchDispatch, AHandlerAddedDuringDispatchJoinsFromTheNextTouch) {
  Harness h;
  Journal journal;
  Recorder adder("adder", &journal), late("late", &journal);
  // The new handler's priority of -1000 puts it ahead of the one now running. It was not asked
  // about this touch, so it has no claim and gets neither the move nor the end.
  adder.onBegan = [&](Touch*) {
    if (!dispatcher().hasHandler(&late)) dispatcher().addHandler(&late, -1000, true);
  };
  dispatcher().addHandler(&adder, 0, false);

  h.down(0, {1, 1});
  h.move(0, {2, 2});
  h.up(0, {2, 2});
  EXPECT_EQ(journal, (Journal{"adder.began#0", "adder.moved#0", "adder.ended#0"}));

  journal.clear();
  h.down(0, {1, 1});  // the late handler now comes first and swallows
  EXPECT_EQ(journal, (Journal{"late.began#0"}));
}

TEST(TouchDispatch, AHandlerRemovingItselfAndAnotherDuringBeganIsNeverCalledAgain) {
  Harness h;
  Journal journal;
  Recorder first("first", &journal), second("second", &journal), third("third", &journal);
  // Both removals happen before the first handler returns true. That answer must not turn into a
  // claim, and the second must be skipped although it was registered when the touch began.
  first.onBegan = [&](Touch*) {
    dispatcher().removeHandler(&first);
    dispatcher().removeHandler(&second);
  };
  dispatcher().addHandler(&first, 0, false);
  dispatcher().addHandler(&second, 1, false);
  dispatcher().addHandler(&third, 2, false);

  h.down(0, {1, 1});
  h.move(0, {2, 2});
  h.up(0, {2, 2});
  EXPECT_EQ(journal, (Journal{"first.began#0", "third.began#0", "third.moved#0", "third.ended#0"}));
  EXPECT_EQ(dispatcher().handlerCount(), 1u);
}

TEST(TouchDispatch, RemovalDuringMovesAndEndsStopsDeliveryAtOnce) {
  Harness h;
  Journal journal;
  Recorder first("first", &journal), second("second", &journal), third("third", &journal);
  dispatcher().addHandler(&first, 0, false);
  dispatcher().addHandler(&second, 1, false);
  dispatcher().addHandler(&third, 2, false);
  // On the first move the first handler removes the second; on the next it removes itself
  // and the third, so the end reaches nobody.
  int moves = 0;
  first.onMoved = [&](Touch*) {
    if (++moves == 1)
      dispatcher().removeHandler(&second);
    else {
      dispatcher().removeHandler(&first);
      dispatcher().removeHandler(&third);
    }
  };
  h.down(0, {1, 1});
  journal.clear();
  h.move(0, {2, 2});
  h.move(0, {3, 3});
  h.up(0, {3, 3});
  // In the first move the second handler is removed before its turn, while the third still gets
  // the event. In the next move the third is removed before its turn, leaving a single entry.
  EXPECT_EQ(journal, (Journal{"first.moved#0", "third.moved#0", "first.moved#0"}));

  // Re-adding a removed handler does not bring back its old claims.
  journal.clear();
  Recorder keeper("keeper", &journal);
  dispatcher().addHandler(&keeper, 0, false);
  h.down(1, {1, 1});
  // The same object is back under the same priority when the touch ends, so a claim matched by
  // handler address alone would wrongly deliver the end here.
  dispatcher().removeHandler(&keeper);
  dispatcher().addHandler(&keeper, 0, false);
  h.up(1, {1, 1});
  EXPECT_EQ(journal, (Journal{"keeper.began#1"}));
}

TEST(TouchDispatch, ACancelDuringAMoveReachesLaterClaimantsInsteadOfTheMove) {
  Harness h;
  Journal journal;
  Recorder first("first", &journal), second("second", &journal);
  // The cancel runs nested inside the first handler's move. Both claimants hear it before control
  // returns to the move, which must then notice that the touch is over and not go on to the
  // second.
  first.onMoved = [](Touch*) { dispatcher().cancelAllTouches(); };
  dispatcher().addHandler(&first, 0, false);
  dispatcher().addHandler(&second, 1, false);
  h.down(0, {1, 1});
  journal.clear();
  h.move(0, {2, 2});
  h.up(0, {2, 2});
  EXPECT_EQ(journal, (Journal{"first.moved#0", "first.cancelled#0", "second.cancelled#0"}));
}

TEST(TouchDispatch, ACancelDuringBeganStopsTheTouchFromReachingLaterHandlers) {
  Harness h;
  Journal journal;
  Recorder first("first", &journal), second("second", &journal), third("third", &journal);
  // After this hook the second handler still returns true. The touch is already over by then, so
  // the answer creates no claim, the third is not asked and the later up reaches nobody.
  second.onBegan = [](Touch*) { dispatcher().cancelAllTouches(); };
  dispatcher().addHandler(&first, 0, false);
  dispatcher().addHandler(&second, 1, false);
  dispatcher().addHandler(&third, 2, false);
  h.down(0, {1, 1});
  h.up(0, {1, 1});
  // The second had not claimed yet when it cancelled, so only the first hears the cancel.
  EXPECT_EQ(journal, (Journal{"first.began#0", "second.began#0", "first.cancelled#0"}));
}

// ---- layers

namespace {

// A touch layer that takes itself out of the scene when a touch begins on it.
class SelfRemovingLayer : public Layer {
 public:
  // The priority and swallow flag are filled in before touches are enabled, because
  // registerWithTouchDispatcher reads them. The returned layer is autoreleased, so a caller that
  // needs it beyond its parent's hold must retain it.
  static SelfRemovingLayer* create(Journal* journal, int priority, bool swallows) {
    auto* layer = createAutoreleased<SelfRemovingLayer>();
    layer->journal_ = journal;
    layer->priority_ = priority;
    layer->swallows_ = swallows;
    layer->setTouchEnabled(true);
    return layer;
  }
  // The layer is passed twice: as the handler to call and as the object to be held during a call.
  // The recorders, whose lifetimes the tests manage, leave the last argument out.
  void registerWithTouchDispatcher() override {
    Engine::instance().touchDispatcher().addHandler(this, priority_, swallows_, this);
  }
  bool touchBegan(Touch* touch) override {
    journal_->push_back("layer.began");
    // Leaving the scene drops the parent's reference and also unregisters the layer, yet
    // `journal_` and isRunning() are used afterwards. Without a reference held by the caller,
    // those reads would touch a freed object.
    removeFromParent();
    // Still alive here: the dispatcher holds the layer through the call.
    journal_->push_back(format("layer.removed running=%d", isRunning()));
    return true;
  }
  void touchMoved(Touch*) override { journal_->push_back("layer.moved"); }
  void touchEnded(Touch*) override { journal_->push_back("layer.ended"); }
  ~SelfRemovingLayer() override { journal_->push_back("layer.deleted"); }

 private:
  Journal* journal_ = nullptr;
  int priority_ = 0;
  bool swallows_ = false;
};

}  // namespace

TEST(TouchLayer, ALayerRemovingItselfDuringTouchBeganIsFreedOnlyAfterTheCall) {
  for (bool swallows : {false, true}) {
    SCOPED_TRACE(swallows ? "swallowing" : "not swallowing");
    // Declared outside the inner block so that it outlives the harness and the scene, since a
    // layer's destructor writes to it.
    Journal journal;
    {
      Harness h;
      Recorder after("after", &journal, true);
      Scene* scene = Scene::create();
      scene->addChild(SelfRemovingLayer::create(&journal, -10, swallows));
      h.run(scene);
      dispatcher().addHandler(&after, 0, false);
      // Counted once the scene is running, with the layer included, so a drop of exactly one means
      // that the layer was freed and nothing else leaked or died.
      std::int64_t live = Object::liveCount();

      h.down(0, {5, 5});
      h.move(0, {6, 6});
      h.up(0, {6, 6});
      // The layer dies as soon as the dispatcher lets go of it, before the next handler.
      Journal expected{"layer.began", "layer.removed running=0", "layer.deleted"};
      // A swallowing claim stands even though the layer unregistered itself while claiming.
      if (!swallows)
        expected.insert(expected.end(), {"after.began#0", "after.moved#0", "after.ended#0"});
      // There is no "layer.moved" or "layer.ended" in either case: the claim can hide the touch
      // from others, but an unregistered layer gets no more events.
      EXPECT_EQ(journal, expected);
      EXPECT_EQ(Object::liveCount(), live - 1);
      EXPECT_EQ(scene->getChildrenCount(), 0u);
      EXPECT_EQ(dispatcher().handlerCount(), 1u);
      dispatcher().removeHandler(&after);
    }
  }
}

TEST(TouchLayer, ATouchLayerTakesTouchesOnlyWhileOnTheStage) {
  Journal journal;  // outlives the layer, which writes to it when deleted
  Harness h;
  Scene* scene = Scene::create();
  Layer* layer = SelfRemovingLayer::create(&journal, 0, false);
  // Keeps the layer alive after removeChild, so the checks that follow test its registration and
  // not its deletion.
  layer->retain();
  // Enabling touches in create is not enough to register; the layer also has to be on the stage.
  EXPECT_FALSE(dispatcher().hasHandler(layer));
  scene->addChild(layer);
  h.run(scene);
  EXPECT_TRUE(dispatcher().hasHandler(layer));
  // While the layer is on the stage, switching touches off and on takes effect at once, without
  // leaving or re-entering the scene.
  layer->setTouchEnabled(false);
  EXPECT_FALSE(dispatcher().hasHandler(layer));
  layer->setTouchEnabled(true);
  EXPECT_TRUE(dispatcher().hasHandler(layer));
  scene->removeChild(layer);
  EXPECT_FALSE(dispatcher().hasHandler(layer));
  h.down(0, {1, 1});
  // Empty means two things here: the layer was not offered the touch, and it has not been deleted,
  // as its destructor would have left an entry.
  EXPECT_TRUE(journal.empty());
  layer->release();
}
