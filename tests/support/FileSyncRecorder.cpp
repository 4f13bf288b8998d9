/*
 * Puts its own fsync and rename in front of the C library's, notes each call and then forwards it.
 * The notes go to one list for the whole process, guarded by a mutex because calls may come from
 * different threads.
 */
#include "support/FileSyncRecorder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex mutex;
// Null while no recorder lives, which makes note() drop the call.
std::vector<std::string>* recorded = nullptr;

void note(const std::string& call) {
  std::lock_guard lock(mutex);
  if (recorded) recorded->push_back(call);
}

std::string pathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  // readlink writes no terminating zero, so the returned length sets the string's end.
  ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n < 0 ? "?" : std::string(target, static_cast<std::size_t>(n));
}

template <class Function>
Function next(const char* name) {
  // RTLD_NEXT skips this binary's own definition; finding that one would make the wrapper call
  // itself endlessly.
  void* found = ::dlsym(RTLD_NEXT, name);
  if (!found) {
    std::fprintf(stderr, "FileSyncRecorder: no %s after the test binary\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  // Noted before the real call, so a failing one is listed too.
  note("fsync " + pathOf(fd));
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  note(std::string("rename ") + from + " " + to);
  return real(from, to);
}

namespace testsupport {

FileSyncRecorder::FileSyncRecorder() {
  std::lock_guard lock(mutex);
  if (recorded) {
    std::fprintf(stderr, "FileSyncRecorder: one at a time\n");
    std::abort();
  }
  recorded = new std::vector<std::string>();
}

FileSyncRecorder::~FileSyncRecorder() {
  std::lock_guard lock(mutex);
  delete recorded;
  recorded = nullptr;
}

std::vector<std::string> FileSyncRecorder::calls() const {
  std::lock_guard lock(mutex);
  return *recorded;
}

}  // namespace testsupport
