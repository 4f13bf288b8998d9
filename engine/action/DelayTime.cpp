/*
 * Builds the wait step, whose whole behaviour is its duration.
 */
#include "action/DelayTime.h"

namespace kiln {

DelayTime* DelayTime::create(float duration) {
  return createAutoreleased<DelayTime>(duration);
}

}  // namespace kiln
