// Pictures whose headers lie: every decoder refuses them from the size they declare, before
// allocating their pixels, and running out of memory is a failure, never an abort.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render/Image.h"
#include "render/Texture.h"
#include "resource/FileSystem.h"
#include "support/PictureFiles.h"
#include "testing/Harness.h"

namespace kiln {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::blackPng;
using testsupport::jpeg;
using testsupport::jpegDeclaring;
using testsupport::pngStart;
using testsupport::truncatedPngHeader;

struct Case {
  const char* what;
  Bytes file;
  int width;  // the size the header declares, 0 when it has none
  int height;
  std::string decodeError;  // empty: decodes
};

std::vector<Case> makeCases() {
  std::vector<Case> all;
  all.push_back({"PNG declaring 16000 x 16000", blackPng(16000, 16000), 16000, 16000,
                 "picture too large: 16000 x 16000 (at most 4096 x 4096)"});
  all.push_back({"334-byte truncated PNG header", truncatedPngHeader(), 16000, 16000,
                 "picture too large: 16000 x 16000 (at most 4096 x 4096)"});
  all.push_back({"JPEG declaring 16384 x 16384", jpegDeclaring(16384, 16384), 16384, 16384,
                 "picture too large: 16384 x 16384 (at most 4096 x 4096)"});
  all.push_back({"PNG one wider than a texture", blackPng(4097, 1), 4097, 1,
                 "picture too large: 4097 x 1 (at most 4096 x 4096)"});
  all.push_back({"PNG one taller than a texture", blackPng(1, 4097), 1, 4097,
                 "picture too large: 1 x 4097 (at most 4096 x 4096)"});
  all.push_back({"JPEG one wider than a texture", jpegDeclaring(4097, 16), 4097, 16,
                 "picture too large: 4097 x 16 (at most 4096 x 4096)"});
  all.push_back({"PNG as wide as a texture", blackPng(4096, 2), 4096, 2, ""});
  all.push_back({"JPEG as tall as a texture", jpeg(8, 4096), 8, 4096, ""});
  all.push_back(
      {"progressive JPEG", jpeg(40, 30, testsupport::JpegScans::Progressive), 40, 30, ""});
  all.push_back({"JPEG of 190 scans", jpeg(16, 16, testsupport::JpegScans::EveryBandAlone), 16, 16,
                 "picture refused: more than 100 scans"});
  all.push_back(
      {"PNG of zero width", pngStart(0, 5, 8, 6), 0, 0, "corrupt PNG file: bad size 0 x 5"});
  Bytes small = blackPng(4, 4);
  all.push_back({"PNG without its header", Bytes(small.begin(), small.begin() + 20), 0, 0,
                 "corrupt PNG file: no header"});
  return all;
}

// Made once, before any child process is forked.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = makeCases();
  return all;
}

TEST(ImageLimits, TheDeclaredSizeIsReadFromTheHeaderAndLargePicturesAreRefused) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::optional<ImageSize> size = readImageSize(c.file, &error);
    if (c.width > 0) {
      ASSERT_TRUE(size) << error;
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->height, c.height);
    } else {
      EXPECT_FALSE(size);
      EXPECT_EQ(error, c.decodeError);
    }
    error.clear();
    std::optional<Image> image = decodeImage(c.file, AlphaKind::Premultiplied, &error);
    EXPECT_EQ(image.has_value(), c.decodeError.empty());
    EXPECT_EQ(error, c.decodeError);
    if (image) {
      EXPECT_EQ(image->width, c.width);
      EXPECT_EQ(image->height, c.height);
    }
  }
  EXPECT_EQ(truncatedPngHeader().size(), 334u);
}

TEST(ImageLimits, ARefusedPictureIsOneCannotLoadLine) {
  Harness h;
  const std::string folder = testing::TempDir() + "kiln-image-limits";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/bomb.png";
  {
    Bytes bomb = blackPng(16000, 16000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bomb.data()),
               static_cast<std::streamsize>(bomb.size()));
  }
  EXPECT_EQ(Texture::createFromFile(path), nullptr);
  EXPECT_THAT(h.logLines(), testing::ElementsAre("kiln: cannot load picture \"" + path +
                                                 "\" (picture too large: 16000 x 16000 (at "
                                                 "most 4096 x 4096))"));
  std::filesystem::remove_all(folder);
}

TEST(ImageLimits, TheTextureLoaderRefusesWhatTheDecoderRefusesBeforeDecoding) {
  Harness h;
  const std::string folder = testing::TempDir() + "kiln-image-limits-textures";
  std::filesystem::create_directories(folder);
  int number = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "/" + std::to_string(++number) + ".img";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()),
               static_cast<std::streamsize>(c.file.size()));
    h.clearLog();
    Texture* texture = Texture::createFromFile(path);
    if (!c.decodeError.empty()) {
      EXPECT_EQ(texture, nullptr);
      EXPECT_THAT(h.logLines(), testing::ElementsAre("kiln: cannot load picture \"" + path +
                                                     "\" (" + c.decodeError + ")"));
      continue;
    }
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), c.width);
    EXPECT_EQ(texture->height(), c.height);
    EXPECT_EQ(texture->heldBytes(), c.file.size()) << "nothing decoded yet";
    std::optional<Image> image = decodeImage(c.file);
    ASSERT_TRUE(image);
    EXPECT_EQ(texture->pixels(), image->pixels);
    EXPECT_TRUE(h.logLines().empty());
  }
  std::filesystem::remove_all(folder);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A valid 4096 x 4096 JPEG, made once before any child process is forked.
const Bytes& bigJpeg() {
  static const Bytes file = jpeg(4096, 4096);
  return file;
}

// Runs `work` in a child process that may take only `headroom` bytes more address space
// than this one has now, and returns the child's exit status (work's result, 91 when an
// exception escaped it, or a signal).
int inLittleMemory(std::size_t headroom, int (*work)()) {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages <= 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(90);
    // Never back into gtest from the child: an exception here is what ends the game.
    try {
      ::_exit(work());
    } catch (...) {
      std::fprintf(stderr, "an exception escaped\n");
      ::_exit(91);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(ImageLimits, BombsAndAllocationFailuresAreFailuresNotAborts) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator reserves more than any limit";
  cases();
  bigJpeg();
  // 24 MiB more than now: enough for every refusal, far too little for a 4096 x 4096 picture.
  // The big pictures are 64 MiB each, past the largest size glibc may serve from memory this
  // process freed earlier, so the check holds whatever tests ran before it.
  int status = inLittleMemory(24u << 20, [] {
    int failures = 0;
    for (const Case& c : cases()) {
      std::string error;
      std::optional<Image> image = decodeImage(c.file, AlphaKind::Premultiplied, &error);
      if (image.has_value() != c.decodeError.empty() || error != c.decodeError) {
        std::fprintf(stderr, "%s: \"%s\"\n", c.what, error.c_str());
        ++failures;
      }
    }
    std::string error;
    std::optional<Image> image = decodeImage(blackPng(4096, 4096), AlphaKind::Straight, &error);
    if (image || error != "out of memory") {
      std::fprintf(stderr, "4096 x 4096 PNG in little memory: \"%s\"\n", error.c_str());
      ++failures;
    }
    image = decodeImage(bigJpeg(), AlphaKind::Straight, &error);
    if (image || error != "out of memory") {
      std::fprintf(stderr, "4096 x 4096 JPEG in little memory: \"%s\"\n", error.c_str());
      ++failures;
    }
    // A file larger than the memory left cannot be read, like a missing one.
    const std::string huge = testing::TempDir() + "kiln-image-limits-huge.png";
    if (std::FILE* file = std::fopen(huge.c_str(), "wb")) {
      if (::ftruncate(::fileno(file), 64 << 20) != 0) ++failures;
      std::fclose(file);
    }
    if (FileSystem::readPath(huge)) {
      std::fprintf(stderr, "a 64 MiB file was read in 24 MiB\n");
      ++failures;
    }
    std::remove(huge.c_str());
    return failures;
  });
  EXPECT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "cases failed (listed on standard error)";
}

}  // namespace
}  // namespace kiln
