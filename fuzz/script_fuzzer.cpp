// Headless runner scripts. A script either parses, and then the commands written back as
// text parse to the same commands, or it is refused with one line naming the file and line.
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "runner/Script.h"

namespace {

using Kind = ScriptCommand::Kind;

// Seventeen significant digits carry a finite double through text and back exactly, which same()
// depends on. The longest such text, as in -2.2250738585072014e-308, has 24 characters, so 40
// leave room to spare.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Writes only the fields that a command of this kind has in script text. The others must come out
// equal from both parses by themselves, since same() compares them too.
std::string line(const ScriptCommand& c) {
  std::string xy = number(c.x1) + " " + number(c.y1);
  switch (c.kind) {
    case Kind::Wait:
      return "wait " + number(c.seconds);
    case Kind::Frames:
      return "frames " + std::to_string(c.count);
    case Kind::Tap:
      return "tap " + xy;
    case Kind::Down:
      return "down " + std::to_string(c.count) + " " + xy;
    case Kind::Move:
      return "move " + std::to_string(c.count) + " " + xy;
    case Kind::Up:
      return "up " + std::to_string(c.count) + " " + xy;
    case Kind::Cancel:
      return "cancel " + std::to_string(c.count) + " " + xy;
    case Kind::Drag:
      return "drag " + xy + " " + number(c.x2) + " " + number(c.y2) + " " + number(c.seconds);
    case Kind::Key:
      return "key " + c.word;
    case Kind::Host:
      // Of the host words only openLevel is followed by a number.
      return "host " + c.word + (c.word == "openLevel" ? " " + std::to_string(c.count) : "");
    case Kind::Background:
      return "background";
    case Kind::Foreground:
      return "foreground";
    case Kind::Network:
      return "network " + c.word;
    case Kind::Screenshot:
      return "screenshot " + c.word;
    case Kind::Dump:
      return "dump " + c.word;
    case Kind::ContextLost:
      return "context lost";
  }
  return "?";
}

// Compares with plain ==, so a NaN in seconds, which the finite check on the points does not
// cover, would fail here.
bool same(const ScriptCommand& a, const ScriptCommand& b) {
  return a.kind == b.kind && a.seconds == b.seconds && a.count == b.count && a.x1 == b.x1 &&
         a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.word == b.word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto commands = parseScript(std::string(asText(data, size)), "input.script", error);
  if (!commands) {
    FUZZ_CHECK(error.starts_with("input.script:"));
    FUZZ_CHECK(error.find('\n') == std::string::npos);
    return 0;
  }
  std::string written;
  for (const ScriptCommand& c : *commands) {
    // What the runner hands the game: finite points, and ids and unit numbers of int range.
    FUZZ_CHECK(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) &&
               std::isfinite(c.y2));
    // Frames is exempt because its count is a length of time in frames, not an id, and may pass
    // the int range.
    FUZZ_CHECK(c.kind == Kind::Frames || (c.count >= INT_MIN && c.count <= INT_MAX));
    written += line(c) + "\n";
  }
  std::string rewrittenError;
  auto reread = parseScript(written, "written.script", rewrittenError);
  FUZZ_CHECK(reread.has_value());
  // Checked before the loop, which indexes both lists by the size of the first.
  FUZZ_CHECK(reread->size() == commands->size());
  for (std::size_t i = 0; i < commands->size(); ++i) FUZZ_CHECK(same((*commands)[i], (*reread)[i]));
  return 0;
}
