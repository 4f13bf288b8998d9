#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace kiln {

class Value;

using ValueVector = std::vector<Value>;
using ValueBytes = std::vector<std::uint8_t>;

// A moment in time: seconds since 1970-01-01T00:00:00Z.
struct ValueDate {
  double secondsSince1970 = 0;
  friend bool operator==(const ValueDate&, const ValueDate&) = default;
};

// String keys to values, in insertion order (for a property list: the file's order).
// Setting a key that is already there replaces its value and keeps its first position.
// Two maps are equal when they hold the same entries in the same order.
class ValueMap {
 public:
  using Entry = std::pair<std::string, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;

  ValueMap() = default;
  ValueMap(std::initializer_list<Entry> entries);

  void set(std::string key, Value value);
  // Null when the key is absent. The pointer is valid until the map is next changed.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Returns whether the key was there.
  bool erase(std::string_view key);
  void clear();

  std::size_t size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;

  friend bool operator==(const ValueMap& a, const ValueMap& b);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  std::ptrdiff_t indexOf(std::string_view key) const;
  void rebuildIndex();

  std::vector<Entry> entries_;
  // Key to position, kept only for maps larger than a linear scan should search.
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// A small variant for data read from files and stored settings: none, bool, integer
// (64-bit), real, string, data (bytes), date, map or vector. Maps and vectors are held by
// value, so a copy is a deep copy.
//
// The `as...` accessors never fail: a value of another type converts where that makes
// sense (a string holding a number is read from its text) and gives the fallback otherwise.
class Value {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Data, Date, Map, Vector };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool value) : storage_(value) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) Value(T value) : storage_(static_cast<std::int64_t>(value)) {}
  Value(double value) : storage_(value) {}
  Value(float value) : storage_(static_cast<double>(value)) {}
  // A null pointer makes a null value.
  Value(const char* text);
  Value(std::string text) : storage_(std::move(text)) {}
  Value(std::string_view text) : storage_(std::string(text)) {}
  Value(ValueBytes bytes) : storage_(std::move(bytes)) {}
  Value(ValueDate date) : storage_(date) {}
  Value(ValueMap map) : storage_(std::move(map)) {}
  Value(ValueVector vector) : storage_(std::move(vector)) {}

  Type type() const { return static_cast<Type>(storage_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }
  bool isString() const { return type() == Type::String; }
  bool isMap() const { return type() == Type::Map; }
  bool isVector() const { return type() == Type::Vector; }

  // Integers as they are, reals truncated toward zero (clamped to the range), bools as 1 or
  // 0, strings read from their text ("411", " 7 ", "2.5"); anything else gives the fallback.
  std::int64_t asInt64(std::int64_t fallback = 0) const;
  // asInt64 clamped to the range of int.
  int asInt(int fallback = 0) const;
  // Numbers, bools as 1 or 0, strings read from their text; anything else gives the fallback.
  double asDouble(double fallback = 0) const;
  float asFloat(float fallback = 0) const;
  // Bools; numbers other than 0; strings "true"/"yes"/"false"/"no" (any case) or a number.
  bool asBool(bool fallback = false) const;
  // Strings as they are; numbers in decimal (reals in the shortest form that reads back
  // exactly); bools as "true"/"false". Anything else gives the fallback.
  std::string asString(std::string_view fallback = {}) const;
  ValueDate asDate(ValueDate fallback = {}) const;

  // When the value is not of that type: a reference to an empty one that lives forever.
  const ValueBytes& asData() const;
  const ValueMap& asMap() const;
  const ValueVector& asVector() const;
  // Null when the value is not of that type; for changing a value in place.
  ValueMap* mutableMap() { return std::get_if<ValueMap>(&storage_); }
  ValueVector* mutableVector() { return std::get_if<ValueVector>(&storage_); }

  // The map entry for key, or a null value when this is not a map or the key is absent.
  const Value& operator[](std::string_view key) const;
  // The map entry for key, or null.
  const Value* find(std::string_view key) const;
  // The vector element at index, or a null value when this is not a vector or it is shorter.
  const Value& element(std::size_t index) const;

  // Same type and equal contents: 1 and 1.0 are different values.
  friend bool operator==(const Value& a, const Value& b);

  // A null value that lives forever, for returning by reference.
  static const Value& null();

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueBytes, ValueDate,
               ValueMap, ValueVector>
      storage_;
};

// The rules by which numbers are read from text, shared with the file readers: the whole text
// must be the number, white space around it aside. Integers are decimal with an optional sign
// and must fit in 64 bits; reals also take exponents, "inf" and "nan".
std::optional<std::int64_t> parseInteger(std::string_view text);
std::optional<double> parseReal(std::string_view text);

// "null", "bool", "integer", ... for log lines.
const char* typeName(Value::Type type);

// Defined here because they need Value complete.
inline std::size_t ValueMap::size() const {
  return entries_.size();
}
inline bool ValueMap::empty() const {
  return entries_.empty();
}
inline ValueMap::const_iterator ValueMap::begin() const {
  return entries_.begin();
}
inline ValueMap::const_iterator ValueMap::end() const {
  return entries_.end();
}

}  // namespace kiln
