#pragma once

#include "action/Action.h"
#include "base/Geometry.h"

namespace kiln {

// Moves a node in a straight line by a fixed offset from where it stands when the action
// starts. Each start (a repeat, a new run) moves from the node's position at that moment.
class MoveBy : public IntervalAction {
 public:
  // Null and a log line for a negative duration.
  static MoveBy* create(float duration, Vec2 offset);
  bool init(float duration, Vec2 offset);

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 offset_;
  Vec2 from_;
  Vec2 to_;
};

// Moves a node in a straight line from where it stands when the action starts to a fixed
// point, where it ends exactly.
class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, Vec2 position);
  bool init(float duration, Vec2 position);

  void startWithTarget(Node* target) override;

 private:
  Vec2 position_;
};

// Moves a node by a fixed offset in `jumps` equal parabolic hops: along the way the height
// above the straight line is height * 4 * f * (1 - f), where f is the fraction of the
// current hop done. Zero jumps is a plain move.
class JumpBy : public IntervalAction {
 public:
  // Null and a log line for a negative duration or a negative number of jumps.
  static JumpBy* create(float duration, Vec2 offset, float height, int jumps);
  bool init(float duration, Vec2 offset, float height, int jumps);

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 offset_;
  float height_ = 0;
  int jumps_ = 1;
  Vec2 from_;
  Vec2 to_;
};

// Jumps to a fixed point: JumpBy with the offset from the node's position at the start.
class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float duration, Vec2 position, float height, int jumps);
  bool init(float duration, Vec2 position, float height, int jumps);

  void startWithTarget(Node* target) override;

 private:
  Vec2 position_;
};

}  // namespace kiln
