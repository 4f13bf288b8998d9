#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Writes every trace event of a run as JSON Lines, flushed per line.
class Trace {
 public:
  // Opens the file and starts listening to the engine, the game and the host; returns false
  // (with `error` set) when the file cannot be written.
  bool open(const std::string& path, std::string& error);
  ~Trace();

 private:
  void write(const std::string& line);

  std::FILE* file_ = nullptr;
  int logListener_ = 0, engineListener_ = 0, audioListener_ = 0, hostListener_ = 0;
  int settingsListener_ = 0, httpListener_ = 0, pageListener_ = 0;
};
