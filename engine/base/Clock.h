#pragma once

#include <functional>

namespace kiln {

// The device clock in seconds since 1970. By default the real clock; a host that fixes it
// (`setDeviceClock`) makes it read that time at start and advance with the engine's
// (possibly virtual) time, which the running engine supplies through `setEngineTimeSource`.
double deviceClockSeconds();
void setDeviceClock(double secondsSince1970);
void useRealDeviceClock();

// The engine's elapsed time in seconds; null while no engine runs (the fixed clock then
// stands still).
void setEngineTimeSource(std::function<double()> source);

}  // namespace kiln
