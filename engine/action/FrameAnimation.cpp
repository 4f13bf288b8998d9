/*
 * Validates and stores the frame list that an animation plays. Nothing is kept until every check
 * has passed, so a refused init leaves the object as it was.
 */
#include "action/FrameAnimation.h"

#include "base/Log.h"

namespace kiln {

FrameAnimation* FrameAnimation::create(std::vector<Retained<Object>> frames, float delayPerFrame) {
  return createAutoreleased<FrameAnimation>(std::move(frames), delayPerFrame);
}

bool FrameAnimation::init(std::vector<Retained<Object>> frames, float delayPerFrame) {
  if (frames.empty()) {
    log("kiln: frame animation refused: no frames");
    return false;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i]) {
      log("kiln: frame animation refused: frame %zu is null", i);
      return false;
    }
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(delayPerFrame >= 0)) {
    log("kiln: frame animation refused: delay per frame %g", delayPerFrame);
    return false;
  }
  frames_ = std::move(frames);
  delayPerFrame_ = delayPerFrame;
  return true;
}

}  // namespace kiln
