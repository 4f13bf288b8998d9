#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A scratch folder for one fuzzer process: the engine's runtime starts with its resource root
// and writable folder in it, the engine's log stays off standard error (a fuzzer runs millions of
// inputs), and the folder is removed when the process ends.
class FuzzScratch {
 public:
  // Made on first use.
  static FuzzScratch& instance();

  const std::string& root() const { return root_; }
  // Where resource names resolve (ends with '/').
  const std::string& resources() const { return resources_; }
  // The writable folder (ends with '/').
  const std::string& writable() const { return writable_; }

  // Writes a resource (a name under resources()); aborts on failure, since a fuzzer that
  // cannot write its input tests nothing.
  void writeResource(const std::string& name, std::string_view bytes) const;
  // Writes a file under the writable folder.
  void writeWritable(const std::string& name, std::string_view bytes) const;

  // Releases what the engine autoreleased while an input ran.
  static void drainPool();

  ~FuzzScratch();
  FuzzScratch(const FuzzScratch&) = delete;
  FuzzScratch& operator=(const FuzzScratch&) = delete;

 private:
  FuzzScratch();
  std::string root_, resources_, writable_;
};

// The input as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message when a property of the code under test does not hold; the
// fuzzer reports the input that broke it.
[[noreturn]] void fuzzFailure(const char* what);
#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : fuzzFailure(__FILE__ ": property failed: " #condition))

// A small opaque-and-clear test picture as PNG bytes: w x h pixels of varied colours with a
// transparent border, so drawn frames and pixel reads see both.
std::string testPicturePng(int width, int height);
