#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "coloring/PaletteScrollView.h"
#include "input/TouchDispatcher.h"
#include "render/DrawList.h"
#include "render/RenderTarget.h"
#include "runner/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

using Direction = PaletteScrollView::Direction;

enum class Call { Scroll, Zoom, Click, DragSprite, Stopped };

struct Event {
  Call call;
  Vec2 point;   // Click, DragSprite
  Vec2 offset;  // the view's content offset at the time of the call
  std::uint64_t frame;
};

// Writes down every delegate call. `holdLikePalette` keeps the offset x within [-589, 0] on
// each scroll report, as the coloring scenes' base layer does with its palette.
class Recorder : public PaletteScrollViewDelegate {
 public:
  std::vector<Event> events;
  bool holdLikePalette = false;
  std::function<void(PaletteScrollView*)> onClick, onStopped;

  void scrollViewDidScroll(PaletteScrollView* view) override {
    record(Call::Scroll, view, {});
    if (!holdLikePalette) return;
    Vec2 offset = view->getContentOffset();
    if (offset.x > 0) view->setContentOffset({0, 0}, false);
    if (view->getContentOffset().x < -589) view->setContentOffset({-589, 0}, false);
  }
  void scrollViewDidZoom(PaletteScrollView* view) override { record(Call::Zoom, view, {}); }
  void scrollViewClick(PaletteScrollView* view, Vec2 point) override {
    record(Call::Click, view, point);
    if (onClick) onClick(view);
  }
  void dragScrollViewSprite(Vec2 point) override {
    events.push_back({Call::DragSprite, point, {}, Engine::instance().frameCount()});
  }
  void scrollViewStopped(PaletteScrollView* view) override {
    record(Call::Stopped, view, {});
    if (onStopped) onStopped(view);
  }

  int count(Call call) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [call](const Event& e) { return e.call == call; }));
  }
  std::vector<Event> only(Call call) const {
    std::vector<Event> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [call](const Event& e) { return e.call == call; });
    return out;
  }
  void clear() { events.clear(); }

 private:
  void record(Call call, PaletteScrollView* view, Vec2 point) {
    events.push_back({call, point, view->getContentOffset(), Engine::instance().frameCount()});
  }
};

// A running scene with one view. By default the view is the coloring scenes' palette: the
// window's width by 270 at the origin, horizontal, content 1613 x 270.
class PaletteScrollViewTest : public ::testing::Test {
 protected:
  Harness h;
  Recorder recorder;
  Scene* scene = nullptr;
  PaletteScrollView* view = nullptr;

  void build(Size viewSize = {1280, 270}, Size content = {1613, 270},
             Direction direction = Direction::Horizontal, Vec2 position = {0, 0},
             Node* parent = nullptr) {
    scene = Scene::create();
    view = PaletteScrollView::create(viewSize);
    view->setDirection(direction);
    view->setContentSize(content);
    view->setPosition(position);
    view->setDelegate(&recorder);
    (parent ? parent : scene)->addChild(view);
    if (parent) scene->addChild(parent);
    h.run(scene);
  }

  float offsetX() const { return view->getContentOffset().x; }

  // Starts a scroll: a press and a move of 10 units left (which moves nothing).
  void startLeftwardDrag(Vec2 from = {1000, 100}) {
    h.down(0, from);
    h.move(0, from - Vec2(10, 0));
    ASSERT_TRUE(view->isScrolling());
  }
};

// ---- geometry

struct GeometryCase {
  Size view, content;
  Vec2 minOffset, minInset, maxInset;
};

TEST_F(PaletteScrollViewTest, OffsetsAndInsetsFollowViewAndContentSize) {
  const GeometryCase cases[] = {
      // The palette: 333 of its 1613 units are hidden; a fifth of 1280 is 256.
      {{1280, 270}, {1613, 270}, {-333, 0}, {-589, -54}, {256, 54}},
      {{400, 300}, {1000, 900}, {-600, -600}, {-680, -660}, {80, 60}},
  };
  build();
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view.width << "x" << c.view.height);
    view->setViewSize(c.view);
    view->setContentSize(c.content);
    EXPECT_EQ(view->getContainer()->getContentSize(), c.content);
    EXPECT_EQ(view->getContentSize(), c.content);
    EXPECT_EQ(view->maxContentOffset(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(view->minContentOffset().x, c.minOffset.x);
    EXPECT_FLOAT_EQ(view->minContentOffset().y, c.minOffset.y);
    EXPECT_FLOAT_EQ(view->minInset().x, c.minInset.x);
    EXPECT_FLOAT_EQ(view->minInset().y, c.minInset.y);
    EXPECT_FLOAT_EQ(view->maxInset().x, c.maxInset.x);
    EXPECT_FLOAT_EQ(view->maxInset().y, c.maxInset.y);
  }
}

TEST_F(PaletteScrollViewTest, ContainerIsTheOnlyChildAndTakesTheViewsChildren) {
  build();
  Node* pot = Node::create();
  view->addChild(pot, 1005, 411);
  ASSERT_EQ(view->getChildrenCount(), 1u);
  EXPECT_EQ(view->getChildren()[0], view->getContainer());
  EXPECT_EQ(pot->getParent(), view->getContainer());
  EXPECT_EQ(pot->getZOrder(), 1005);
  EXPECT_EQ(view->getContainer()->getChildByTag(411), pot);
  EXPECT_EQ(view->getContainer()->getAnchorPoint(), Vec2(0, 0));
  EXPECT_STREQ(view->className(), "PaletteScrollView");
}

TEST_F(PaletteScrollViewTest, DirectOffsetsAreHeldWithinTheOffsetsOnlyWhenNotBounceable) {
  build();
  recorder.clear();
  view->setContentOffset({-1000, 40});
  EXPECT_EQ(view->getContentOffset(), Vec2(-1000, 40));
  view->setBounceable(false);
  view->setContentOffset({-1000, 40});
  EXPECT_EQ(view->getContentOffset(), Vec2(-333, 0));
  view->setContentOffset({50, -40});
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  // Each set is reported at once, with the offset already in place.
  ASSERT_EQ(recorder.count(Call::Scroll), 3);
  EXPECT_EQ(recorder.events[1].offset, Vec2(-333, 0));
}

// ---- which touches the view takes

TEST_F(PaletteScrollViewTest, TakesOnlyTouchesInsideTheViewRectangleOnScreen) {
  // The view sits at (40, 30) inside a node at (60, 20): on screen x 100..500, y 50..250.
  Node* holder = Node::create();
  holder->setPosition(60, 20);
  build({400, 200}, {1000, 200}, Direction::Horizontal, {40, 30}, holder);
  EXPECT_EQ(view->viewRectOnScreen(), Rect(100, 50, 400, 200));

  struct Case {
    Vec2 at;
    bool taken;
  };
  const Case cases[] = {
      {{300, 150}, true},  {{100, 50}, true},  {{500, 250}, true},  {{99, 150}, false},
      {{501, 150}, false}, {{300, 49}, false}, {{300, 251}, false}, {{40, 30}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    recorder.clear();
    h.tap(c.at);
    EXPECT_EQ(recorder.count(Call::Click), c.taken ? 1 : 0);
  }

  view->setVisible(false);
  recorder.clear();
  h.tap({300, 150});
  EXPECT_EQ(recorder.count(Call::Click), 0) << "an invisible view takes no touch";
}

TEST_F(PaletteScrollViewTest, AtMostTwoFingersAndNoneOnceTheGestureScrolls) {
  build();
  h.down(0, {300, 100});
  h.down(1, {500, 100});
  h.down(2, {700, 100});  // a third finger is not taken
  h.up(2, {700, 100});
  EXPECT_EQ(recorder.count(Call::Click), 0);
  h.up(1, {500, 100});
  h.up(0, {300, 100});
  EXPECT_EQ(recorder.count(Call::Click), 2);

  recorder.clear();
  startLeftwardDrag();
  h.down(1, {500, 100});  // refused: the gesture already scrolls
  h.up(1, {500, 100});
  EXPECT_EQ(recorder.count(Call::Click), 0);
  h.move(0, {950, 100});
  EXPECT_FLOAT_EQ(offsetX(), -40) << "the first finger still drags";
}

// ---- taps and the start of a scroll

TEST_F(PaletteScrollViewTest, TapThatWobblesBelowTheThresholdIsAClickAtTheLiftOffPoint) {
  build();
  view->setContentOffset({-100, 0});
  recorder.clear();
  h.down(0, {300, 100});
  h.move(0, {303, 101});    // 3 across: below 7
  h.move(0, {306.5f, 98});  // 6.5 across
  h.move(0, {294, 104});    // 6 the other way
  h.up(0, {305.5f, 97});
  ASSERT_EQ(recorder.events.size(), 1u) << "dropped moves tell the delegate nothing";
  EXPECT_EQ(recorder.events[0].call, Call::Click);
  EXPECT_EQ(recorder.events[0].point, Vec2(405.5f, 97)) << "container coordinates";
  EXPECT_FLOAT_EQ(offsetX(), -100);
}

TEST_F(PaletteScrollViewTest, EvenMovesReportTheFingerButNeverStartAScroll) {
  // Moves from the press at (600, 100) whose truncated |x| and |y| are equal.
  const Vec2 moves[] = {{0.4f, 0.7f}, {-0.9f, 0}, {8.2f, -8.9f}, {-12.5f, 12.1f}, {30, 30.99f}};
  build();
  view->setContentOffset({-50, 0});
  for (Vec2 move : moves) {
    SCOPED_TRACE(testing::Message() << move.x << "," << move.y);
    recorder.clear();
    h.down(0, {600, 100});
    h.move(0, Vec2(600, 100) + move);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].call, Call::DragSprite);
    EXPECT_EQ(recorder.events[0].point, Vec2(650, 100) + move);
    EXPECT_FALSE(view->isScrolling());
    // Had that move started the scroll, this one would move the content by 20.
    h.move(0, {620, 100});
    EXPECT_TRUE(view->isScrolling());
    EXPECT_FLOAT_EQ(offsetX(), -50);
    h.up(0, {620, 100});
    h.frames(30);
  }
}

TEST_F(PaletteScrollViewTest, EvenMovesDuringAScrollMoveNothingAndReportNothing) {
  build();
  startLeftwardDrag();
  h.move(0, {970, 100});
  ASSERT_FLOAT_EQ(offsetX(), -20);
  recorder.clear();
  h.move(0, {965, 105});  // 5 and 5 from the last point
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_FLOAT_EQ(offsetX(), -20);
  // The last point stays where the last scroll step left it.
  h.move(0, {960, 100});
  EXPECT_FLOAT_EQ(offsetX(), -30);
}

TEST_F(PaletteScrollViewTest, FirstMoveOverTheThresholdStartsTheScrollAndMovesNothing) {
  build();
  h.down(0, {600, 100});
  recorder.clear();
  h.move(0, {593, 100});  // exactly 7 units
  EXPECT_TRUE(view->isScrolling());
  EXPECT_FLOAT_EQ(offsetX(), 0);
  EXPECT_EQ(recorder.count(Call::DragSprite), 0);
  h.move(0, {583, 104});
  EXPECT_EQ(view->getContentOffset(), Vec2(-10, 0)) << "only the horizontal part counts";
  h.move(0, {590, 90});
  EXPECT_EQ(view->getContentOffset(), Vec2(-3, 0));
}

TEST_F(PaletteScrollViewTest, ThresholdIsSevenHundredSixtiethsOfAnInchOfTheDisplay) {
  struct Case {
    float dpi;
    Size frame;  // window pixels for the 1280 x 768 design
    float below, at;
  };
  const Case cases[] = {
      {160, {1280, 768}, 6.99f, 7},
      {320, {1280, 768}, 13.9f, 14},
      {160, {2560, 1536}, 3.4f, 3.5f},  // two pixels a unit
      {240, {640, 384}, 20.9f, 21},     // half a pixel a unit
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.frame.width << " wide");
    Engine::instance().setDisplayDpi(c.dpi);
    Engine::instance().setFrameSize(c.frame);
    h.down(0, {600, 100});
    h.move(0, {600 - c.below, 100});
    EXPECT_FALSE(view->isScrolling());
    h.move(0, {600 - c.at, 100});
    EXPECT_TRUE(view->isScrolling());
    h.cancel(0, {600 - c.at, 100});
  }
}

TEST_F(PaletteScrollViewTest, ScrollFollowsTheDirection) {
  struct Case {
    Direction direction;
    Vec2 start, next;  // from a press at (600, 100)
    Vec2 offset;       // after the next move
  };
  const Case cases[] = {
      {Direction::Horizontal, {620, 103}, {630, 110}, {10, 0}},
      {Direction::Vertical, {603, 120}, {610, 130}, {0, 10}},
      {Direction::Both, {612, 105}, {622, 110}, {10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    build({1280, 270}, {1613, 600}, c.direction);
    h.down(0, {600, 100});
    h.move(0, c.start);
    ASSERT_TRUE(view->isScrolling());
    h.move(0, c.next);
    EXPECT_EQ(view->getContentOffset(), c.offset);
    h.cancel(0, c.next);
  }
  // Across a horizontal view, a long vertical move is no scroll at all.
  build();
  h.down(0, {600, 100});
  h.move(0, {600, 200});
  EXPECT_FALSE(view->isScrolling());
}

TEST_F(PaletteScrollViewTest, MovesOutsideTheViewRectangleDoNotScroll) {
  build();
  startLeftwardDrag();
  h.move(0, {950, 300});  // above the 270-high strip
  EXPECT_FLOAT_EQ(offsetX(), 0);
  h.move(0, {940, 200});  // measured from where the finger left the strip
  EXPECT_FLOAT_EQ(offsetX(), -10);
}

TEST_F(PaletteScrollViewTest, CancelledTouchIsNeitherClickNorFling) {
  build();
  h.down(0, {600, 100});
  h.cancel(0, {600, 100});
  startLeftwardDrag();
  h.move(0, {950, 100});
  h.cancel(0, {950, 100});
  h.frames(30);
  EXPECT_EQ(recorder.count(Call::Click), 0);
  EXPECT_EQ(recorder.count(Call::Stopped), 0);
  EXPECT_FLOAT_EQ(offsetX(), -40);
  h.tap({600, 100});
  EXPECT_EQ(recorder.count(Call::Click), 1) << "the view is ready for the next touch";
}

TEST_F(PaletteScrollViewTest, TwoFingersNeitherZoomNorScroll) {
  build();
  view->setContentOffset({-100, 0});
  recorder.clear();
  h.down(0, {300, 100});
  h.down(1, {500, 100});
  EXPECT_FALSE(view->isDragging());
  h.move(1, {800, 150});
  h.move(0, {100, 50});
  h.move(0, {400, 120});
  EXPECT_EQ(recorder.count(Call::Zoom), 0);
  EXPECT_EQ(recorder.count(Call::Scroll), 0);
  EXPECT_FLOAT_EQ(view->getContainer()->getScale(), 1);
  EXPECT_FLOAT_EQ(offsetX(), -100);
  // The remaining finger does not drag either.
  h.up(1, {800, 150});
  h.move(0, {200, 120});
  EXPECT_FLOAT_EQ(offsetX(), -100);
  h.up(0, {200, 120});
}

// ---- release: fling, stop, spring-back

TEST_F(PaletteScrollViewTest, FlingSpeedDecaysByFivePercentAFrame) {
  build();
  startLeftwardDrag();
  for (float x : {970.0f, 950.0f, 930.0f}) h.move(0, {x, 100});  // last step -20
  ASSERT_FLOAT_EQ(offsetX(), -60);
  recorder.clear();
  Engine::instance().touchDispatcher().touchEnded(0, {930, 100});
  std::vector<float> offsets{offsetX()};
  while (recorder.count(Call::Stopped) == 0 && offsets.size() < 200) {
    h.frames(1);
    offsets.push_back(offsetX());
  }
  // The speed is at most 1 after k frames once 20 * 0.95^k <= 1: k = 59.
  ASSERT_EQ(offsets.size(), 60u);
  EXPECT_FLOAT_EQ(offsets[1] - offsets[0], -20);
  for (std::size_t i = 2; i < offsets.size(); ++i) {
    EXPECT_NEAR((offsets[i] - offsets[i - 1]) / (offsets[i - 1] - offsets[i - 2]), 0.95, 1e-3)
        << "frame " << i;
  }
  // One report a frame, then the stop on the frame of the last step.
  EXPECT_EQ(recorder.count(Call::Scroll), 59);
  EXPECT_EQ(recorder.events.back().call, Call::Stopped);
}

TEST_F(PaletteScrollViewTest, ReleasingAtRestStopsOnTheNextFrame) {
  // The drag's last step before the lift: none (only the move that started the scroll),
  // or one unit, which the first fling frame slows to at most 1.
  for (bool oneMoreStep : {false, true}) {
    SCOPED_TRACE(oneMoreStep);
    build();
    startLeftwardDrag();
    Vec2 lift{990, 100};
    if (oneMoreStep) h.move(0, lift = {989, 100});
    float before = offsetX();
    recorder.clear();
    h.up(0, lift);
    EXPECT_EQ(recorder.count(Call::Stopped), 1);
    EXPECT_FLOAT_EQ(offsetX(), before - (oneMoreStep ? 1 : 0));
    h.frames(30);
    EXPECT_EQ(recorder.count(Call::Stopped), 1);
    EXPECT_EQ(recorder.count(Call::Scroll), 1) << "one fling frame, nothing to spring back";
    EXPECT_EQ(recorder.count(Call::Click), 0);
  }
}

TEST_F(PaletteScrollViewTest, ReleasedBeyondTheEndSpringsBackInFifteenHundredths) {
  build();
  startLeftwardDrag();
  for (int i = 1; i <= 10; ++i) h.move(0, {990.0f - 45 * i, 100});
  h.move(0, {539, 100});  // at -451, coming to rest
  ASSERT_FLOAT_EQ(offsetX(), -451);
  recorder.clear();
  h.up(0, {539, 100});
  ASSERT_EQ(recorder.count(Call::Stopped), 1);
  ASSERT_FLOAT_EQ(offsetX(), -452);

  // 0.15 s is 9 frames of a linear move from -452 to -333.
  std::vector<float> path;
  for (int i = 0; i < 9; ++i) {
    h.frames(1);
    path.push_back(offsetX());
  }
  EXPECT_NEAR(path[0], -452 + 119.0f / 9, 1e-3);
  EXPECT_NEAR(path[7], -452 + 119.0f * 8 / 9, 1e-3);
  EXPECT_FLOAT_EQ(path[8], -333);
  h.frames(10);
  EXPECT_FLOAT_EQ(offsetX(), -333);
  EXPECT_EQ(recorder.count(Call::Stopped), 1);
  // The move's frames are reported, the last one at the end point.
  EXPECT_EQ(recorder.count(Call::Scroll), 1 + 9);
  EXPECT_FLOAT_EQ(recorder.only(Call::Scroll).back().offset.x, -333);
}

TEST_F(PaletteScrollViewTest, FastFlingStopsAtTheInsetThenSpringsBack) {
  // With the palette's owner holding the offset at -589, the fling ends exactly on the
  // inset; without it, on the first frame past it.
  for (bool held : {true, false}) {
    SCOPED_TRACE(held);
    build();
    recorder.holdLikePalette = held;
    startLeftwardDrag();
    for (int i = 1; i <= 10; ++i) h.move(0, {990.0f - 45 * i, 100});  // -450, step -45
    recorder.clear();
    h.up(0, {540, 100});
    h.frames(10);
    ASSERT_EQ(recorder.count(Call::Stopped), 1);
    float stoppedAt = recorder.only(Call::Stopped)[0].offset.x;
    if (held) {
      EXPECT_FLOAT_EQ(stoppedAt, -589);
    } else {
      EXPECT_LT(stoppedAt, -589);
      EXPECT_GT(stoppedAt, -589 - 45);
    }
    h.frames(10);
    EXPECT_FLOAT_EQ(offsetX(), -333);
    EXPECT_EQ(recorder.count(Call::Stopped), 1);
  }
}

TEST_F(PaletteScrollViewTest, NewTouchDuringAFlingEndsItWithoutAStop) {
  // The new touch either lasts frames, or comes and goes between two frames.
  for (bool quickTap : {false, true}) {
    SCOPED_TRACE(quickTap);
    build();
    startLeftwardDrag();
    h.move(0, {960, 100});
    h.up(0, {960, 100});  // speed 30: a long fling
    h.frames(3);
    recorder.clear();
    float held = offsetX();
    if (quickTap) {
      Engine::instance().touchDispatcher().touchBegan(0, {600, 100});
      Engine::instance().touchDispatcher().touchEnded(0, {600, 100});
      h.frames(30);
    } else {
      h.down(0, {600, 100});
      h.frames(30);
      EXPECT_TRUE(recorder.events.empty());
      h.up(0, {600, 100});
    }
    EXPECT_FLOAT_EQ(offsetX(), held);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].call, Call::Click);
  }
}

// ---- animated offsets

TEST_F(PaletteScrollViewTest, AnimatedOffsetIsReportedEveryFrameAndAtTheEnd) {
  build();
  view->setContentOffset({-589, 0});
  recorder.clear();
  std::uint64_t start = Engine::instance().frameCount();
  view->setContentOffsetInDuration({0, 0}, 0.5f);  // 30 frames
  h.frames(40);
  std::vector<Event> reports = recorder.only(Call::Scroll);
  ASSERT_EQ(reports.size(), 30u);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].frame, start + 1 + i);
    EXPECT_NEAR(reports[i].offset.x, -589 + 589 * (i + 1) / 30.0f, 1e-2) << "frame " << i + 1;
  }
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  EXPECT_EQ(recorder.events.size(), reports.size());
}

TEST_F(PaletteScrollViewTest, NewDragSilencesAnAnimatedOffsetUntilItsEnd) {
  build();
  view->setContentOffset({-589, 0});
  recorder.clear();
  view->setContentOffsetInDuration({0, 0}, 0.5f);
  h.frames(10);
  ASSERT_EQ(recorder.count(Call::Scroll), 10);
  h.down(0, {600, 100});  // frame 11
  h.frames(29);
  std::vector<Event> reports = recorder.only(Call::Scroll);
  ASSERT_EQ(reports.size(), 11u) << "the ten frames before the press, then the end";
  EXPECT_EQ(reports.back().offset, Vec2(0, 0));
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(PaletteScrollViewTest, AnimatedSetTakesFifteenHundredths) {
  build();
  view->setContentOffset({-300, 0}, true);
  h.frames(8);
  EXPECT_GT(offsetX(), -300);
  h.frames(1);
  EXPECT_FLOAT_EQ(offsetX(), -300);
}

// ---- drawing

TEST_F(PaletteScrollViewTest, ContentOutsideTheViewRectangleIsNotDrawn) {
  build({600, 200}, {1000, 400}, Direction::Both, {100, 100});
  view->addChild(ColorLayer::create({200, 0, 0, 255}, 1000, 400));
  view->setContentOffset({-50, -20});

  auto drawn = [&](int x, int y) {
    DrawList list;
    scene->visit(list, Transform::identity());
    return shadePixel(list, x, y).a != 0;
  };
  DrawList list;
  scene->visit(list, Transform::identity());
  ASSERT_FALSE(list.commands().empty());
  EXPECT_EQ(list.commands().front().kind, DrawCommand::Kind::PushClip);
  EXPECT_EQ(list.commands().front().clip, Rect(100, 100, 600, 200)) << "the view, not the content";
  EXPECT_EQ(list.commands().back().kind, DrawCommand::Kind::PopClip);

  EXPECT_TRUE(drawn(105, 105));
  EXPECT_TRUE(drawn(695, 295));
  EXPECT_FALSE(drawn(705, 150)) << "right of the view";
  EXPECT_FALSE(drawn(300, 305)) << "above the view";
  EXPECT_FALSE(drawn(95, 150)) << "left of the view";

  view->setClipsContent(false);
  EXPECT_TRUE(drawn(705, 150));
  EXPECT_TRUE(drawn(300, 305));
}

// ---- call-backs that take the view away

TEST_F(PaletteScrollViewTest, DelegateMayRemoveTheViewFromInsideItsCalls) {
  auto removeView = [](PaletteScrollView* v) { v->removeFromParentAndCleanup(true); };

  build();
  recorder.onClick = removeView;
  h.tap({600, 100});
  EXPECT_EQ(recorder.count(Call::Click), 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);

  build();
  recorder.onClick = nullptr;
  recorder.onStopped = removeView;
  startLeftwardDrag();
  for (int i = 1; i <= 10; ++i) h.move(0, {990.0f - 45 * i, 100});
  h.up(0, {540, 100});
  h.frames(30);
  EXPECT_EQ(recorder.count(Call::Stopped), 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
