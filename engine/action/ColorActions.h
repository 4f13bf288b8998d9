#pragma once

#include <cstdint>

#include "action/Action.h"
#include "base/Geometry.h"

namespace kiln {

// Changes a node's opacity from its value at the start to a fixed value. Values on the way
// are rounded to the nearest step and kept within 0 to 255 (easings may overshoot).
class FadeTo : public IntervalAction {
 public:
  // Null and a log line for a negative duration.
  static FadeTo* create(float duration, std::uint8_t opacity);
  bool init(float duration, std::uint8_t opacity);

  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  std::uint8_t opacity_ = 255;
  float from_ = 255;
};

// Fades to full opacity (255) from the opacity at the start; a node meant to appear is
// usually given opacity 0 first.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 255); }
};

// Fades to opacity 0 from the opacity at the start.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 0); }
};

// Changes a node's colour (tint) channel by channel from its colour at the start to a
// fixed colour, rounded and kept within 0 to 255 like FadeTo.
class TintTo : public IntervalAction {
 public:
  static TintTo* create(float duration, Color3 color);
  static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  bool init(float duration, Color3 color);

  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3 color_;
  Color3 from_;
};

}  // namespace kiln
