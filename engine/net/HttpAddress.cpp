/*
 * Checks the text of a URL and returns the reason to refuse it, or an empty string when it passes.
 * The checks run from the whole text to the scheme, host and port, and the first failure decides
 * the answer. Only the form is judged: no name is looked up.
 */
#include "net/HttpAddress.h"

#include <cctype>
#include <string_view>

#include "base/Log.h"

namespace kiln {

namespace {

bool isSchemeCharacter(char c, bool first) {
  if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return !first &&
         (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string httpAddressRefusal(const std::string& url) {
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would compare as negative and be refused as control
    // characters without this conversion.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return "malformed URL (space or control character)";
  }
  std::string_view text(url);
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return "malformed URL (no scheme)";
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeCharacter(text[i], i == 0)) return "malformed URL (no scheme)";
  }
  std::string scheme = lowered(text.substr(0, colon));
  if (scheme != "http" && scheme != "https") {
    return format("unsupported URL scheme \"%s\" (only http and https)",
                  std::string(text.substr(0, colon)).c_str());
  }
  std::string_view rest = text.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return "malformed URL (no host)";
  rest.remove_prefix(2);
  // With none of these delimiters the search gives npos, and substr then takes all the remaining
  // text.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' ends the user information, so "a@b@host:80" leaves "host:80".
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  // A bracketed host holds colons of its own, so the port is sought only after the bracket:
  // "[::1]:8080" splits into "[::1]" and "8080".
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return "malformed URL (bad host)";
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return "malformed URL (bad host)";
      port = after.substr(1);
    }
  } else if (std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
  }
  if (host.empty() || host == "[]") return "malformed URL (no host)";
  if (!port.empty()) {
    // Five digits keep the value at 99999 or less, so the sum below cannot overflow; leading zeros
    // count, and "000080" is refused.
    if (port.size() > 5) return "malformed URL (bad port)";
    long value = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return "malformed URL (bad port)";
      value = value * 10 + (c - '0');
    }
    if (value > 65535) return "malformed URL (bad port)";
  }
  return {};
}

}  // namespace kiln
