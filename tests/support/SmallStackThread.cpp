/*
 * Runs a callable on a POSIX thread with a stack size the caller picks and blocks until it ends; a
 * failed setup prints a message and aborts.
 */
#include "support/SmallStackThread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

void* runWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

void runOnSmallStack(std::size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (pthread_attr_setstacksize(&attributes, stackBytes) != 0) {
    std::fprintf(stderr, "runOnSmallStack: cannot use a stack of %zu bytes\n", stackBytes);
    std::abort();
  }
  pthread_t thread;
  // The thread gets only the address of the caller's function, which stays valid because of the
  // join below.
  void* argument = const_cast<std::function<void()>*>(&work);
  if (pthread_create(&thread, &attributes, runWork, argument) != 0) {
    std::fprintf(stderr, "runOnSmallStack: cannot start a thread\n");
    std::abort();
  }
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace testsupport
