/*
 * Falls back from the environment variable to the executable's own /proc link, then to
 * build/Resources under the working directory.
 */
#include "BenchResources.h"

#include <cstdlib>
#include <filesystem>

std::string benchResourceFolder() {
  if (const char* folder = std::getenv("FW_RESOURCES")) return folder;
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "build/Resources" : (exe.parent_path() / "Resources").string();
}
