#pragma once

#include <vector>

#include "base/Object.h"

namespace kiln {

// What a node must offer to be animated frame by frame. Sprites implement it; the frame
// objects are theirs (sprite frames), the animation only hands them over in order.
class FrameTarget {
 public:
  // Shows `frame` from now on. The frame is retained by the animation while it runs; a
  // target that keeps showing it after the animation ends retains it itself.
  virtual void showFrame(Object* frame) = 0;

 protected:
  ~FrameTarget() = default;
};

// A list of frames in play order with one constant delay per frame (seconds). Plays frame
// i from time i * delay; a play lasts frames * delay and rests on the last frame.
class FrameAnimation : public Object {
 public:
  // Null and a log line for an empty list, a null frame or a negative delay.
  static FrameAnimation* create(std::vector<Retained<Object>> frames, float delayPerFrame);
  bool init(std::vector<Retained<Object>> frames, float delayPerFrame);

  const std::vector<Retained<Object>>& frames() const { return frames_; }
  float delayPerFrame() const { return delayPerFrame_; }
  float duration() const { return delayPerFrame_ * static_cast<float>(frames_.size()); }

  FrameAnimation() = default;

 private:
  std::vector<Retained<Object>> frames_;
  float delayPerFrame_ = 0;
};

}  // namespace kiln
