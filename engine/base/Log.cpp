/*
 * Formats printf-style text and hands each line to standard error and the registered listeners.
 * The settings live in one state object guarded by a mutex, which logging holds only while copying
 * them.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace kiln {

namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, LogListener> listeners;
  int nextId = 1;
  bool toStandardError = true;
};

LogState& state() {
  static LogState s;
  return s;
}

std::string vformat(const char* format, va_list args) {
  // The measuring pass uses up its argument list, so it gets a copy and the writing pass keeps the
  // original.
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  // The extra 1 makes room for the terminating null, which falls on the string's own terminator.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  return text;
}

void log(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  logLine(text);
}

void logLine(const std::string& line) {
  std::map<int, LogListener> listeners;
  bool toStandardError;
  {
    // Listeners run from the copy after the lock is released, so one that logs or removes itself
    // does not deadlock on this mutex.
    std::lock_guard lock(state().mutex);
    listeners = state().listeners;
    toStandardError = state().toStandardError;
  }
  if (toStandardError) std::fprintf(stderr, "%s\n", line.c_str());
  for (auto& [id, listener] : listeners) listener(line);
}

int addLogListener(LogListener listener) {
  std::lock_guard lock(state().mutex);
  int id = state().nextId++;
  state().listeners[id] = std::move(listener);
  return id;
}

void removeLogListener(int id) {
  std::lock_guard lock(state().mutex);
  state().listeners.erase(id);
}

void setLogToStandardError(bool enabled) {
  std::lock_guard lock(state().mutex);
  state().toStandardError = enabled;
}

}  // namespace kiln
