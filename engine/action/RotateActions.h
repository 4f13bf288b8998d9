#pragma once

#include "action/Action.h"

namespace kiln {

// Turns a node linearly from its rotation at the start to a fixed angle in degrees
// (positive clockwise). The turn is not reduced to the shorter way: from 350 to 10 turns
// back through 340 degrees.
class RotateTo : public IntervalAction {
 public:
  // Null and a log line for a negative duration.
  static RotateTo* create(float duration, float degrees);
  bool init(float duration, float degrees);

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float degrees_ = 0;
  float from_ = 0;
  float to_ = 0;
};

// Turns a node by a fixed angle in degrees (positive clockwise) from its rotation at the
// start.
class RotateBy : public RotateTo {
 public:
  static RotateBy* create(float duration, float degrees);
  bool init(float duration, float degrees);

  void startWithTarget(Node* target) override;
};

}  // namespace kiln
