#pragma once

#include <optional>
#include <string>
#include <vector>

// One line of a runner script.
struct ScriptCommand {
  enum class Kind {
    Wait,
    Frames,
    Tap,
    Down,
    Move,
    Up,
    Cancel,
    Drag,
    Key,
    Host,
    Background,
    Foreground,
    Network,
    Screenshot,
    Dump,
    ContextLost,
  };
  Kind kind;
  int line = 0;
  double seconds = 0;  // wait, drag
  long count = 0;      // frames, touch id, host openLevel argument
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string word;  // key name, host call, network on/off, file
};

// One line of a script (line numbers count from 1). True with `command` set for a command,
// true with `command` empty for a blank or comment line; false with `error` set to one line
// naming the file and line number.
bool parseScriptLine(std::string line, int lineNumber, const std::string& fileName,
                     std::optional<ScriptCommand>& command, std::string& error);

// Parses the whole script first, so a malformed line stops the run before anything happens.
// On error returns nothing and sets `error` to one line naming the line number.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text,
                                                      const std::string& fileName,
                                                      std::string& error);
