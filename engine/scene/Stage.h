#pragma once

#include "base/Geometry.h"

namespace kiln {

class ActionManager;
class KeyDispatcher;
class Scheduler;
class TouchDispatcher;

// What a node tree reaches while the engine runs: timers, actions, the input dispatchers and
// the visible area. The engine installs itself as the stage when it is made and removes
// itself when it goes; nodes that outlive it find no stage and touch nothing.
class Stage {
 public:
  virtual ~Stage() = default;
  virtual Scheduler& scheduler() = 0;
  virtual ActionManager& actionManager() = 0;
  virtual TouchDispatcher& touchDispatcher() = 0;
  virtual KeyDispatcher& keyDispatcher() = 0;
  // The visible area in design units.
  virtual Size visibleSize() const = 0;

  // The running engine's stage; null while none runs.
  static Stage* current();
  // The running engine's stage; using it while none runs is a programmer's mistake.
  static Stage& get();
  static void setCurrent(Stage* stage);
};

}  // namespace kiln
