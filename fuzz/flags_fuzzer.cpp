// The runner's command line. The input is the arguments, one a line. A command line either
// parses into options within their ranges or is refused with one line naming the problem.
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "runner/Options.h"

namespace {
constexpr std::size_t kMostArguments = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = {"fennerwick"};
  std::string_view text = asText(data, size);
  while (!text.empty() && words.size() < kMostArguments) {
    std::size_t end = text.find('\n');
    words.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string error;
  auto options = parseOptions(static_cast<int>(words.size()), argv.data(), error);
  if (!options) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(error.find('\n') == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(options->width >= 16 && options->width <= 8192);
  FUZZ_CHECK(options->height >= 16 && options->height <= 8192);
  if (options->language) FUZZ_CHECK(*options->language == 0 || *options->language == 1);
  return 0;
}
