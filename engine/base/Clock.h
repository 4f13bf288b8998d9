#pragma once

namespace kiln {

// The device clock in seconds since 1970. By default the real clock; a host that fixes it
// (`setDeviceClock`) makes it read that time at start and advance with the engine's
// (possibly virtual) time.
double deviceClockSeconds();
void setDeviceClock(double secondsSince1970);
void useRealDeviceClock();

}  // namespace kiln
