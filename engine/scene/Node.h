#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Constants.h"
#include "base/Geometry.h"
#include "base/Object.h"

namespace kiln {

class Action;
class DrawList;
class Scene;

// A node of the scene tree.
//
// A parent retains its children. Children are kept in drawing order: ascending z-order,
// equal z-orders in the order they were added (or last re-ordered). Children with a negative
// z-order are drawn before the node's own picture, the others after it.
//
// Stage life cycle: a node is "on the stage" while its scene is the running scene (or
// being shown by a transition). Entering runs `onEnter()`, leaving `onExit()`. Actions and
// timers started while the node is off the stage are held and start when it enters.
// Removal with clean-up stops the node's actions and timers for good.
//
// Opacity and colour apply to the node's own picture only; they do not cascade.
class Node : public Object {
 public:
  static Node* create();
  virtual bool init() { return true; }

  // The class name written by scene dumps ("Node", "Sprite", or a game class).
  virtual const char* className() const { return "Node"; }
  // Words the node shows, for scene dumps (a picture of text says what it reads); "" for none.
  virtual std::string dumpText() const { return {}; }

  // ---- tree
  // addChild refuses (with a log line) a null child, the node itself, or a child that
  // already has a parent.
  void addChild(Node* child);
  void addChild(Node* child, int zOrder);
  void addChild(Node* child, int zOrder, int tag);
  Node* getChildByTag(int tag) const;
  const std::vector<Node*>& getChildren() const;
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren();
  void removeAllChildrenWithCleanup(bool cleanup);
  void reorderChild(Node* child, int zOrder);
  bool isAncestorOf(const Node* node) const;

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int getZOrder() const { return zOrder_; }
  void setZOrder(int z);

  // ---- geometry
  virtual void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

  // Anchor in unit coordinates of the content size: (0, 0) bottom left, (1, 1) top right.
  virtual void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }

  void setScale(float scale) { setScaleX(scale), setScaleY(scale); }
  void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, positive clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
  std::uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3 color) { color_ = color; }
  Color3 getColor() const { return color_; }

  // Transform from this node's space into its parent's space.
  Transform nodeToParentTransform() const;
  Transform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
  // Transform from this node's space into the space of the root of its tree (the scene).
  Transform nodeToWorldTransform() const;
  Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // Bounding box of the content rectangle in the parent's space.
  Rect boundingBox() const;

  // ---- stage
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops the actions and timers of this node and of its subtree.
  virtual void cleanup();

  // ---- actions (run by the engine's action manager)
  // Returns the action; refuses a null action with a log line and returns null.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t numberOfRunningActions() const;

  // ---- timers (run by the engine's scheduler), named by a key unique per node
  using TimerCallback = std::function<void(float elapsed)>;
  // repeat: number of extra runs after the first; kRepeatForever never stops.
  void schedule(const std::string& key, TimerCallback callback, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(const std::string& key, TimerCallback callback, float delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Per-frame `update(dt)`, before the timers of the frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}
  void unscheduleAllTimers();
  // Pauses or resumes this node's actions and timers (the stage does this on enter / exit).
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();

  // ---- drawing
  // Walks the subtree in drawing order and records draw commands.
  virtual void visit(DrawList& list, const Transform& parentToWorld);
  // Records this node's own picture; plain nodes draw nothing.
  virtual void draw(DrawList& list, const Transform& nodeToWorld) {}

  // Sorts children into drawing order if needed (called before a walk).
  void sortChildren();

  // Public so that factories can allocate; lifetime is still managed by reference counts.
  Node();

 protected:
  ~Node() override;

  // Called after a child was added or removed (batch and clipping nodes track this).
  virtual void childAdded(Node* child) {}

 private:
  friend class Scene;
  void detachChild(Node* child, bool cleanup);
  void insertChild(Node* child, int zOrder);

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  bool reorderPending_ = false;
  std::uint64_t arrival_ = 0;
  int tag_ = kNoTag;
  int zOrder_ = 0;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  Color3 color_;

  bool running_ = false;
};

}  // namespace kiln
