/*
 * Turns the text of a runner script into a list of checked commands, without running any of them.
 * parseScript feeds the text line by line to parseScriptLine, which cuts off the comment, splits
 * the rest into words and lets the first word choose which arguments are wanted. The small helpers
 * convert a word and check its range in one go, so the numbers in a finished command are within
 * the limits set here. The first bad line ends the parse with one error message.
 */
#include "runner/Script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// A script drives at most a virtual day in one command: anything longer is a typing slip, and
// huge counts would run for ever or overflow when turned into frames.
constexpr double kLongestSeconds = 24 * 60 * 60;
// A day at 60 frames a second: 24 * 60 * 60 * 60 = 5184000, the figure that the error message for
// frames spells out as well.
constexpr long kMostFrames = 24L * 60 * 60 * 60;
// Points far outside the design area are still useful (drags past the edge), but stay well
// inside what a float holds exactly enough to move by whole points.
constexpr double kFarthestPoint = 1e6;

// The whole word must be a number: strtod stops at the first character it can't use, so "12x"
// leaves end on the x and "abc" leaves it on the a. errno is cleared first because strtod sets it
// on a range error but does not reset it. isfinite turns away "inf" and "nan", which strtod
// accepts.
bool number(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(out);
}

// Base 10 only, so "010" is 10, and "1.5" fails at the point.
bool integer(const std::string& text, long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool seconds(const std::string& text, double& out) {
  return number(text, out) && out >= 0 && out <= kLongestSeconds;
}

// A value that the host hands on as a 32-bit int (touch ids, unit ids).
bool intValue(const std::string& text, long& out) {
  return integer(text, out) && out >= INT_MIN && out <= INT_MAX;
}

}  // namespace

bool parseScriptLine(std::string raw, int lineNumber, const std::string& fileName,
                     std::optional<ScriptCommand>& command, std::string& error) {
  // Emptied first and filled only at the very end, so after an error the caller finds no
  // half-filled command.
  command.reset();
  // The cut comes before the split, so a # ends the line even inside a word: "tap 5 6#x" reads as
  // "tap 5 6".
  if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
  std::istringstream words(raw);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  if (w.empty()) return true;

  using Kind = ScriptCommand::Kind;
  auto fail = [&](const std::string& why) {
    error = fileName + ":" + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  ScriptCommand c{};
  c.line = lineNumber;
  const std::string& name = w[0];
  // The command name is w[0], so n arguments make n + 1 words. Check this before using points or
  // w[i], which index without a check of their own.
  auto wantArgs = [&](std::size_t n) { return w.size() == n + 1; };
  auto points = [&](std::size_t first, std::size_t n, float* out) {
    for (std::size_t i = 0; i < n; ++i) {
      double v = 0;
      if (!number(w[first + i], v) || std::fabs(v) > kFarthestPoint) return false;
      out[i] = static_cast<float>(v);
    }
    return true;
  };

  if (name == "wait") {
    if (!wantArgs(1) || !seconds(w[1], c.seconds))
      return fail("wait wants a number of seconds from 0 to 86400");
    c.kind = Kind::Wait;
  } else if (name == "frames") {
    if (!wantArgs(1) || !integer(w[1], c.count) || c.count < 0 || c.count > kMostFrames)
      return fail("frames wants a whole number from 0 to 5184000");
    c.kind = Kind::Frames;
  } else if (name == "tap") {
    float p[2];
    if (!wantArgs(2) || !points(1, 2, p)) return fail("tap wants X Y (at most 1e6 points out)");
    c.kind = Kind::Tap;
    c.x1 = p[0], c.y1 = p[1];
  } else if (name == "down" || name == "move" || name == "up" || name == "cancel") {
    float p[2];
    if (!wantArgs(3) || !intValue(w[1], c.count) || !points(2, 2, p))
      return fail(name + " wants ID X Y (a 32-bit ID, at most 1e6 points out)");
    c.kind = name == "down"   ? Kind::Down
             : name == "move" ? Kind::Move
             : name == "up"   ? Kind::Up
                              : Kind::Cancel;
    c.x1 = p[0], c.y1 = p[1];
  } else if (name == "drag") {
    float p[4];
    // "drag 10 20 300 20 0.5" has six words: w[1] to w[4] give the two points and w[5] the 0.5
    // seconds.
    if (!wantArgs(5) || !points(1, 4, p) || !seconds(w[5], c.seconds))
      return fail("drag wants X1 Y1 X2 Y2 S (at most 1e6 points out, 0 to 86400 s)");
    c.kind = Kind::Drag;
    c.x1 = p[0], c.y1 = p[1], c.x2 = p[2], c.y2 = p[3];
  } else if (name == "key") {
    if (!wantArgs(1) || (w[1] != "back" && w[1] != "menu")) return fail("key wants back or menu");
    c.kind = Kind::Key;
    c.word = w[1];
  } else if (name == "host") {
    if (w.size() < 2) return fail("host wants a call");
    c.kind = Kind::Host;
    c.word = w[1];
    if (c.word == "openLevel") {
      if (!wantArgs(2) || !intValue(w[2], c.count)) return fail("host openLevel wants a 32-bit N");
    } else if (c.word == "playMovieEnd" || c.word == "closeApp" || c.word == "cancelCloseApp" ||
               c.word == "toStarGame") {
      if (!wantArgs(1)) return fail("host " + c.word + " takes no argument");
    } else {
      return fail("unknown host call \"" + c.word + "\"");
    }
  } else if (name == "background" || name == "foreground") {
    if (!wantArgs(0)) return fail(name + " takes no argument");
    c.kind = name == "background" ? Kind::Background : Kind::Foreground;
  } else if (name == "network") {
    if (!wantArgs(1) || (w[1] != "on" && w[1] != "off")) return fail("network wants on or off");
    c.kind = Kind::Network;
    c.word = w[1];
  } else if (name == "screenshot" || name == "dump") {
    if (!wantArgs(1)) return fail(name + " wants FILE");
    c.kind = name == "screenshot" ? Kind::Screenshot : Kind::Dump;
    c.word = w[1];
  } else if (name == "context") {
    // The rendering context was lost and re-created (the host initialises the renderer again).
    if (!wantArgs(1) || w[1] != "lost") return fail("context wants lost");
    c.kind = Kind::ContextLost;
  } else {
    return fail("unknown command \"" + name + "\"");
  }
  command = c;
  return true;
}

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text,
                                                      const std::string& fileName,
                                                      std::string& error) {
  std::vector<ScriptCommand> commands;
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(in, raw)) {
    std::optional<ScriptCommand> command;
    // Counted before the call, and for blank and comment lines too, so the number matches the line
    // in the file.
    if (!parseScriptLine(raw, ++lineNumber, fileName, command, error)) return std::nullopt;
    if (command) commands.push_back(*command);
  }
  // A text without commands gives an empty list, which is not the empty optional of a failure.
  return commands;
}
