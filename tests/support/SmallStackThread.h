#pragma once

#include <cstddef>
#include <functional>

namespace testsupport {

// The stack a thread attached from Java gets on a phone.
inline constexpr std::size_t kJniThreadStackBytes = 1u << 20;

// Runs `work` on a new thread with a stack of `stackBytes` and waits until it has returned.
// gtest's EXPECT_ macros may be used inside; a stack overflow crashes the test binary.
void runOnSmallStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace testsupport
