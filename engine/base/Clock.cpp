#include "base/Clock.h"

#include <chrono>

#include "runner/Engine.h"

namespace kiln {

namespace {
bool fixed = false;
double start = 0;
double engineTimeAtStart = 0;
}  // namespace

double deviceClockSeconds() {
  if (fixed) {
    double engineTime = Engine::exists() ? Engine::instance().totalTime() : engineTimeAtStart;
    return start + (engineTime - engineTimeAtStart);
  }
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void setDeviceClock(double secondsSince1970) {
  fixed = true;
  start = secondsSince1970;
  engineTimeAtStart = Engine::exists() ? Engine::instance().totalTime() : 0;
}

void useRealDeviceClock() {
  fixed = false;
}

}  // namespace kiln
