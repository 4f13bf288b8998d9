/*
 * Turns elapsed time into a frame index and hands that frame to the node. Progress from update is
 * first converted back to seconds, while updateAt already has them; both paths end in showFrameAt.
 */
#include "action/Animate.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "scene/Node.h"

namespace kiln {

Animate* Animate::create(FrameAnimation* animation) {
  return createAutoreleased<Animate>(animation);
}

bool Animate::init(FrameAnimation* animation) {
  if (!animation) {
    log("kiln: animate refused: null frame animation");
    return false;
  }
  animation_ = animation;
  return initWithDuration(animation->duration());
}

void Animate::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Forgets the last index, so a restart shows its frame even when that index equals the one shown
  // last, as with a single-frame animation.
  shown_ = kNoneShown;
  frameTarget_ = dynamic_cast<FrameTarget*>(target);
  if (!frameTarget_ && target && !warned_) {
    warned_ = true;
    log("kiln: animate: a %s cannot show frames; the animation only takes its time",
        target->className());
  }
}

void Animate::update(float t) {
  showFrameAt(static_cast<double>(t) * getDuration());
}

void Animate::updateAt(double time) {
  // Driven by exact times rather than by progress, so that frame i appears on the very frame
  // that reaches i * delay.
  if (time + kTimeEpsilon >= getDuration()) time = getDuration();
  showFrameAt(time);
}

void Animate::showFrameAt(double time) {
  if (!frameTarget_ || !getTarget()) return;
  const auto& frames = animation_->frames();
  const double delay = animation_->delayPerFrame();
  const std::size_t last = frames.size() - 1;
  std::size_t index = last;
  if (delay > 0 && time + kTimeEpsilon < getDuration()) {
    // With a delay of 0.1, time 0.25 gives 2.5 and so frame 2. The epsilon lets a time that
    // rounding left just short of 0.3 count as frame 3.
    double position = std::floor((std::max(time, 0.0) + kTimeEpsilon) / delay);
    index = std::min(last, static_cast<std::size_t>(position));
  }
  if (index == shown_) return;
  shown_ = index;
  frameTarget_->showFrame(frames[index].get());
}

}  // namespace kiln
