/*
 * Reads and writes XML property lists as Value trees. On the way in, readPlist fetches the bytes,
 * parsePlist lets pugixml build a node tree, and Reader walks that tree recursively into a Value,
 * stopping at the first error; readDataPlist then also refuses numbers that do not fit a float. On
 * the way out, writePlist recurses over the Value and appends text to one string. Failures to read
 * give one log line and a default Value. Dates pass through calendar helpers that count days from
 * 1970-01-01.
 */
#include "resource/Plist.h"

#include "base/Base64.h"

#include <sys/stat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "base/Log.h"
#include "base/RealText.h"
#include "resource/FileSystem.h"

namespace kiln {

namespace {

// Calendar arithmetic on the proleptic Gregorian calendar, valid for any year.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so that the leap day is the last day of a year; January and
  // February belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Shifting a negative year by 399 makes the division round down: year -1 falls in era -1, not 0,
  // and yearOfEra stays within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0. For May, m is 2 and
  // the result is 61, the 31 days of March plus the 30 of April.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 1970-01-01 the era is 4 and dayOfEra is 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of daysFromCivil, undoing its steps in reverse order with the same March-based year.
CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // The corrections take out the leap days so that a plain division by 365 works. On the last day
  // of an era, 146096, they leave 145999 and so year 399; without the last term it would be 400.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula of daysFromCivil: day 306 gives shifted month 10, which is January,
  // and then day 1.
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The month must be 1 to 12, as it indexes the table; parseDate checks that before it calls.
// Century years are leap only when 400 divides them: February has 28 days in 1900 and 29 in 2000.
unsigned daysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string_view trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// "YYYY-MM-DDTHH:MM:SSZ", optionally with a fraction of a second before the Z.
std::optional<double> parseDate(std::string_view text) {
  text = trimmed(text);
  // The shortest form, such as "2024-01-02T03:04:05Z", has 20 characters, so the fixed positions
  // read below are all inside the text.
  if (text.size() < 20 || text.back() != 'Z') return std::nullopt;
  // Accepts digits only, with no sign or space; with at most four of them the result cannot
  // overflow.
  auto number = [&](std::size_t at, std::size_t length) -> std::optional<unsigned> {
    unsigned result = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      result = result * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return result;
  };
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  double fraction = 0;
  // What stands between the seconds and the Z: for a text ending in "05.25Z" this is ".25". A
  // point without digits is refused.
  std::string_view rest = text.substr(19, text.size() - 20);
  if (!rest.empty()) {
    if (rest.size() < 2 || rest.front() != '.') return std::nullopt;
    for (std::size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    }
    std::string digits = "0" + std::string(rest);
    realFromChars(digits.data(), digits.data() + digits.size(), fraction);
  }
  std::int64_t days = daysFromCivil(*year, *month, *day);
  // For "1970-01-02T00:00:01.25Z" days is 1, and the sum is 86400 + 1 + 0.25 = 86401.25.
  return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second) + fraction;
}

std::string formatDate(double secondsSince1970) {
  // Years 1 to 9999 are the ones the four-digit form can hold.
  constexpr double kFirst = -62135596800.0;  // 0001-01-01T00:00:00Z
  constexpr double kLast = 253402300799.0;   // 9999-12-31T23:59:59Z
  // A fraction is rounded down to the whole second and NaN becomes 0. Infinities end up at the
  // first or last date, so the cast below stays in range.
  double clamped =
      std::isnan(secondsSince1970) ? 0 : std::clamp(std::floor(secondsSince1970), kFirst, kLast);
  auto seconds = static_cast<std::int64_t>(clamped);
  // Rounds down for times before 1970, so that inDay is never negative: -1 gives day -1 and inDay
  // 86399, which prints as 1969-12-31T23:59:59Z.
  std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  std::int64_t inDay = seconds - days * 86400;
  CivilDate date = civilFromDays(days);
  return format("%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(date.year),
                date.month, date.day, static_cast<long long>(inDay / 3600),
                static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
}

bool isBlank(const char* text) {
  return trimmed(text).empty();
}

// Content quoted in a log line, cut short so that a huge bad value keeps the line readable.
std::string excerpt(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  if (text.size() <= kLongest) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kLongest)) + "...\"";
}

// Turns the pugixml tree into a Value. A step that returns false has already recorded its message
// through fail(), so callers just pass the false up. It keeps only a view of the XML text, which
// must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view xml) : xml_(xml) {}

  // The one object inside <plist>, or false with error() set.
  bool readDocument(const pugi::xml_document& document, Value& out) {
    pugi::xml_node root;
    for (pugi::xml_node child : document.children()) {
      if (child.type() != pugi::node_element) continue;
      if (root) return fail(child, "more than one root element");
      root = child;
    }
    if (!root) return fail(document, "no root element");
    if (std::strcmp(root.name(), "plist") != 0) {
      return fail(root, format("the root element is <%s>, not <plist>", root.name()));
    }
    pugi::xml_node object;
    for (pugi::xml_node child : root.children()) {
      if (!checkContainerChild(root, child)) return false;
      if (child.type() != pugi::node_element) continue;
      if (object) return fail(child, "<plist> holds more than one object");
      object = child;
    }
    if (!object) return fail(root, "<plist> is empty");
    // The object itself is at depth 1, so kMaxPlistDepth nested containers are accepted and one
    // more is refused.
    return read(object, 1, out);
  }

  const std::string& error() const { return error_; }

  // " (line N)" for a byte offset into the text, for log lines.
  std::string lineOf(std::ptrdiff_t offset) const {
    // pugixml gives a negative offset for a node whose place it does not know; the message then
    // goes without a line number. Larger offsets are clamped so that the count stays inside the
    // text.
    if (offset < 0) return {};
    auto end = xml_.begin() +
               static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(offset), xml_.size()));
    return format(" (line %td)", std::count(xml_.begin(), end, '\n') + 1);
  }

 private:
  bool read(pugi::xml_node node, int depth, Value& out) {
    std::string_view name = node.name();
    if (name == "dict" || name == "array") {
      // Only containers are held to the limit: a string or number inside the deepest allowed
      // container is still read. The check also bounds the recursion through readDict and
      // readArray.
      if (depth > kMaxPlistDepth) {
        return fail(node, format("containers nested deeper than %d", kMaxPlistDepth));
      }
      return name == "dict" ? readDict(node, depth, out) : readArray(node, depth, out);
    }
    if (name == "true" || name == "false") {
      out = Value(name == "true");
      return true;
    }
    std::string text;
    if (!textOf(node, text)) return false;
    if (name == "string") {
      out = Value(std::move(text));
    } else if (name == "integer") {
      auto integer = parseInteger(text);
      if (!integer) {
        return fail(node, format("<integer> %s is not a 64-bit integer", excerpt(text).c_str()));
      }
      out = Value(*integer);
    } else if (name == "real") {
      auto real = parseReal(text);
      if (!real) return fail(node, format("<real> %s is not a number", excerpt(text).c_str()));
      out = Value(*real);
    } else if (name == "data") {
      auto bytes = decodeBase64(text);
      if (!bytes) return fail(node, "<data> is not valid base64");
      out = Value(std::move(*bytes));
    } else if (name == "date") {
      auto seconds = parseDate(text);
      if (!seconds) {
        return fail(node, format("<date> %s is not YYYY-MM-DDTHH:MM:SSZ", excerpt(text).c_str()));
      }
      out = Value(ValueDate{*seconds});
    } else if (name == "key") {
      return fail(node, "<key> outside a <dict>");
    } else {
      return fail(node, format("unknown element <%s>", node.name()));
    }
    return true;
  }

  bool readDict(pugi::xml_node node, int depth, Value& out) {
    ValueMap map;
    // Holds a key that still waits for its value, so elements must alternate between key and
    // value. Being optional, it tells an empty key, which is valid, from no key at all.
    std::optional<std::string> key;
    pugi::xml_node keyNode;
    for (pugi::xml_node child : node.children()) {
      if (!checkContainerChild(node, child)) return false;
      if (child.type() != pugi::node_element) continue;
      if (!key) {
        if (std::strcmp(child.name(), "key") != 0) {
          return fail(child, format("<%s> in a <dict> where a <key> belongs", child.name()));
        }
        key.emplace();
        if (!textOf(child, *key)) return false;
        // Kept for the check after the loop, so that a key without a value is reported at its own
        // line.
        keyNode = child;
        continue;
      }
      Value value;
      if (!read(child, depth + 1, value)) return false;
      map.set(std::move(*key), std::move(value));
      // Moving the string out leaves the optional engaged; without the reset the next <key> would
      // be read as a value.
      key.reset();
    }
    if (key) return fail(keyNode, format("<key> %s has no value", excerpt(*key).c_str()));
    // The result is set only once the whole dictionary has been read, so a failure inside leaves
    // no partial one in out.
    out = Value(std::move(map));
    return true;
  }

  bool readArray(pugi::xml_node node, int depth, Value& out) {
    ValueVector vector;
    for (pugi::xml_node child : node.children()) {
      if (!checkContainerChild(node, child)) return false;
      if (child.type() != pugi::node_element) continue;
      vector.emplace_back();
      // Reads straight into the new element. The reference stays good because nested arrays grow
      // vectors of their own.
      if (!read(child, depth + 1, vector.back())) return false;
    }
    out = Value(std::move(vector));
    return true;
  }

  // Between the elements of a container only white space and comments may stand.
  bool checkContainerChild(pugi::xml_node parent, pugi::xml_node child) {
    bool text = child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
    // White space can reach this point, for example as the only content of <array> </array>, which
    // the parse options keep as a text node.
    if (text && !isBlank(child.value())) {
      return fail(child, format("text inside <%s>", parent.name()));
    }
    return true;
  }

  // The element's text, character data sections included; comments are skipped.
  bool textOf(pugi::xml_node node, std::string& text) {
    text.clear();
    for (pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        // One text may be split over several nodes: "a", a comment and "b" give "ab", and a
        // character data section is joined on in the same way.
        text += child.value();
      } else if (child.type() == pugi::node_element) {
        return fail(child, format("<%s> inside <%s>", child.name(), node.name()));
      }
    }
    return true;
  }

  // Returns false in every case, so that a caller can record the error and leave in one statement.
  bool fail(pugi::xml_node node, const std::string& message) {
    error_ = message + lineOf(node.offset_debug());
    return false;
  }

  std::string_view xml_;
  std::string error_;
};

void writeEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':
        // A bare carriage return would be folded into a line break by the reader.
        out += "&#13;";
        break;
      case '\0':
        // XML has no form for it at all.
        break;
      default:
        // The cast matters where char is signed: bytes of UTF-8 sequences would be negative there
        // and count as control characters. With it they are copied unchanged, while a byte of
        // value 1 becomes "&#1;".
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
          out += format("&#%d;", c);
        } else {
          out += c;
        }
    }
  }
}

std::string formatReal(double real) {
  if (std::isnan(real)) return "nan";
  if (std::isinf(real)) return real > 0 ? "+infinity" : "-infinity";
  char buffer[32];
  char* end = realToChars(buffer, buffer + sizeof buffer, real);
  // A null end from realToChars gives an empty string instead of a read of the unfilled buffer.
  return std::string(buffer, end ? end : buffer);
}

// Appends one value on lines of its own, indented by a tab for each level. Null has no element in
// the format, so the callers leave nulls out before they get here.
void writeValue(std::string& out, const Value& value, int depth) {
  auto indent = [&](int level) { out.append(static_cast<std::size_t>(level), '\t'); };
  indent(depth);
  switch (value.type()) {
    case Value::Type::Null:
      break;
    case Value::Type::Bool:
      out += value.asBool() ? "<true/>" : "<false/>";
      break;
    case Value::Type::Integer:
      out += "<integer>" + std::to_string(value.asInt64()) + "</integer>";
      break;
    case Value::Type::Real:
      out += "<real>" + formatReal(value.asDouble()) + "</real>";
      break;
    case Value::Type::String:
      out += "<string>";
      writeEscaped(out, value.asString());
      out += "</string>";
      break;
    case Value::Type::Data:
      out += "<data>" + encodeBase64(value.asData()) + "</data>";
      break;
    case Value::Type::Date:
      out += "<date>" + formatDate(value.asDate().secondsSince1970) + "</date>";
      break;
    case Value::Type::Map:
      if (value.asMap().empty()) {
        out += "<dict/>";
        break;
      }
      out += "<dict>\n";
      for (const auto& [key, entry] : value.asMap()) {
        // The key is dropped together with its null value; a <key> with nothing after it would
        // make readDict fail.
        if (entry.isNull()) continue;
        indent(depth + 1);
        out += "<key>";
        writeEscaped(out, key);
        out += "</key>\n";
        writeValue(out, entry, depth + 1);
      }
      indent(depth);
      out += "</dict>";
      break;
    case Value::Type::Vector:
      if (value.asVector().empty()) {
        out += "<array/>";
        break;
      }
      out += "<array>\n";
      for (const Value& element : value.asVector()) {
        // Null elements are skipped, so those after them move up: an array of 1, null and 2 is
        // read back with two elements.
        if (!element.isNull()) writeValue(out, element, depth + 1);
      }
      indent(depth);
      out += "</array>";
      break;
  }
  out += '\n';
}

}  // namespace

Value parsePlist(std::string_view xml, const std::string& nameForLog) {
  pugi::xml_document document;
  // Keeps a string made only of spaces, which the parser would otherwise drop.
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
  pugi::xml_parse_result parsed =
      document.load_buffer(xml.data(), xml.size(), kOptions, pugi::encoding_auto);
  // Built on the original text before the result is checked, because its lineOf is also needed to
  // place a pugixml syntax error.
  Reader reader(xml);
  if (!parsed) {
    log("kiln: cannot read property list \"%s\": %s%s", nameForLog.c_str(), parsed.description(),
        reader.lineOf(parsed.offset).c_str());
    return {};
  }
  Value value;
  if (!reader.readDocument(document, value)) {
    log("kiln: cannot read property list \"%s\": %s", nameForLog.c_str(), reader.error().c_str());
    return {};
  }
  return value;
}

Value readPlist(const std::string& name) {
  const FileSystem& files = FileSystem::instance();
  // Only a regular file is read: reading a folder through a stream throws.
  struct stat status;
  // The checks run in order and stop at the first that fails, so bytes is filled whenever problem
  // stays null. tryReadFile logs nothing itself, which leaves the one line below.
  const char* problem = nullptr;
  std::optional<std::vector<std::uint8_t>> bytes;
  if (::stat(files.fullPath(name).c_str(), &status) != 0) {
    problem = "no such file";
  } else if (!S_ISREG(status.st_mode)) {
    problem = "not a regular file";
  } else if (!(bytes = files.tryReadFile(name))) {
    problem = "the file cannot be read";
  }
  if (problem) {
    log("kiln: cannot read property list \"%s\": %s", name.c_str(), problem);
    return {};
  }
  return parsePlist(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                    name);
}

namespace {

// A number the engine can hold in a float without it turning into an infinity.
bool holdsAsFloat(double number) {
  return std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
}

// Looks depth first and stops at the first number that does not fit. The path is put together on
// the way back: the number leaves it empty and each container puts its key or index in front. For
// a map whose "a" is an array of 1 and 1e39, it grows from "" to "1" to "a/1".
bool findNonFinite(const Value& value, std::string& path) {
  switch (value.type()) {
    case Value::Type::Real:
      return !holdsAsFloat(value.asDouble());
    case Value::Type::String: {
      // Text that reads as a number is held to the same limit, while other text passes.
      auto number = parseReal(value.asString());
      return number && !holdsAsFloat(*number);
    }
    case Value::Type::Map:
      for (const auto& [key, item] : value.asMap()) {
        if (findNonFinite(item, path)) {
          path = path.empty() ? key : key + "/" + path;
          return true;
        }
      }
      return false;
    case Value::Type::Vector: {
      const ValueVector& items = value.asVector();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (findNonFinite(items[i], path)) {
          path = path.empty() ? std::to_string(i) : std::to_string(i) + "/" + path;
          return true;
        }
      }
      return false;
    }
    default:
      // Integers need no check: 64 bits reach about 9.2e18, far below the float limit near 3.4e38.
      return false;
  }
}

}  // namespace

std::optional<std::string> findNonFiniteNumber(const Value& value) {
  // Nesting is bounded by kMaxPlistDepth, so the walk's recursion is too.
  std::string path;
  // An empty path is still a find: the top value itself is the number. Only nullopt means that
  // every number fits.
  if (!findNonFinite(value, path)) return std::nullopt;
  return path;
}

Value readDataPlist(const std::string& name) {
  Value value = readPlist(name);
  // One number out of range refuses the whole list, so callers never get a tree with that entry
  // left out.
  if (auto where = findNonFiniteNumber(value)) {
    log("kiln: cannot read property list \"%s\": the number at \"%s\" is not finite", name.c_str(),
        where->empty() ? "(top)" : where->c_str());
    return {};
  }
  return value;
}

std::string writePlist(const Value& value) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  // A null value leaves <plist> without an object, a form that parsePlist reports as empty.
  if (!value.isNull()) writeValue(out, value, 0);
  out += "</plist>\n";
  return out;
}

}  // namespace kiln
