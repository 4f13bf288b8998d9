/*
 * Reads the time either from the system clock or from a fixed start moved along by the engine's
 * time source.
 */
#include "base/Clock.h"

#include <chrono>
#include <utility>

namespace kiln {

namespace {
bool fixed = false;
double start = 0;
double engineTimeAtStart = 0;
std::function<double()>& engineTime() {
  static std::function<double()> source;
  return source;
}
}  // namespace

double deviceClockSeconds() {
  if (fixed) {
    double elapsed = engineTime() ? engineTime()() : engineTimeAtStart;
    // Fixed at 1000 when the engine stood at 5, the clock reads 1002.5 at engine time 7.5. Without
    // a source the difference is 0.
    return start + (elapsed - engineTimeAtStart);
  }
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void setDeviceClock(double secondsSince1970) {
  fixed = true;
  start = secondsSince1970;
  engineTimeAtStart = engineTime() ? engineTime()() : 0;
}

void useRealDeviceClock() {
  fixed = false;
}

void setEngineTimeSource(std::function<double()> source) {
  engineTime() = std::move(source);
}

}  // namespace kiln
