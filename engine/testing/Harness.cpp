/*
 * Steps the engine by hand at a fixed 1/60 s and feeds it input, capturing log lines through a
 * listener held from construction to destruction. Every step made here goes through frames().
 * Touch helpers hand the event to the dispatcher before stepping, so the frame sees its effect;
 * key helpers step nothing, and the caller must advance.
 */
#include "testing/Harness.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "runner/Engine.h"
#include "runner/Runtime.h"
#include "scene/Scene.h"

namespace kiln {

// hadRuntime_ is read before the restart, after which the two cases look alike to the destructor.
Harness::Harness() : hadRuntime_(Runtime::running()) {
  Runtime::restart();
  setLogToStandardError(false);
  logListener_ = addLogListener([this](const std::string& line) { log_.push_back(line); });
}

Harness::~Harness() {
  // Whatever runs next starts clean too.
  if (hadRuntime_)
    Runtime::restart();
  else
    Runtime::stop();
  // The listener captures this, so it must go before log_ is destroyed.
  removeLogListener(logListener_);
  setLogToStandardError(true);
}

void Harness::run(Scene* scene, bool settle) {
  Engine& engine = Engine::instance();
  if (!engine.runningScene())
    engine.runWithScene(scene);
  else
    engine.replaceScene(scene);
  if (settle) frames(1);
}

Scene* Harness::scene() const {
  return Engine::instance().runningScene();
}

void Harness::frames(int count) {
  for (int i = 0; i < count; ++i) Engine::instance().step(static_cast<float>(kFrame));
}

void Harness::wait(double seconds) {
  // 0.02 s is 1.2 frames and steps one; 0.005 s is 0.3 and steps none.
  frames(static_cast<int>(std::lround(seconds / kFrame)));
}

double Harness::now() const {
  return Engine::instance().totalTime();
}

void Harness::down(int id, Vec2 p) {
  Engine::instance().touchDispatcher().touchBegan(id, p);
  frames(1);
}
void Harness::move(int id, Vec2 p) {
  Engine::instance().touchDispatcher().touchMoved(id, p);
  frames(1);
}
void Harness::up(int id, Vec2 p) {
  Engine::instance().touchDispatcher().touchEnded(id, p);
  frames(1);
}
void Harness::cancel(int id, Vec2 p) {
  Engine::instance().touchDispatcher().touchCancelled(id, p);
  frames(1);
}
void Harness::tap(Vec2 p) {
  down(0, p);
  up(0, p);
}
void Harness::keyBack() {
  Engine::instance().keyDispatcher().keyBack();
}
void Harness::keyMenu() {
  Engine::instance().keyDispatcher().keyMenu();
}

// Compares whole lines, so a fragment does not match.
bool Harness::logged(const std::string& line) const {
  return std::find(log_.begin(), log_.end(), line) != log_.end();
}

}  // namespace kiln
