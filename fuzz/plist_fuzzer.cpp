// Property lists: whatever reads must write back and read back as the same value.
#include <algorithm>
#include <cmath>

#include "FuzzScratch.h"
#include "base/Value.h"
#include "resource/Plist.h"

namespace {

using kiln::Value;

std::string withoutNul(std::string text) {
  std::erase(text, '\0');
  return text;
}

// What a date becomes once written: whole seconds within years 1 to 9999.
double writtenDate(double seconds) {
  if (std::isnan(seconds)) return 0;
  return std::clamp(std::floor(seconds), -62135596800.0, 253402300799.0);
}

// Whether `reread` is what writing `original` should give back: nulls inside containers are
// left out, strings lose their NUL characters (XML has no form for them), dates keep whole
// seconds.
bool readsBackAs(const Value& original, const Value& reread) {
  if (original.type() != reread.type()) return false;
  switch (original.type()) {
    case Value::Type::Real: {
      double a = original.asDouble(), b = reread.asDouble();
      return (std::isnan(a) && std::isnan(b)) || a == b;
    }
    case Value::Type::String:
      return withoutNul(original.asString()) == reread.asString();
    case Value::Type::Date:
      return writtenDate(original.asDate().secondsSince1970) == reread.asDate().secondsSince1970;
    case Value::Type::Map: {
      auto next = reread.asMap().begin(), end = reread.asMap().end();
      for (const auto& [key, value] : original.asMap()) {
        if (value.isNull()) continue;
        if (next == end || next->first != withoutNul(key) || !readsBackAs(value, next->second))
          return false;
        ++next;
      }
      return next == end;
    }
    case Value::Type::Vector: {
      const kiln::ValueVector& back = reread.asVector();
      std::size_t next = 0;
      for (const Value& element : original.asVector()) {
        if (element.isNull()) continue;
        if (next == back.size() || !readsBackAs(element, back[next])) return false;
        ++next;
      }
      return next == back.size();
    }
    default:
      return original == reread;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzScratch::instance();
  Value value = kiln::parsePlist(asText(data, size), "input");
  if (value.isNull()) return 0;
  std::string written = kiln::writePlist(value);
  Value reread = kiln::parsePlist(written, "written");
  FUZZ_CHECK(!reread.isNull());
  FUZZ_CHECK(readsBackAs(value, reread));
  // Written once, the text is a fixed point.
  FUZZ_CHECK(kiln::writePlist(reread) == written);
  return 0;
}
