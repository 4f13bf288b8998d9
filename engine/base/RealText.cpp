/*
 * Turns text into a double and back by one of two routes picked at compile time: the standard
 * library where its feature macro reports support, the portable pair otherwise. The portable
 * reader measures the accepted prefix with scanReal, then has strtod convert exactly that text.
 * The portable writer finds the fewest digits that round-trip, lays them out in plain and in
 * exponent form, and keeps the shorter.
 */
#include "base/RealText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kiln {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// word must be lower case, as only the text is folded. A text shorter than word fails before any
// character is read.
bool startsWithNoCase(const char* first, const char* last, const char* word) {
  std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(last - first) < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = first[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// The end of the longest prefix of [first, last) that the general decimal form accepts, or
// `first` when there is none.
const char* scanReal(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // Tested before "inf", which would otherwise match first and leave "inity" unread.
  if (startsWithNoCase(p, last, "infinity")) return p + 8;
  if (startsWithNoCase(p, last, "inf")) return p + 3;
  if (startsWithNoCase(p, last, "nan")) {
    const char* q = p + 3;
    if (q != last && *q == '(') {
      const char* r = q + 1;
      while (r != last &&
             (isDigit(*r) || (*r >= 'a' && *r <= 'z') || (*r >= 'A' && *r <= 'Z') || *r == '_')) {
        ++r;
      }
      // "nan(ab1)" is taken whole, but "nan(ab" ends after "nan" because the bracket is not
      // closed.
      if (r != last && *r == ')') return r + 1;
    }
    return q;
  }
  const char* digitsStart = p;
  while (p != last && isDigit(*p)) ++p;
  bool any = p != digitsStart;
  if (p != last && *p == '.') {
    const char* afterPoint = p + 1;
    const char* q = afterPoint;
    while (q != last && isDigit(*q)) ++q;
    // A digit on either side is enough: "5." and ".5" pass, while a lone "." leaves any false and
    // is refused below.
    if (any || q != afterPoint) {
      any = true;
      p = q;
    }
  }
  if (!any) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* expStart = q;
    while (q != last && isDigit(*q)) ++q;
    // An exponent without digits stays unread, so "2e+" gives 2 with the end at the 'e'.
    if (q != expStart) p = q;
  }
  return p;
}

}  // namespace

RealParseResult portableRealFromChars(const char* first, const char* last, double& value) {
  const char* end = scanReal(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  // strtod needs a terminating zero, which [first, last) need not have. The cut also keeps strtod
  // from reading "0x10" as hexadecimal, since the scan stops after the 0.
  std::string text(first, end);
  errno = 0;
  char* parsedEnd = nullptr;
  double parsed = std::strtod(text.c_str(), &parsedEnd);
  if (parsedEnd != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  // ERANGE with a finite, non-zero result (a subnormal number) still counts as success. On
  // overflow, or underflow to zero, value is left untouched while end shows how much text was
  // read.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0)) {
    return {end, std::errc::result_out_of_range};
  }
  value = parsed;
  return {end, std::errc()};
}

char* portableRealToChars(char* first, char* last, double value) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    text = std::signbit(value) ? "-0" : "0";
  } else {
    // The fewest significant digits that read back as the same double.
    char scientific[40];
    // Seventeen significant digits identify any double, so the loop needs no more; 0.1 already
    // matches with one.
    int precision = 1;
    for (; precision <= 17; ++precision) {
      std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, value);
      if (std::strtod(scientific, nullptr) == value) break;
    }
    // scientific is "[-]d[.ddd]e[+-]xx": split into the sign, the digits and the exponent.
    std::string s(scientific);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (char c : mantissa) {
      if (c != '.') digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string sci = digits.substr(0, 1);
    if (count > 1) sci += "." + digits.substr(1);
    char expText[16];
    std::snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    sci += expText;

    // For 1234.5 the digits are 12345 and the exponent is 3, so the point goes after the fourth
    // digit. For 0.00012 they are 12 and -4, so three zeros follow the point; "0.00012" ties with
    // "1.2e-04" and wins. 100000 loses to "1e+05".
    std::string fixed;
    if (exponent >= count - 1) {
      // A whole number in plain decimals is written exactly, as the standard's form does.
      char whole[400];
      // The largest double has 309 digits before the point, so whole has room for it.
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
      fixed = whole;
    } else if (exponent >= 0) {
      fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
      fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // As the standard's shortest form: the shorter of the two, plain decimals on a tie.
    text = fixed.size() <= sci.size() ? fixed : sci;
    if (negative) text.insert(0, "-");
  }
  // Checked before copying, so a buffer that is too small is left unchanged. No terminating zero
  // is written; the returned end marks the length.
  if (static_cast<std::size_t>(last - first) < text.size()) return nullptr;
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

RealParseResult realFromChars(const char* first, const char* last, double& value) {
  auto [end, error] = std::from_chars(first, last, value);
  return {end, error};
}

char* realToChars(char* first, char* last, double value) {
  auto [end, error] = std::to_chars(first, last, value);
  return error == std::errc() ? end : nullptr;
}

#else

RealParseResult realFromChars(const char* first, const char* last, double& value) {
  return portableRealFromChars(first, last, value);
}

char* realToChars(char* first, char* last, double value) {
  return portableRealToChars(first, last, value);
}

#endif

}  // namespace kiln
