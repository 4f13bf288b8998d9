/*
 * Gives a fuzzing process its own temporary folder tree and starts the engine's runtime over it.
 * The first call to instance() does all the setup, so it must come before code that needs the
 * runtime; later calls return the same object. File writes go through one helper that aborts on
 * failure, and a separate function builds the picture that inputs can draw.
 */
#include "FuzzScratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "render/Image.h"
#include "runner/Runtime.h"

namespace {

void writeFile(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check after it also catches a write that fails only
  // at that point.
  out.close();
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

}  // namespace

FuzzScratch& FuzzScratch::instance() {
  static FuzzScratch scratch;
  return scratch;
}

FuzzScratch::FuzzScratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fw-fuzz-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) {
    std::perror("fuzz: mkdtemp");
    std::abort();
  }
  root_ = pattern + "/";
  resources_ = root_ + "resources/";
  writable_ = root_ + "writable/";
  std::filesystem::create_directories(resources_);
  std::filesystem::create_directories(writable_);
  kiln::setLogToStandardError(false);
  // The engine's services run from here on, over the scratch folders; the process ends with
  // them still running.
  kiln::RuntimeConfig config;
  config.resourceRoot = resources_;
  config.writableFolder = writable_;
  kiln::Runtime::start(std::move(config));
}

FuzzScratch::~FuzzScratch() {
  // The error_code overload reports failure without throwing a filesystem error, which must not
  // escape a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void FuzzScratch::writeResource(const std::string& name, std::string_view bytes) const {
  writeFile(resources_ + name, bytes);
}

void FuzzScratch::writeWritable(const std::string& name, std::string_view bytes) const {
  writeFile(writable_ + name, bytes);
}

void FuzzScratch::drainPool() {
  kiln::AutoreleasePool::current().drain();
}

void fuzzFailure(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string testPicturePng(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      // Red rises with x: at width 48 the last column gets 47 * 255 / 48 = 249.
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      // The cast keeps the low eight bits, so x ^ y = 17 gives 272, stored as 16.
      p[2] = static_cast<std::uint8_t>((x ^ y) * 16);
      // Alpha is 0 on the border and at least 128 inside: pixel (1, 1) gets 130.
      p[3] = border ? 0 : static_cast<std::uint8_t>(128 + (x + y) % 128);
    }
  }
  std::vector<std::uint8_t> png = kiln::encodePng(width, height, rgba.data());
  return std::string(png.begin(), png.end());
}
