/*
 * Holds loosely typed data and converts it on request. The as... accessors branch on type(), which
 * is the variant's index, so the enumerators must stay in the order of the variant's alternatives.
 * Text is read through parseInteger and parseReal, which share the trimming and sign rules, and
 * reals are written through realToChars. ValueMap keeps its entries in a vector and adds a hash
 * index once there are more than 16, with indexOf choosing between scan and index.
 */
#include "base/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/RealText.h"

namespace kiln {

namespace {

// Below this size a linear scan beats hashing, and the map stays as cheap to copy as a vector.
constexpr std::size_t kIndexedMapSize = 16;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars takes a leading '-' but not a '+'.
std::string_view withoutPlus(std::string_view text) {
  // Only a single sign is dropped: "+5" becomes "5", while "+-5" keeps its plus and is refused
  // later instead of passing as -5.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  return text;
}

// b must be lower case, as only a is folded.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// Casting NaN or a double outside the 64-bit range is undefined, so both are dealt with before the
// cast. -2.7 gives -2.
std::optional<std::int64_t> truncate(double real) {
  if (std::isnan(real)) return std::nullopt;
  // 2^63 is exactly representable; anything at or past it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (real >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (real <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(real);
}

// One static instance per type, built on first use, lets an accessor return a reference when it
// has no value to refer to.
template <class T>
const T& emptyOf() {
  static const T empty;
  return empty;
}

}  // namespace

std::optional<std::int64_t> parseInteger(std::string_view text) {
  text = withoutPlus(trim(text));
  std::int64_t result = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12px"
  // reads 12 but is refused. A number too large for 64 bits sets error and is refused as well.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return result;
}

std::optional<double> parseReal(std::string_view text) {
  text = withoutPlus(trim(text));
  double result = 0;
  auto [end, error] = realFromChars(text.data(), text.data() + text.size(), result);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::invalid_argument) return std::nullopt;
  // Out of range still means the text was a number; strtod rounds it to infinity or to the
  // nearest tiny value, which is what a reader of the text would expect.
  if (error == std::errc::result_out_of_range)
    return std::strtod(std::string(text).c_str(), nullptr);
  return result;
}

// ValueMap

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
  // Going through set makes a repeated key keep its first position and take its last value.
  for (const Entry& entry : entries) set(entry.first, entry.second);
}

// An empty index_ means the entries are scanned. A filled one is the only place searched, so it
// must cover each entry with its current position.
std::ptrdiff_t ValueMap::indexOf(std::string_view key) const {
  if (!index_.empty()) {
    auto found = index_.find(key);
    return found == index_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void ValueMap::rebuildIndex() {
  index_.clear();
  // Leaves the index empty at 16 entries or fewer, so erasing one of 17 returns the map to
  // scanning.
  if (entries_.size() <= kIndexedMapSize) return;
  index_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

void ValueMap::set(std::string key, Value value) {
  std::ptrdiff_t at = indexOf(key);
  if (at >= 0) {
    entries_[static_cast<std::size_t>(at)].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
  if (!index_.empty()) {
    // key has been moved from by now, so its text is taken from the stored entry.
    index_.emplace(entries_.back().first, entries_.size() - 1);
  } else if (entries_.size() > kIndexedMapSize) {
    rebuildIndex();
  }
}

const Value* ValueMap::find(std::string_view key) const {
  std::ptrdiff_t at = indexOf(key);
  return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)].second;
}

Value* ValueMap::find(std::string_view key) {
  std::ptrdiff_t at = indexOf(key);
  return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)].second;
}

bool ValueMap::erase(std::string_view key) {
  std::ptrdiff_t at = indexOf(key);
  if (at < 0) return false;
  entries_.erase(entries_.begin() + at);
  // Every later entry moved down by one; erasing is rare, so renumber from scratch.
  if (!index_.empty()) rebuildIndex();
  return true;
}

void ValueMap::clear() {
  entries_.clear();
  index_.clear();
}

bool operator==(const ValueMap& a, const ValueMap& b) {
  // index_ is left out, as it is derived from entries_.
  return a.entries_ == b.entries_;
}

// Value

Value::Value(const char* text) {
  // Building a std::string from a null pointer is undefined, so storage_ then stays at its
  // monostate.
  if (text) storage_ = std::string(text);
}

std::int64_t Value::asInt64(std::int64_t fallback) const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(storage_) ? 1 : 0;
    case Type::Integer:
      return std::get<std::int64_t>(storage_);
    case Type::Real:
      return truncate(std::get<double>(storage_)).value_or(fallback);
    case Type::String: {
      const std::string& text = std::get<std::string>(storage_);
      // Integers are tried first because a double cannot hold every 64-bit value exactly. "2.5"
      // fails here, is read as a real and truncates to 2; "9223372036854775808" overflows here, is
      // read as 2^63 and saturates at the largest integer.
      if (auto integer = parseInteger(text)) return *integer;
      if (auto real = parseReal(text)) return truncate(*real).value_or(fallback);
      return fallback;
    }
    default:
      return fallback;
  }
}

int Value::asInt(int fallback) const {
  // The fallback is already an int, so the clamp leaves it unchanged. With a 32-bit int, a stored
  // 3000000000 gives 2147483647.
  std::int64_t wide = asInt64(fallback);
  if (wide > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (wide < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(wide);
}

double Value::asDouble(double fallback) const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(storage_) ? 1.0 : 0.0;
    case Type::Integer:
      // Integers beyond 2^53 may be rounded here.
      return static_cast<double>(std::get<std::int64_t>(storage_));
    case Type::Real:
      return std::get<double>(storage_);
    case Type::String:
      return parseReal(std::get<std::string>(storage_)).value_or(fallback);
    default:
      return fallback;
  }
}

float Value::asFloat(float fallback) const {
  return static_cast<float>(asDouble(static_cast<double>(fallback)));
}

bool Value::asBool(bool fallback) const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(storage_);
    case Type::Integer:
      return std::get<std::int64_t>(storage_) != 0;
    case Type::Real: {
      double real = std::get<double>(storage_);
      // NaN compares unequal to 0 and would count as true, so it gives the fallback instead.
      return std::isnan(real) ? fallback : real != 0;
    }
    case Type::String: {
      std::string_view text = trim(std::get<std::string>(storage_));
      if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return true;
      if (equalsIgnoringCase(text, "false") || equalsIgnoringCase(text, "no")) return false;
      // "0.0" gives false and "3" gives true; empty text is not a number and gives the fallback.
      auto real = parseReal(text);
      return real && !std::isnan(*real) ? *real != 0 : fallback;
    }
    default:
      return fallback;
  }
}

std::string Value::asString(std::string_view fallback) const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(storage_) ? "true" : "false";
    case Type::Integer:
      return std::to_string(std::get<std::int64_t>(storage_));
    case Type::Real: {
      // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
      // so 32 are enough.
      char buffer[32];
      char* end = realToChars(buffer, buffer + sizeof buffer, std::get<double>(storage_));
      return std::string(buffer, end ? end : buffer);
    }
    case Type::String:
      return std::get<std::string>(storage_);
    default:
      return std::string(fallback);
  }
}

ValueDate Value::asDate(ValueDate fallback) const {
  const ValueDate* date = std::get_if<ValueDate>(&storage_);
  return date ? *date : fallback;
}

// The reference points either into storage_ or at the shared empty instance, so do not keep it
// across a change to this value.
const ValueBytes& Value::asData() const {
  const ValueBytes* bytes = std::get_if<ValueBytes>(&storage_);
  return bytes ? *bytes : emptyOf<ValueBytes>();
}

const ValueMap& Value::asMap() const {
  const ValueMap* map = std::get_if<ValueMap>(&storage_);
  return map ? *map : emptyOf<ValueMap>();
}

const ValueVector& Value::asVector() const {
  const ValueVector* vector = std::get_if<ValueVector>(&storage_);
  return vector ? *vector : emptyOf<ValueVector>();
}

const Value& Value::operator[](std::string_view key) const {
  const Value* found = find(key);
  // A missing key gives the shared null value, whose own lookups give null again, so
  // value["a"]["b"] needs no check in between.
  return found ? *found : null();
}

const Value* Value::find(std::string_view key) const {
  const ValueMap* map = std::get_if<ValueMap>(&storage_);
  return map ? map->find(key) : nullptr;
}

const Value& Value::element(std::size_t index) const {
  const ValueVector* vector = std::get_if<ValueVector>(&storage_);
  return vector && index < vector->size() ? (*vector)[index] : null();
}

bool operator==(const Value& a, const Value& b) {
  return a.storage_ == b.storage_;
}

const Value& Value::null() {
  return emptyOf<Value>();
}

const char* typeName(Value::Type type) {
  // Without a default case, compilers that check enum switches can report an enumerator that has
  // no name here. The final return covers a number outside the enum.
  switch (type) {
    case Value::Type::Null:
      return "null";
    case Value::Type::Bool:
      return "bool";
    case Value::Type::Integer:
      return "integer";
    case Value::Type::Real:
      return "real";
    case Value::Type::String:
      return "string";
    case Value::Type::Data:
      return "data";
    case Value::Type::Date:
      return "date";
    case Value::Type::Map:
      return "map";
    case Value::Type::Vector:
      return "vector";
  }
  return "unknown";
}

}  // namespace kiln
