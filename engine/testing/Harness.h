#pragma once

#include <string>
#include <vector>

#include "base/Geometry.h"

namespace kiln {

class Scene;

// Drives the engine in-process on virtual time: frames of exactly 1/60 s, injected touches
// and keys, access to the running scene. Construction restarts the runtime (every service
// fresh, from the running one's configuration, or the default one when none runs);
// destruction restarts it again (or stops the one it started), so every test starts clean.
class Harness {
 public:
  static constexpr double kFrame = 1.0 / 60;

  Harness();
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Runs the scene as the first scene (or replaces the running one) and steps one frame
  // when `settle` is true, so the replacement has taken effect.
  void run(Scene* scene, bool settle = true);
  Scene* scene() const;

  void frames(int count);
  // Advances by whole frames: seconds rounded to the nearest frame count.
  void wait(double seconds);
  double now() const;

  // Touch events in design points, each followed by one frame.
  void down(int id, Vec2 p);
  void move(int id, Vec2 p);
  void up(int id, Vec2 p);
  void cancel(int id, Vec2 p);
  // Begin, one frame, end, one frame.
  void tap(Vec2 p);
  void keyBack();
  void keyMenu();

  // Every log line since construction.
  const std::vector<std::string>& logLines() const { return log_; }
  bool logged(const std::string& line) const;
  void clearLog() { log_.clear(); }

 private:
  bool hadRuntime_;
  std::vector<std::string> log_;
  int logListener_ = 0;
};

}  // namespace kiln
