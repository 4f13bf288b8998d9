/*
 * Checks how Value converts, compares, copies and looks up its contents, and how ValueMap and the
 * two number parsers behave at their edges. The conversion tests share one shape: a local table of
 * inputs and literal expectations, one loop, and one accessor called on each row. Conversions are
 * given a fallback, so a failed conversion can be told apart from a genuine zero or false. The map
 * tests instead run a sequence of sets and erases and then look at order, size and lookups. The
 * tests share nothing but two constants, so they can run in any order.
 */
#include "base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kiln {
namespace {

// NaN is unequal to itself, so it serves here as an input and not as an expected value; rows that
// use it expect the fallback.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ValueTest, ConstructorsGiveTheirType) {
  struct Case {
    Value value;
    Value::Type type;
  };
  // A bare nullptr and a null character pointer both have to end up Null, so the second must be
  // caught before its text is read. Narrow and wide integers share the one Integer type, and float
  // and double share Real.
  const Case cases[] = {
      {Value(), Value::Type::Null},
      {Value(nullptr), Value::Type::Null},
      {Value(static_cast<const char*>(nullptr)), Value::Type::Null},
      {Value(true), Value::Type::Bool},
      {Value(7), Value::Type::Integer},
      {Value(std::uint8_t{7}), Value::Type::Integer},
      {Value(std::int64_t{1} << 40), Value::Type::Integer},
      {Value(2.5), Value::Type::Real},
      {Value(2.5f), Value::Type::Real},
      // A literal must not decay to a pointer and become a bool.
      {Value("text"), Value::Type::String},
      {Value(std::string("text")), Value::Type::String},
      {Value(ValueBytes{1, 2}), Value::Type::Data},
      {Value(ValueDate{0}), Value::Type::Date},
      {Value(ValueMap{}), Value::Type::Map},
      {Value(ValueVector{}), Value::Type::Vector},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.type(), c.type) << typeName(c.value.type()) << " vs " << typeName(c.type);
  }
}

TEST(ValueTest, AsIntConvertsWhatHasANumberAndFallsBackOtherwise) {
  struct Case {
    Value value;
    int expected;
  };
  // No row converts to -99, so a result of -99 can only have come from the fallback.
  const int fallback = -99;
  // Reals are cut towards zero: 3.9 gives 3 and -3.9 gives -3. Text may have spaces around it, one
  // sign and an exponent, but the whole of it has to be a number, so "12abc" falls back instead of
  // giving 12.
  const Case cases[] = {
      {Value(411), 411},
      {Value(-5), -5},
      {Value(3.9), 3},
      {Value(-3.9), -3},
      {Value(true), 1},
      {Value(false), 0},
      {Value("411"), 411},
      {Value(" 42\n"), 42},
      {Value("+8"), 8},
      {Value("-17"), -17},
      {Value("4.7"), 4},
      {Value("1e3"), 1000},
      {Value("abc"), fallback},
      {Value(""), fallback},
      {Value("12abc"), fallback},
      {Value("0x10"), fallback},
      {Value("+-3"), fallback},
      {Value("nan"), fallback},
      {Value(kNan), fallback},
      {Value(), fallback},
      {Value(ValueMap{{"a", 1}}), fallback},
      {Value(ValueVector{Value(1)}), fallback},
      {Value(ValueBytes{1}), fallback},
      {Value(ValueDate{100}), fallback},
      // Out of int's range: clamped, never wrapped.
      {Value(std::int64_t{1} << 40), std::numeric_limits<int>::max()},
      {Value(-1e300), std::numeric_limits<int>::min()},
      {Value(kInfinity), std::numeric_limits<int>::max()},
      {Value("99999999999999999999999"), std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.asInt(fallback), c.expected) << c.value.asString("<not text>");
  }
  // Without an argument the fallback is zero.
  EXPECT_EQ(Value().asInt(), 0);
}

TEST(ValueTest, AsInt64KeepsTheFullRange) {
  const std::int64_t big = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(Value(big).asInt64(), big);
  // The magnitude of this minimum is one more than the maximum, so reading the digits as a
  // positive number and negating afterwards would overflow.
  EXPECT_EQ(Value("-9223372036854775808").asInt64(), std::numeric_limits<std::int64_t>::min());
  // An int64 ends near 9.22e18. Casting a double beyond that is undefined in C++, so the range has
  // to be checked before the cast.
  EXPECT_EQ(Value(1e19).asInt64(), big);
  EXPECT_EQ(Value(-1e19).asInt64(), std::numeric_limits<std::int64_t>::min());
}

TEST(ValueTest, AsDoubleAndAsFloat) {
  struct Case {
    Value value;
    double expected;
  };
  const double fallback = -1.5;
  // Text too large for a double becomes infinity and still counts as converted, whereas trailing
  // letters as in "2.5kg" make the conversion fail.
  const Case cases[] = {
      {Value(0.25), 0.25},         {Value(3), 3.0},
      {Value(true), 1.0},          {Value("2.5"), 2.5},
      {Value(" -1e-3 "), -1e-3},   {Value("7"), 7.0},
      {Value("1e999"), kInfinity}, {Value("2.5kg"), fallback},
      {Value(), fallback},         {Value(ValueDate{5}), fallback},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.asDouble(fallback), c.expected) << c.value.asString("<not text>");
  }
  // The text may pass through a double before it is narrowed, so this comparison allows a few
  // units of rounding in the last place.
  EXPECT_FLOAT_EQ(Value("0.1").asFloat(), 0.1f);
  EXPECT_FLOAT_EQ(Value(ValueMap{}).asFloat(2.5f), 2.5f);
}

TEST(ValueTest, AsBoolReadsWordsAndNumbers) {
  struct Case {
    Value value;
    bool fallback;
    bool expected;
  };
  // Where a conversion is expected, the row's fallback is the opposite of the result, so an
  // accessor that merely returned the fallback would fail. Rows that should fall back, such as NaN
  // and "maybe", have both fields equal.
  const Case cases[] = {
      {Value(true), false, true},
      {Value(false), true, false},
      {Value(1), false, true},
      {Value(0), true, false},
      {Value(-2), false, true},
      {Value(0.0), true, false},
      {Value(0.5), false, true},
      {Value(kNan), true, true},
      {Value("true"), false, true},
      {Value("YES"), false, true},
      {Value("Yes"), false, true},
      {Value("1"), false, true},
      {Value("false"), true, false},
      {Value("NO"), true, false},
      {Value("0"), true, false},
      {Value(" 0.0 "), true, false},
      {Value("maybe"), true, true},
      {Value("maybe"), false, false},
      {Value(""), true, true},
      {Value(), true, true},
      {Value(ValueVector{}), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.asBool(c.fallback), c.expected)
        << c.value.asString("<not text>") << " with fallback " << c.fallback;
  }
}

TEST(ValueTest, AsStringFormatsNumbersSoTheyReadBack) {
  struct Case {
    Value value;
    std::string expected;
  };
  // The smallest int64 is written as a subtraction because 9223372036854775808 does not fit a long
  // long before the minus sign applies. A whole real loses its point, so 3.0 becomes "3", and the
  // byte 65 is not taken for the letter A.
  const Case cases[] = {
      {Value(411), "411"},
      {Value(-9223372036854775807LL - 1), "-9223372036854775808"},
      {Value(0.5), "0.5"},
      {Value(0.1), "0.1"},
      {Value(3.0), "3"},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value("颜色"), "颜色"},
      {Value(), "fallback"},
      {Value(ValueMap{}), "fallback"},
      {Value(ValueBytes{65}), "fallback"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.asString("fallback"), c.expected);
  // The shortest form still reads back to the same double.
  const double awkward = 1.0 / 3.0;
  // One third has no finite decimal form, so a six-digit format would give 0.333333 and read back
  // as a different double.
  EXPECT_EQ(Value(Value(awkward).asString()).asDouble(), awkward);
}

TEST(ValueTest, ContainerAccessorsOnTheWrongTypeAreEmptyAndSafe) {
  const Value number(5);
  EXPECT_TRUE(number.asMap().empty());
  EXPECT_TRUE(number.asVector().empty());
  EXPECT_TRUE(number.asData().empty());
  EXPECT_TRUE(number["key"].isNull());
  EXPECT_EQ(number.find("key"), nullptr);
  EXPECT_TRUE(number.element(0).isNull());
  // Reading the wrong type gives an empty result that can be chained on, but the mutable accessors
  // give null, so code that writes has to check the pointer first.
  EXPECT_EQ(Value(5).mutableMap(), nullptr);
  EXPECT_EQ(Value(5).mutableVector(), nullptr);
  // Chained look-ups through missing levels stay null instead of crashing.
  const Value nested(ValueMap{{"a", ValueMap{{"b", 1}}}});
  EXPECT_EQ(nested["a"]["b"].asInt(), 1);
  EXPECT_TRUE(nested["a"]["missing"]["deeper"].isNull());
  // "b" exists and holds an integer, so this looks a key up in something that is not a map.
  EXPECT_TRUE(nested["a"]["b"]["c"].isNull());

  const Value list(ValueVector{Value("x"), Value(2)});
  EXPECT_EQ(list.element(0).asString(), "x");
  EXPECT_EQ(list.element(1).asInt(), 2);
  EXPECT_TRUE(list.element(2).isNull());
}

TEST(ValueTest, CopiesAreIndependent) {
  Value original(ValueMap{{"list", ValueVector{Value(1)}}, {"name", "a"}});
  Value copy = original;
  EXPECT_EQ(copy, original);
  // The change is made two levels down, in a vector inside the map, so a copy that shared its
  // nested containers would show it in the original too.
  copy.mutableMap()->find("list")->mutableVector()->push_back(Value(2));
  copy.mutableMap()->set("name", "b");
  EXPECT_EQ(original["list"].asVector().size(), 1u);
  EXPECT_EQ(original["name"].asString(), "a");
  EXPECT_NE(copy, original);
}

TEST(ValueTest, EqualityComparesTypeAndContents) {
  EXPECT_EQ(Value(), Value());
  EXPECT_EQ(Value("a"), Value(std::string("a")));
  // The type is compared as well as the number, so 1 and 1.0 differ even though both convert to
  // the same int.
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value(true));
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_NE(Value(ValueBytes{'a'}), Value("a"));
  EXPECT_NE(Value(ValueDate{1}), Value(1.0));
  EXPECT_NE(Value(ValueMap{}), Value(ValueVector{}));
  // Order is part of a map's contents here: it is the file's order.
  EXPECT_NE(Value(ValueMap{{"a", 1}, {"b", 2}}), Value(ValueMap{{"b", 2}, {"a", 1}}));
  // The two sides are built separately, so they are equal only if the comparison goes down through
  // map and vector to the real inside.
  EXPECT_EQ(Value(ValueMap{{"a", ValueVector{Value(1.5)}}}),
            Value(ValueMap{{"a", ValueVector{Value(1.5)}}}));
}

TEST(ValueMapTest, KeepsInsertionOrderAndLastWriteWinsInFirstPosition) {
  ValueMap map;
  map.set("zebra", 1);
  map.set("apple", 2);
  map.set("mango", 3);
  // Setting an existing key replaces its value in place: zebra keeps the first position and now
  // holds 4.
  map.set("zebra", 4);
  std::string keys;
  for (const auto& [key, value] : map) keys += key + "=" + value.asString() + " ";
  EXPECT_EQ(keys, "zebra=4 apple=2 mango=3 ");
  EXPECT_EQ(map.size(), 3u);

  EXPECT_TRUE(map.erase("apple"));
  EXPECT_FALSE(map.erase("apple"));
  EXPECT_EQ(map.find("apple"), nullptr);
  // mango stood behind the erased apple, so its position has just moved forward by one.
  EXPECT_EQ(map.find("mango")->asInt(), 3);
  // The empty string is a key like any other.
  map.set("", 5);
  EXPECT_EQ(map.find("")->asInt(), 5);
}

// Large maps find keys through an index; erasing shifts every later entry, so the index must
// follow.
TEST(ValueMapTest, LargeMapsFindEveryKeyAfterSetsAndErases) {
  ValueMap map;
  const int count = 200;
  for (int i = 0; i < count; ++i) map.set("key" + std::to_string(i), i);
  // Even keys are overwritten with their negative before multiples of three are erased. So key4
  // ends as -4, key5 stays 5 and key6 is gone.
  for (int i = 0; i < count; i += 2) map.set("key" + std::to_string(i), -i);
  for (int i = 0; i < count; i += 3) EXPECT_TRUE(map.erase("key" + std::to_string(i)));
  map.set("late", 1000);

  // Starts at one for "late". Of the 200 keys 67 are multiples of three, which leaves 133 and a
  // final size of 134.
  int expectedSize = 1;
  for (int i = 0; i < count; ++i) {
    const Value* found = map.find("key" + std::to_string(i));
    if (i % 3 == 0) {
      EXPECT_EQ(found, nullptr) << i;
      continue;
    }
    ++expectedSize;
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->asInt(), i % 2 == 0 ? -i : i);
  }
  EXPECT_EQ(map.size(), static_cast<std::size_t>(expectedSize));
  EXPECT_EQ(map.find("late")->asInt(), 1000);
  EXPECT_EQ((map.end() - 1)->first, "late");

  // Shrinking below the index size and growing again must also keep look-ups right.
  ValueMap copy = map;
  // A third of these keys are already missing, so erasing an absent key has to be harmless; "late"
  // alone remains.
  for (int i = 0; i < count; ++i) copy.erase("key" + std::to_string(i));
  EXPECT_EQ(copy.size(), 1u);
  for (int i = 0; i < 40; ++i) copy.set("again" + std::to_string(i), i);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(copy.find("again" + std::to_string(i))->asInt(), i);
  EXPECT_EQ(map.find("key1")->asInt(), 1) << "the original is untouched";
}

TEST(ValueTextTest, ParseIntegerAndParseRealTakeOnlyWholeNumbers) {
  EXPECT_EQ(parseInteger("  -12 "), -12);
  EXPECT_EQ(parseInteger("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  // One above the maximum gives no value here, while asInt clamps oversized text, so that
  // conversion cannot rest on this parser alone.
  EXPECT_EQ(parseInteger("9223372036854775808"), std::nullopt);
  EXPECT_EQ(parseInteger("1.5"), std::nullopt);
  EXPECT_EQ(parseInteger(""), std::nullopt);
  EXPECT_EQ(parseInteger("+"), std::nullopt);
  EXPECT_EQ(parseReal("+2.5e2"), 250.0);
  // Too small a number becomes zero and too large a one becomes a signed infinity; neither counts
  // as malformed.
  EXPECT_EQ(parseReal("1e-400"), 0.0);
  EXPECT_EQ(parseReal("-1e400"), -kInfinity);
  EXPECT_EQ(parseReal("+infinity"), kInfinity);
  EXPECT_TRUE(std::isnan(*parseReal("nan")));
  EXPECT_EQ(parseReal("1.5.2"), std::nullopt);
  EXPECT_EQ(parseReal("e5"), std::nullopt);
}

}  // namespace
}  // namespace kiln
