#pragma once

#include <string>

// The local stand-in for the host's analytics agent, for hosts that have none (the desktop
// window, the headless runner, the browser): appends one line, "<engine time>\t<kind>\t<name>",
// to "analytics.log" in the writable folder. Nothing leaves the device. A failed write is
// silent, like a host that lacks the analytics method.
void appendAnalyticsLine(const std::string& name, int kind);
