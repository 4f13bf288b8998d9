#pragma once

#include "action/Action.h"
#include "action/FrameAnimation.h"

namespace kiln {

// Plays a frame animation once on a node that implements FrameTarget: frame i is shown at
// time i * delay, and the node rests on the last frame at the end (it is not switched back
// to the picture it showed before). A frame is handed over only when it changes. On a node
// that cannot show frames the action logs once and just takes its time.
class Animate : public IntervalAction {
 public:
  // Null and a log line for a null animation.
  static Animate* create(FrameAnimation* animation);
  bool init(FrameAnimation* animation);

  FrameAnimation* getAnimation() const { return animation_.get(); }

  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  void updateAt(double time) override;

 private:
  void showFrameAt(double time);

  Retained<FrameAnimation> animation_;
  FrameTarget* frameTarget_ = nullptr;
  std::size_t shown_ = kNoneShown;
  bool warned_ = false;
  static constexpr std::size_t kNoneShown = ~std::size_t{0};
};

}  // namespace kiln
