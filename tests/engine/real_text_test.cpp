/*
 * Checks kiln's portable conversions between double and text, with std::to_chars and
 * std::from_chars run in the same process as the reference. Writing is compared character by
 * character over chosen and random values. Reading is compared on the value, the end pointer and
 * the error code together. The last test joins both halves by writing a double and reading it
 * back. The random inputs come from fixed seeds, so a failure repeats on the next run.
 */
#include "base/RealText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using kiln::portableRealFromChars;
using kiln::portableRealToChars;

namespace {

std::string portableText(double value) {
  char buffer[64];
  char* end = portableRealToChars(buffer, buffer + sizeof buffer, value);
  // A null end means the text did not fit. The placeholder turns that into an ordinary text
  // mismatch instead of building a string from a null pointer.
  return end ? std::string(buffer, end) : "<no room>";
}

std::string standardText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// The browser's C++ library has no floating-point to_chars/from_chars; its stand-ins must
// write and read exactly what the standard ones do, since settings and property lists
// written by one host are read by another.
TEST(RealTextTest, WritesTheSameShortestTextAsTheStandardLibrary) {
  const double values[] = {
      0.0,  -0.0,     1.0,   -1.0,   0.5,    0.1,     1.0 / 3, 2.0 / 3,
      100,  1e15,     1e16,  1e17,   1e20,   1e21,    1e22,    123456789012.0,
      1e-4, 1e-5,     0.001, 0.0001, 1.5e-7, 1e-300,  5e-324,  1.7976931348623157e308,
      60,   1.0 / 60, 1280,  768,    0.25,   3.14159, 2.5e10,  -7.25e-3};
  for (double value : values) {
    SCOPED_TRACE(standardText(value));
    EXPECT_EQ(portableText(value), standardText(value));
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    // Raw bit patterns spread the samples over the whole exponent range, subnormals included,
    // where a uniform distribution would almost never give a tiny magnitude. Patterns that are NaN
    // or infinite are skipped.
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(portableText(value), standardText(value)) << "bits " << bits;
  }
}

TEST(RealTextTest, RefusesABufferThatIsTooSmall) {
  // 0.125 needs five characters and 0.5 exactly three, so the second call must fill the buffer to
  // its last byte without asking for room for a terminator.
  char buffer[3];
  EXPECT_EQ(portableRealToChars(buffer, buffer + sizeof buffer, 0.125), nullptr);
  char* end = portableRealToChars(buffer, buffer + sizeof buffer, 0.5);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buffer, end), "0.5");
}

TEST(RealTextTest, ReadsWhatTheStandardLibraryReads) {
  struct Case {
    const char* text;
    std::size_t used;  // characters taken; 0 when the text is refused
    double value;
  };
  const Case cases[] = {
      {"0", 1, 0},
      {"-2.5", 4, -2.5},
      {"1e3", 3, 1000},
      {"1E-2", 4, 0.01},
      {".5", 2, 0.5},
      {"5.", 2, 5},
      {"12abc", 2, 12},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"0x10", 1, 0},
      {"1.5.2", 3, 1.5},
      {"+1", 0, 0},
      {" 1", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {".", 0, 0},
      {"e5", 0, 0},
      {"inf", 3, INFINITY},
      {"-Infinity", 9, -INFINITY},
      {"0.1", 3, 0.1},
      {"3.14159", 7, 3.14159},
      {"1e-300", 6, 1e-300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* last = c.text + std::strlen(c.text);
    // None of the texts stands for -99, so finding it afterwards proves that a refused read stored
    // nothing.
    double portable = -99, standard = -99;
    auto mine = portableRealFromChars(c.text, last, portable);
    auto theirs = std::from_chars(c.text, last, standard);
    EXPECT_EQ(mine.end, theirs.ptr);
    EXPECT_EQ(mine.error, theirs.ec);
    EXPECT_EQ(static_cast<std::size_t>(mine.end - c.text), c.used);
    if (c.used) {
      EXPECT_EQ(portable, c.value);
      EXPECT_EQ(portable, standard);
    } else {
      EXPECT_EQ(portable, -99) << "a refused text leaves the value alone";
    }
  }
  // NaN is unequal to itself, so this text cannot go through the table's EXPECT_EQ on values.
  double nan = 0;
  EXPECT_EQ(portableRealFromChars("nan", "nan" + 3, nan).error, std::errc());
  EXPECT_TRUE(std::isnan(nan));
}

TEST(RealTextTest, OutOfRangeIsReportedAndLeavesTheValue) {
  const char* texts[] = {"1e400", "-1e400"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    double value = 42;
    auto result = portableRealFromChars(text, text + std::strlen(text), value);
    EXPECT_EQ(result.error, std::errc::result_out_of_range);
    // The whole number is consumed although nothing is stored, so a caller can tell this from a
    // refused text, whose end stays at the start.
    EXPECT_EQ(result.end, text + std::strlen(text));
    EXPECT_EQ(value, 42);
  }
}

TEST(RealTextTest, EveryShortestTextReadsBackAsTheSameDouble) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> spread(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) {
    // The power of ten runs from -20 to 19, which takes magnitudes up to about 1e25 and makes both
    // plain and exponent forms likely.
    double value = spread(random) * std::pow(10.0, static_cast<int>(random() % 40) - 20);
    std::string text = portableText(value);
    double back = 0;
    auto result = portableRealFromChars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.error, std::errc()) << text;
    ASSERT_EQ(back, value) << text;
  }
}
