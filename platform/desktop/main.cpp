// The desktop executable: the game in a window, or headless on virtual time driven by a
// script (with a trace, screenshots and scene dumps).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/Options.h"
#include "runner/Runner.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = parseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), usageText());
    return 2;
  }
  if (options->help) {
    std::fputs(helpText(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(versionText(), stdout);
    return 0;
  }
  return runGame(*options, argv[0]);
}
