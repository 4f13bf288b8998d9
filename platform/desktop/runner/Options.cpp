#include "runner/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool parseUnsigned(const std::string& text, unsigned long long& out) {
  if (text.empty() || text[0] == '-') return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoull(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

bool parseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

bool parseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  unsigned long long a = 0, b = 0;
  if (!parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b)) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

const char* usageText() {
  return "usage: fennerwick [--headless] [--script FILE] [--trace FILE] [--resources DIR]\n"
         "                  [--writable DIR] [--output DIR] [--seed N] [--clock T] [--lang en|zh]\n"
         "                  [--size WxH] [--hold-intro] [--network on|off] [--recommend-url URL]\n"
         "                  [--log]\n";
}

std::optional<RunnerOptions> parseOptions(int argc, char** argv, std::string& error) {
  RunnerOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "fennerwick: " + flag + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--log") {
      o.log = true;
    } else if (flag == "--hold-intro") {
      o.holdIntro = true;
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (flag == "--trace") {
      if (!value(o.trace)) return std::nullopt;
    } else if (flag == "--resources") {
      if (!value(o.resources)) return std::nullopt;
    } else if (flag == "--writable") {
      if (!value(o.writable)) return std::nullopt;
    } else if (flag == "--output") {
      if (!value(o.output)) return std::nullopt;
    } else if (flag == "--recommend-url") {
      if (!value(o.recommendUrl)) return std::nullopt;
    } else if (flag == "--seed") {
      unsigned long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!parseUnsigned(v, n)) {
        error = "fennerwick: --seed wants a non-negative integer, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = n;
    } else if (flag == "--clock") {
      double t = 0;
      if (!value(v)) return std::nullopt;
      if (!parseDouble(v, t) || t < 0) {
        error = "fennerwick: --clock wants seconds since 1970, not \"" + v + "\"";
        return std::nullopt;
      }
      o.clock = t;
    } else if (flag == "--lang") {
      if (!value(v)) return std::nullopt;
      if (v == "en")
        o.language = 1;
      else if (v == "zh")
        o.language = 0;
      else {
        error = "fennerwick: --lang wants en or zh, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (flag == "--size") {
      if (!value(v)) return std::nullopt;
      if (!parseSize(v, o.width, o.height)) {
        error = "fennerwick: --size wants WxH (16 to 8192 pixels each), not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (flag == "--network") {
      if (!value(v)) return std::nullopt;
      if (v == "on")
        o.network = true;
      else if (v == "off")
        o.network = false;
      else {
        error = "fennerwick: --network wants on or off, not \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      error = "fennerwick: unknown flag \"" + flag + "\"";
      return std::nullopt;
    }
  }
  return o;
}
