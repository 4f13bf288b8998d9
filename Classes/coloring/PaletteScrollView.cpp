/*
 * Scrolls a container inside a fixed view rectangle by moving the container's position.
 * touchBegan, touchMoved and touchEnded sort each gesture: one finger is handled by dragMoved, two
 * by pinchMoved, and a lift either starts a fling or reports a click. Drags, pinches and flings
 * all pass their new offset through setContentOffset, which tells the delegate. A fling reuses the
 * last drag step as its speed, and when it stops, springBack starts an animated move back into
 * range. dragging_ and moved_ are the state these paths share.
 */
#include "coloring/PaletteScrollView.h"

#include <algorithm>
#include <cmath>

#include "action/Actions.h"
#include "input/TouchDispatcher.h"
#include "render/DrawList.h"
#include "runner/Engine.h"

using kiln::Node;
using kiln::Rect;
using kiln::Retained;
using kiln::Size;
using kiln::Touch;
using kiln::Vec2;

namespace {

constexpr int kAnimatedScrollTag = 0x5c011;
constexpr const char* kFlingTimer = "fling";
constexpr const char* kAnimatedScrollTimer = "animatedScroll";

// Holds v within [low, high]; when the content is smaller than the view (low above high)
// the content keeps to low, its far edge.
float hold(float v, float low, float high) {
  // Taking min before max is what lets low win. Content 300 wide in a view 400 wide gives low 100
  // and high 0, and the result is 100 for every v.
  return std::max(low, std::min(high, v));
}

}  // namespace

// ---- creation

PaletteScrollView* PaletteScrollView::create(Size viewSize, Node* container) {
  return kiln::createAutoreleased<PaletteScrollView>(viewSize, container);
}

bool PaletteScrollView::init(Size viewSize, Node* container) {
  // Layer::init would size the view to the screen; the view's size is the container's.
  if (!container) {
    container = Node::create();
    container->setAnchorPoint({0, 0});
  }
  container_ = container;
  container_->setPosition(0, 0);
  Node::addChild(container_);
  viewSize_ = viewSize;
  Node::setContentSize(container_->getContentSize());
  updateInsets();
  setTouchEnabled(true);
  return true;
}

PaletteScrollView::~PaletteScrollView() {
  // The animated move's last step calls back into this view; a container that outlives the
  // view must not run it.
  if (kiln::Engine::exists()) container_->stopActionByTag(kAnimatedScrollTag);
}

void PaletteScrollView::addChild(Node* child) {
  container_->addChild(child);
}
void PaletteScrollView::addChild(Node* child, int zOrder) {
  container_->addChild(child, zOrder);
}
void PaletteScrollView::addChild(Node* child, int zOrder, int tag) {
  container_->addChild(child, zOrder, tag);
}

void PaletteScrollView::setViewSize(Size size) {
  viewSize_ = size;
  updateInsets();
}

void PaletteScrollView::setContentSize(Size size) {
  // Layer::init is not run, but a subclass's might call this before the container exists.
  if (container_) container_->setContentSize(size);
  Node::setContentSize(size);
  if (container_) updateInsets();
}

void PaletteScrollView::setTouchPriority(int priority) {
  if (priority == touchPriority_) return;
  touchPriority_ = priority;
  // The dispatcher holds the priority given at registration, so a registered view has to register
  // again; one off stage just keeps the number for later.
  if (isRunning() && isTouchEnabled()) {
    unregisterFromTouchDispatcher();
    registerWithTouchDispatcher();
  }
}

void PaletteScrollView::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, touchPriority_, false, this);
}

// ---- offsets

Vec2 PaletteScrollView::getContentOffset() const {
  return container_->getPosition();
}

Vec2 PaletteScrollView::minContentOffset() const {
  Size content = container_->getContentSize();
  // Content 1000 wide at scale 1 in a view 400 wide gives -600, where the content's right edge
  // meets the view's.
  return {viewSize_.width - content.width * container_->getScaleX(),
          viewSize_.height - content.height * container_->getScaleY()};
}

void PaletteScrollView::updateInsets() {
  // For a view 400 wide with a minimum offset of -600 the margin is 80, so x may range from -680
  // to 80.
  Vec2 margin{viewSize_.width * kInsetShare, viewSize_.height * kInsetShare};
  maxInset_ = maxContentOffset() + margin;
  minInset_ = minContentOffset() - margin;
}

void PaletteScrollView::setContentOffset(Vec2 offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kSpringBackSeconds);
    return;
  }
  if (!bounceable_) {
    Vec2 low = minContentOffset(), high = maxContentOffset();
    offset = {hold(offset.x, low.x, high.x), hold(offset.y, low.y, high.y)};
  }
  container_->setPosition(offset);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void PaletteScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
  // Two moves at once would both set the position. Stopping the old one also drops its final
  // call-back, so the delegate hears no end report for a replaced move.
  container_->stopActionByTag(kAnimatedScrollTag);
  kiln::Action* move =
      kiln::Sequence::create({kiln::MoveTo::create(seconds, offset),
                              kiln::CallFunc::create([this] { finishAnimatedScroll(); })});
  move->setTag(kAnimatedScrollTag);
  container_->runAction(move);
  // Timers run after actions in a frame, so each report sees the frame's new position.
  schedule(kAnimatedScrollTimer, [this](float) { reportAnimatedScroll(); });
}

void PaletteScrollView::reportAnimatedScroll() {
  if (dragging_) {
    stopAnimatedScroll();
    return;
  }
  Retained<PaletteScrollView> keepAlive(this);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void PaletteScrollView::finishAnimatedScroll() {
  Retained<PaletteScrollView> keepAlive(this);
  // The timer stops before the delegate is told, so an animated move started from inside that call
  // keeps its own timer.
  stopAnimatedScroll();
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void PaletteScrollView::stopAnimatedScroll() {
  unschedule(kAnimatedScrollTimer);
}

Rect PaletteScrollView::viewRectOnScreen() const {
  return nodeToWorldTransform().applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

// ---- touch

PaletteScrollView::OwnedTouch* PaletteScrollView::findTouch(int id) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [id](const OwnedTouch& t) { return t.id == id; });
  return it == touches_.end() ? nullptr : &*it;
}

void PaletteScrollView::forgetTouch(int id) {
  std::erase_if(touches_, [id](const OwnedTouch& t) { return t.id == id; });
  if (touches_.empty()) {
    dragging_ = false;
    moved_ = false;
  }
}

bool PaletteScrollView::touchBegan(Touch* touch) {
  if (!isVisible()) return false;
  if (touches_.size() >= 2 || moved_) return false;
  if (!viewRectOnScreen().containsPoint(touch->location)) return false;

  touches_.push_back({touch->id, touch->location});
  if (touches_.size() == 1) {
    touchPoint_ = convertToNodeSpace(touch->location);
    moved_ = false;
    dragging_ = true;
    scrollDistance_ = {0, 0};
    touchLength_ = 0;
    // A new drag ends a running fling without its stop report, and the reports of a
    // running animated move (the move itself goes on).
    unschedule(kFlingTimer);
    stopAnimatedScroll();
  } else {
    Vec2 a = touches_[0].location, b = touches_[1].location;
    touchPoint_ = (convertToNodeSpace(a) + convertToNodeSpace(b)) / 2;
    touchLength_ = container_->convertToNodeSpace(a).distance(container_->convertToNodeSpace(b));
    dragging_ = false;
  }
  return true;
}

void PaletteScrollView::touchMoved(Touch* touch) {
  OwnedTouch* owned = findTouch(touch->id);
  if (!owned) return;
  owned->location = touch->location;
  if (touches_.size() == 1 && dragging_) {
    dragMoved(*touch);
  } else if (touches_.size() == 2 && !dragging_) {
    pinchMoved();
  }
}

float PaletteScrollView::toInches(float units) const {
  const kiln::Engine& engine = kiln::Engine::instance();
  // With both scales 2 and 320 dots per inch, 10 units are 20 / 320 = 0.0625 inch, past the
  // threshold of 0.04375.
  return units * (engine.scaleX() + engine.scaleY()) / 2 / engine.displayDpi();
}

Vec2 PaletteScrollView::alongDirection(Vec2 move) const {
  switch (direction_) {
    case Direction::Horizontal:
      return {move.x, 0};
    case Direction::Vertical:
      return {0, move.y};
    case Direction::Both:
      break;
  }
  return move;
}

void PaletteScrollView::dragMoved(const Touch& touch) {
  Vec2 newPoint = convertToNodeSpace(touch.location);
  Vec2 move = newPoint - touchPoint_;
  // A move as long across as along (a jitter under one unit included) is no evidence of a
  // scroll in either direction: it neither scrolls nor starts a scroll.
  bool evenMove = std::trunc(std::fabs(move.x)) == std::trunc(std::fabs(move.y));
  // (3.7, -3.2) truncates to 3 and 3 and counts as even; (4.1, 3.9) gives 4 and 3 and does not. An
  // even move leaves touchPoint_ alone, so its length is counted in the next move.
  if (!evenMove) {
    float distance = direction_ == Direction::Horizontal ? move.x
                     : direction_ == Direction::Vertical ? move.y
                                                         : move.length();
    // touchPoint_ is not advanced here either, so slow movement adds up until it crosses the
    // threshold. Returning also skips the delegate call at the end, which is reached only by even
    // moves.
    if (!moved_ && std::fabs(toInches(distance)) < kScrollThresholdInches) return;
    if (!moved_) {
      // The scroll starts here; measuring from this point keeps the threshold's length
      // from jerking the content.
      moved_ = true;
      move = {0, 0};
    }
    touchPoint_ = newPoint;
    // Outside the view the content stands still, and scrollDistance_ keeps the last step made
    // inside it as the fling speed. touchPoint_ has already moved on, so coming back in causes no
    // jump.
    if (viewRectOnScreen().containsPoint(convertToWorldSpace(newPoint))) {
      scrollDistance_ = alongDirection(move);
      setContentOffset(container_->getPosition() + scrollDistance_, false);
    }
  }
  if (!moved_ && delegate_) {
    delegate_->dragScrollViewSprite(container_->convertToNodeSpace(touch.location));
  }
}

void PaletteScrollView::pinchMoved() {
  if (touchLength_ <= 0) return;
  Vec2 a = container_->convertToNodeSpace(touches_[0].location);
  Vec2 b = container_->convertToNodeSpace(touches_[1].location);
  // Multiplying by the current scale undoes the container's own zoom in the measured distance.
  // Fingers 100 apart at scale 1 and now 150 apart measure 125 once the scale is 1.2, and 1.2 *
  // 125 / 100 is still 1.5.
  float scale = container_->getScaleX() * a.distance(b) / touchLength_;
  zoomTo(std::clamp(scale, minScale_, maxScale_));
}

void PaletteScrollView::zoomTo(float scale) {
  if (scale == container_->getScaleX()) return;
  // Keep the content under the pinch centre where it is.
  Vec2 centre = convertToWorldSpace(touchPoint_);
  Vec2 held = container_->convertToNodeSpace(centre);
  container_->setScale(scale);
  updateInsets();
  // Scaling moves the held point away from the centre. With a container at (0, 0), anchored at its
  // lower-left corner, a point at x 100 lands at 200 when the scale goes from 1 to 2; the drift of
  // 100 moves the container to -100, and the point is back at 100.
  Vec2 drift = convertToNodeSpace(container_->convertToWorldSpace(held)) - touchPoint_;
  Retained<PaletteScrollView> keepAlive(this);
  if (delegate_) delegate_->scrollViewDidZoom(this);
  setContentOffset(container_->getPosition() - drift, false);
}

void PaletteScrollView::touchEnded(Touch* touch) {
  if (!findTouch(touch->id)) return;
  // forgetTouch has to come last: it clears moved_, which decides between fling and click. It also
  // clears dragging_ before the fling timer fires, or flingStep would end the fling at once.
  if (touches_.size() == 1 && moved_) startFling();
  if (!moved_ && isTouchEnabled() && delegate_) {
    delegate_->scrollViewClick(this, container_->convertToNodeSpace(touch->location));
  }
  forgetTouch(touch->id);
}

void PaletteScrollView::touchCancelled(Touch* touch) {
  forgetTouch(touch->id);
}

void PaletteScrollView::onExit() {
  // Leaving the stage drops the view's claims on its touches without ending them.
  touches_.clear();
  dragging_ = false;
  moved_ = false;
  Layer::onExit();
}

// ---- fling

void PaletteScrollView::startFling() {
  schedule(kFlingTimer, [this](float) { flingStep(); });
}

void PaletteScrollView::flingStep() {
  if (dragging_) {
    unschedule(kFlingTimer);
    return;
  }
  Retained<PaletteScrollView> keepAlive(this);
  container_->setPosition(container_->getPosition() + scrollDistance_);
  Vec2 high = bounceable_ ? maxInset_ : maxContentOffset();
  Vec2 low = bounceable_ ? minInset_ : minContentOffset();
  // A starting speed of 20 falls to 1 or below after 59 steps, having carried the content about
  // 380 units.
  scrollDistance_ = scrollDistance_ * kFlingDecay;
  setContentOffset(container_->getPosition(), false);

  // The delegate may have moved the content again: judge where it is now.
  Vec2 at = container_->getPosition();
  bool atRest = std::fabs(scrollDistance_.x) <= kFlingRestSpeed &&
                std::fabs(scrollDistance_.y) <= kFlingRestSpeed;
  bool atBound = at.x >= high.x || at.x <= low.x || at.y >= high.y || at.y <= low.y;
  if (!atRest && !atBound) return;

  unschedule(kFlingTimer);
  if (delegate_) delegate_->scrollViewStopped(this);
  springBack();
}

void PaletteScrollView::springBack() {
  Vec2 at = container_->getPosition();
  Vec2 low = minContentOffset(), high = maxContentOffset();
  Vec2 held = at;
  // The axis that does not scroll is left as it stands. With a range of -600 to 0, an x of 60 goes
  // back to 0 and an x of -200 starts no move.
  if (direction_ != Direction::Vertical) held.x = hold(at.x, low.x, high.x);
  if (direction_ != Direction::Horizontal) held.y = hold(at.y, low.y, high.y);
  if (held != at) setContentOffset(held, true);
}

// ---- drawing

void PaletteScrollView::visit(kiln::DrawList& list, const kiln::Transform& parentToWorld) {
  if (!isVisible()) return;
  if (!clipsContent_) {
    Layer::visit(list, parentToWorld);
    return;
  }
  kiln::Transform world = parentToWorld * nodeToParentTransform();
  list.pushClip(world.applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
  Layer::visit(list, parentToWorld);
  // Without the matching pop, whatever is drawn next would be cut to this view too.
  list.popClip();
}
