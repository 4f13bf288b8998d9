#pragma once

#include "action/Action.h"

namespace kiln {

// Scales a node from its scale at the start to a fixed scale (x and y separately).
class ScaleTo : public IntervalAction {
 public:
  // Null and a log line for a negative duration.
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float endX_ = 1, endY_ = 1;
  float fromX_ = 1, fromY_ = 1;
  float toX_ = 1, toY_ = 1;
};

// Multiplies a node's scale at the start by fixed factors (x and y separately).
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  bool init(float duration, float factorX, float factorY);

  void startWithTarget(Node* target) override;
};

}  // namespace kiln
