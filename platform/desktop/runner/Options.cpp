/*
 * Turns the command line into a RunnerOptions and holds the usage, help and version texts that
 * main prints. parseOptions walks the arguments once from left to right, using the small parsers
 * above it for numbers and sizes. The first bad flag or value ends the walk with one error line
 * and no options at all. When a flag is repeated, its later value replaces the earlier one. Flags
 * are only recorded here; main and runGame act on them.
 */
#include "runner/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/GameLanguage.h"

namespace {

bool parseUnsigned(const std::string& text, unsigned long long& out) {
  // strtoull would accept "-1" and wrap it round to the largest value, so a leading minus is
  // refused first.
  if (text.empty() || text[0] == '-') return false;
  // strtoull sets errno on overflow but never clears it, so an old error would otherwise make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  out = std::strtoull(text.c_str(), &end, 10);
  // The number must reach the end of the text: "12x" stops at the x and is refused, and so is
  // "abc", where nothing is read.
  return errno == 0 && end && *end == '\0';
}

bool parseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // strtod also reads "inf" and "nan" without an error, so they are refused here; callers can then
  // compare the result without thinking of NaN.
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

bool parseSize(const std::string& text, int& w, int& h) {
  // Splits at the first x: "1280x768" has it at index 4, giving "1280" and "768". In "1280x768x2"
  // the second part is "768x2", which parseUnsigned refuses, as it does the empty part of "x768".
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  unsigned long long a = 0, b = 0;
  if (!parseUnsigned(text.substr(0, x), a) || !parseUnsigned(text.substr(x + 1), b)) return false;
  // Both limits are allowed values. The check comes before the casts, so they can't overflow an
  // int, and w and h are written only when both sides are good.
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

// Kept by hand beside parseOptions: a new flag needs a branch there, a place in this synopsis and
// an entry in helpText.
const char* usageText() {
  return "usage: fennerwick [--headless] [--script FILE] [--trace FILE] [--resources DIR]\n"
         "                  [--writable DIR] [--output DIR] [--seed N] [--clock T] [--lang en|zh]\n"
         "                  [--languages FIRST,SECOND] [--size WxH] [--hold-intro]\n"
         "                  [--network on|off] [--recommend-url URL] [--log] [--more-apps-url "
         "URL]\n"
         "                  [--exit-dialog] [--png-compression small|fast]\n";
}

// The defaults and accepted values named here are plain text, so they must follow RunnerOptions
// and parseOptions. The 1280x768 of --size, for example, repeats the initial width and height
// there.
const char* helpText() {
  return "Usage: fennerwick [OPTION]...\n"
         "\n"
         "Fennerwick: a bilingual (English / Chinese) colour-learning game for young children.\n"
         "It opens in a window; with --headless it plays a script on virtual time instead and\n"
         "writes a trace, screenshots and scene dumps.\n"
         "\n"
         "Options:\n"
         "  --headless           no window and no sound; time advances only by script commands,\n"
         "                       and the program exits when the script ends\n"
         "  --script FILE        play the commands of FILE (one a line: wait, frames, tap, drag,\n"
         "                       key, host, screenshot, dump and more), then exit; with FILE -\n"
         "                       they are read from standard input as they come, each line\n"
         "                       answered with \"ok N\" on standard output once it has run\n"
         "  --trace FILE         write every event (log lines, scenes, sounds, settings, host\n"
         "                       calls) to FILE as JSON Lines\n"
         "  --resources DIR      the game's resources (default: Resources beside the program, or\n"
         "                       the installed resources)\n"
         "  --writable DIR       where settings and downloaded icons are kept (default: the\n"
         "                       per-user data folder)\n"
         "  --output DIR         folder for relative screenshot and dump paths\n"
         "  --seed N             make every random choice of the game repeatable from N\n"
         "  --clock T            the device clock starts at T seconds since 1970\n"
         "  --lang en|zh         store the game's language (English or Chinese) before start-up\n"
         "  --languages FIRST,SECOND\n"
         "                       store the two languages the language button switches between\n"
         "                       (each one of en, zh, es, fr, de, it, pt-BR, ru; default en,zh);\n"
         "                       --lang en then picks FIRST and --lang zh SECOND\n"
         "  --size WxH           the window's size in pixels (default 1280x768)\n"
         "  --hold-intro         the intro video ends only when the script says so\n"
         "  --network on|off     whether the game is told a network is available (default off)\n"
         "  --recommend-url URL  base address of the server that recommends more apps\n"
         "  --more-apps-url URL  the page the more-apps board opens in the browser (behind the\n"
         "                       grown-ups' gate)\n"
         "  --exit-dialog        headless: the game's own close question instead of the script's\n"
         "                       answer\n"
         "  --png-compression small|fast\n"
         "                       how screenshots are compressed: small files (the default) or\n"
         "                       fast writing (larger files, the same pixels)\n"
         "  -h, --help           print this help and exit\n"
         "  --version            print the version and exit\n"
         "\n"
         "Exit status: 0 when the game or the script ended normally, 2 for a bad flag or an\n"
         "unreadable script, 1 for any other failure.\n"
         "\n"
         "In the window the mouse is the finger, Escape or Backspace is the back key, M mutes\n"
         "or unmutes all sound and F12 saves a screenshot in the writable folder.\n";
}

const char* versionText() {
  // The literals are joined at compile time, so FW_VERSION must be defined as a quoted string.
  return "fennerwick " FW_VERSION "\n";
}

std::optional<RunnerOptions> parseOptions(int argc, char** argv, std::string& error) {
  RunnerOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Takes the next argument as the flag's value and moves i on to it, so the loop's own step
    // then passes it. For "--seed 7" with the flag at index 1, i becomes 2 and the walk goes on at
    // 3. The value is taken as it stands, even if it looks like a flag.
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
    } else if (flag == "--exit-dialog") {
      o.exitDialog = true;
    } else if (flag == "--more-apps-url") {
      if (!value(o.moreAppsUrl)) return std::nullopt;
    } else if (flag == "--help" || flag == "-h") {
      // Parsing goes on after --help, so a bad flag later on the line still gives an error instead
      // of the help text.
      o.help = true;
    } else if (flag == "--version") {
      o.version = true;
    } else if (flag == "--script") {
      // A lone "-" is stored like a file name; runGame gives it its meaning of standard input. An
      // empty value is the same to runGame as no script.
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
      // The field is optional, so a seed of 0 still seeds the random choices, unlike no --seed at
      // all.
      o.seed = n;
    } else if (flag == "--clock") {
      double t = 0;
      if (!value(v)) return std::nullopt;
      // Fractions are allowed, and so is 0, which sets the clock to the start of 1970.
      if (!parseDouble(v, t) || t < 0) {
        error = "fennerwick: --clock wants seconds since 1970, not \"" + v + "\"";
        return std::nullopt;
      }
      o.clock = t;
    } else if (flag == "--lang") {
      if (!value(v)) return std::nullopt;
      // These numbers are stored unchanged as the gameLanguage setting. Since Chinese is 0, only
      // the optional being empty means that no language was asked for.
      if (v == "en")
        o.language = 1;
      else if (v == "zh")
        o.language = 0;
      else {
        error = "fennerwick: --lang wants en or zh, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (flag == "--languages") {
      if (!value(v)) return std::nullopt;
      auto comma = v.find(',');
      // Without a comma, find gives npos and substr takes the whole text, so "en" becomes first
      // "en" and second "". Only the first comma splits: "en,zh,es" leaves "zh,es" as the second
      // name.
      std::string first = v.substr(0, comma);
      std::string second = comma == std::string::npos ? std::string() : v.substr(comma + 1);
      if (!GameLanguage::isLanguage(first) || !GameLanguage::isLanguage(second)) {
        error = "fennerwick: --languages wants two of " +
                std::string(GameLanguage::languageList()) + " as FIRST,SECOND, not \"" + v + "\"";
        return std::nullopt;
      }
      // Both sides are set together, after both have been checked; runGame stores the pair only
      // when it has the two.
      o.firstLanguage = first;
      o.secondLanguage = second;
    } else if (flag == "--size") {
      if (!value(v)) return std::nullopt;
      if (!parseSize(v, o.width, o.height)) {
        error = "fennerwick: --size wants WxH (16 to 8192 pixels each), not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (flag == "--png-compression") {
      if (!value(v)) return std::nullopt;
      if (v == "small")
        o.pngCompression = kiln::PngCompression::Small;
      else if (v == "fast")
        o.pngCompression = kiln::PngCompression::Fast;
      else {
        error = "fennerwick: --png-compression wants small or fast, not \"" + v + "\"";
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
      // Flags are compared whole, so "--seed=5" ends here, and so does a bare word, since the
      // program takes no arguments without a flag.
      error = "fennerwick: unknown flag \"" + flag + "\"";
      return std::nullopt;
    }
  }
  return o;
}
