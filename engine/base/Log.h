#pragma once

#include <functional>
#include <string>

namespace kiln {

// The engine's log: printf-style lines to standard error and to every listener.
// A line never ends with a newline; listeners receive it exactly as formatted.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

using LogListener = std::function<void(const std::string& line)>;
// Returns an id for removeLogListener. Listeners run on the thread that logs.
int addLogListener(LogListener listener);
void removeLogListener(int id);
// Standard error output is on by default; tests and quiet runs switch it off.
void setLogToStandardError(bool enabled);

// printf-style formatting into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kiln
