/*
 * Keeps the scene tree and drives it: adding, removing and ordering children, passing stage steps
 * down, composing transforms and walking the tree to draw. Adding or re-ordering a child only
 * marks the list, which is sorted when its order is next needed. Steps that call into children go
 * over retained copies, because those calls may change the list. Actions and timers live in the
 * stage's action manager and scheduler under the node's address, and running_ decides whether new
 * ones start paused.
 */
#include "scene/Node.h"

#include <algorithm>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "base/Log.h"
#include "scene/Stage.h"
#include "scheduler/Scheduler.h"

namespace kiln {

namespace {
// Shared by all nodes and only counts up, so no two insertions or re-orderings tie when z-orders
// are equal.
std::uint64_t nextArrival = 1;

Scheduler& scheduler() {
  return Stage::get().scheduler();
}
ActionManager& actions() {
  return Stage::get().actionManager();
}
}  // namespace

Node* Node::create() {
  return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
  // Children are only released here: a node that is destroyed is off the stage already.
  for (Node* child : children_) {
    // A child that someone else still retains outlives this node and must not keep a pointer to
    // it.
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  // The managers hold this node's address, and the update timer's call-back captures it, so both
  // must forget it now.
  if (Stage* stage = Stage::current()) {
    stage->actionManager().removeAllActionsFromTarget(this);
    stage->scheduler().unscheduleAll(this);
  }
}

// ---- tree

void Node::addChild(Node* child) {
  addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder) {
  addChild(child, zOrder, child ? child->tag_ : kNoTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child) {
    log("kiln: addChild refused: null child");
    return;
  }
  // A loop in the tree would make the walks along parent_ and down the children endless.
  if (child == this || child->isAncestorOf(this)) {
    log("kiln: addChild refused: a node cannot be its own descendant");
    return;
  }
  if (child->parent_) {
    log("kiln: addChild refused: the child already has a parent");
    return;
  }
  child->retain();
  child->tag_ = tag;
  child->parent_ = this;
  insertChild(child, zOrder);
  childAdded(child);
  // The child is linked before it enters, so its enter code can reach its parent. No transition
  // will report to a late child, so the second step follows at once.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(Node* child, int zOrder) {
  child->zOrder_ = zOrder;
  child->arrival_ = nextArrival++;
  children_.push_back(child);
  reorderPending_ = true;
}

Node* Node::getChildByTag(int tag) const {
  // kNoTag is what untagged children carry, so searching for it would match an arbitrary one. With
  // duplicate tags the first in the list's present order is returned.
  if (tag == kNoTag) return nullptr;
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
  // Sorting late changes the list behind a const method. The reference is to the live list, so
  // adding or removing children while looping over it breaks the loop.
  const_cast<Node*>(this)->sortChildren();
  return children_;
}

void Node::removeFromParent() {
  removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) {
    log("kiln: removeChild refused: null child");
    return;
  }
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* child = getChildByTag(tag);
  if (!child) {
    log("kiln: removeChildByTag: no child with tag %d", tag);
    return;
  }
  removeChild(child, cleanup);
}

void Node::removeAllChildren() {
  removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  // Keep the child alive through its exit and clean-up steps.
  child->retain();
  // The child is still linked during its exit and clean-up, so that code can use getParent().
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // onExit may have changed the list; find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  // If a nested removal already took the child out, the list's reference went with it and only the
  // retain made above is left to give back.
  if (it != children_.end()) {
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
  }
  child->release();
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child || child->parent_ != this) {
    log("kiln: reorderChild refused: not a child of this node");
    return;
  }
  child->zOrder_ = zOrder;
  // A new arrival number puts the child last among equals, even when its z-order stays the same:
  // with A and B both at 0, reorderChild(A, 0) draws B, then A.
  child->arrival_ = nextArrival++;
  reorderPending_ = true;
}

void Node::setZOrder(int z) {
  if (parent_)
    parent_->reorderChild(this, z);
  else
    zOrder_ = z;
}

bool Node::isAncestorOf(const Node* node) const {
  for (const Node* n = node ? node->parent_ : nullptr; n; n = n->parent_) {
    if (n == this) return true;
  }
  return false;
}

void Node::sortChildren() {
  if (!reorderPending_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
  });
  reorderPending_ = false;
}

// ---- geometry

void Node::setPosition(Vec2 position) {
  position_ = position;
}
void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
}
void Node::setContentSize(Size size) {
  contentSize_ = size;
}
void Node::setScaleX(float sx) {
  scaleX_ = sx;
}
void Node::setScaleY(float sy) {
  scaleY_ = sy;
}
void Node::setRotation(float degrees) {
  rotation_ = degrees;
}

// The rightmost factor acts first: anchor shift, scale, rotation, then position. With size 100 x
// 50, anchor (0.5, 0.5), scale 2 and position (200, 100), the corner (0, 0) goes to (-50, -25),
// (-100, -50) and finally (100, 50).
Transform Node::nodeToParentTransform() const {
  Vec2 anchor = getAnchorPointInPoints();
  Transform t = Transform::translation(position_.x, position_.y);
  if (rotation_ != 0) t = t * Transform::rotationClockwise(rotation_);
  if (scaleX_ != 1 || scaleY_ != 1) t = t * Transform::scaling(scaleX_, scaleY_);
  if (anchor.x != 0 || anchor.y != 0) t = t * Transform::translation(-anchor.x, -anchor.y);
  return t;
}

Transform Node::nodeToWorldTransform() const {
  Transform t = nodeToParentTransform();
  // Each ancestor goes on the left so that it acts after the nodes below it; the root's own
  // transform is included.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::boundingBox() const {
  return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- stage

void Node::onEnter() {
  // Set before the children enter, so a child added meanwhile is entered by addChild. The running_
  // test below keeps one that was removed and added again from entering twice.
  running_ = true;
  // Children may be added or removed by their own enter steps: walk a retained copy.
  sortChildren();
  std::vector<Retained<Node>> copy(children_.begin(), children_.end());
  for (auto& child : copy) {
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
  resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
  std::vector<Retained<Node>> copy(children_.begin(), children_.end());
  for (auto& child : copy) {
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
  }
}

void Node::onExitTransitionDidStart() {
  std::vector<Retained<Node>> copy(children_.begin(), children_.end());
  for (auto& child : copy) {
    if (child->parent_ == this) child->onExitTransitionDidStart();
  }
}

void Node::onExit() {
  pauseSchedulerAndActions();
  // Cleared before the children exit, so a child added during their exit steps does not enter.
  running_ = false;
  std::vector<Retained<Node>> copy(children_.begin(), children_.end());
  for (auto& child : copy) {
    if (child->parent_ == this && child->running_) child->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllTimers();
  std::vector<Retained<Node>> copy(children_.begin(), children_.end());
  for (auto& child : copy) child->cleanup();
}

// ---- actions

Action* Node::runAction(Action* action) {
  if (!action) {
    log("kiln: runAction refused: null action");
    return nullptr;
  }
  // The last argument asks for a paused start; resumeSchedulerAndActions lets the action go when
  // the node enters.
  actions().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  actions().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  if (action) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
  actions().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return actions().getActionByTag(tag, this);
}

std::size_t Node::numberOfRunningActions() const {
  return actions().numberOfRunningActions(this);
}

// ---- timers

void Node::schedule(const std::string& key, TimerCallback callback, float interval, unsigned repeat,
                    float delay) {
  scheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, TimerCallback callback, float delay) {
  // Interval 0 and no repeats: a single run once the delay is over.
  scheduler().schedule(this, key, std::move(callback), 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) {
  scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
  return scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
  scheduler().scheduleUpdate(
      this, 0, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
  scheduler().unscheduleUpdate(this);
}

void Node::unscheduleAllTimers() {
  scheduler().unscheduleAll(this);
}

void Node::pauseSchedulerAndActions() {
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  scheduler().resumeTarget(this);
  actions().resumeTarget(this);
}

// ---- drawing

void Node::visit(DrawList& list, const Transform& parentToWorld) {
  if (!visible_) return;
  Transform world = parentToWorld * nodeToParentTransform();
  sortChildren();
  std::size_t i = 0;
  // The list is sorted, so one index serves both loops: with z-orders -1, 0 and 2, the first child
  // is drawn, then this node, then the other two.
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(list, world);
  draw(list, world);
  for (; i < children_.size(); ++i) children_[i]->visit(list, world);
}

}  // namespace kiln
