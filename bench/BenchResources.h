#pragma once

#include <string>

// The generated resources the benchmarks load: FW_RESOURCES when set, else "Resources" beside
// the benchmark executable (build/).
std::string benchResourceFolder();
