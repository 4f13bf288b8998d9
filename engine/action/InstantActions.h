#pragma once

#include <functional>

#include "action/Action.h"
#include "base/Geometry.h"

namespace kiln {

// Calls a function once. The node may be removed, and its actions stopped, from inside the
// function: the running sequence gives up its remaining steps.
class CallFunc : public InstantAction {
 public:
  // Null and a log line for an empty function.
  static CallFunc* create(std::function<void()> function);
  bool init(std::function<void()> function);
  void update(float t) override;

 private:
  std::function<void()> function_;
};

// Calls a function once with the node the action runs on.
class CallFuncN : public InstantAction {
 public:
  static CallFuncN* create(std::function<void(Node*)> function);
  bool init(std::function<void(Node*)> function);
  void update(float t) override;

 private:
  std::function<void(Node*)> function_;
};

// Makes the node visible.
class Show : public InstantAction {
 public:
  static Show* create();
  bool init() { return true; }
  void update(float t) override;
};

// Makes the node invisible (it and its subtree are not drawn).
class Hide : public InstantAction {
 public:
  static Hide* create();
  bool init() { return true; }
  void update(float t) override;
};

// Mirrors the node's picture horizontally (true) or back (false). The node must implement
// FlipTarget; on another node the action logs once and changes nothing.
class FlipX : public InstantAction {
 public:
  static FlipX* create(bool flipped);
  bool init(bool flipped);
  void update(float t) override;

 private:
  bool flipped_ = false;
  bool warned_ = false;
};

// Mirrors the node's picture vertically (true) or back (false), like FlipX.
class FlipY : public InstantAction {
 public:
  static FlipY* create(bool flipped);
  bool init(bool flipped);
  void update(float t) override;

 private:
  bool flipped_ = false;
  bool warned_ = false;
};

// Puts the node at a position.
class Place : public InstantAction {
 public:
  static Place* create(Vec2 position);
  bool init(Vec2 position);
  void update(float t) override;

 private:
  Vec2 position_;
};

// Removes the node from its parent with clean-up (its actions and timers stop, so the
// sequence that runs this ends here). A node without a parent is left alone.
class RemoveSelf : public InstantAction {
 public:
  static RemoveSelf* create();
  bool init() { return true; }
  void update(float t) override;
};

}  // namespace kiln
