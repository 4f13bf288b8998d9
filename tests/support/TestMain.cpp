// The test runner's entry: every test runs inside a started engine runtime; the harness
// restarts it around each test that uses it, so those start from fresh services.

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "runner/Runtime.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  kiln::Runtime::start(AppDelegate::runtimeConfig());
  int result = RUN_ALL_TESTS();
  kiln::Runtime::stop();
  return result;
}
