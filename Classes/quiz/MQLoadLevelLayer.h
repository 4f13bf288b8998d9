#pragma once

#include "scene/Layer.h"

namespace kiln {
class Scene;
}

// An empty stop-over that opens a scene by quiz level id after a short wait: 1 the Christmas
// tree, 2 the wuffles, 3 the drinks (after 0.01 s), 4 a new word quiz (after 1.5 s).
class MQLoadLevelLayer : public kiln::Layer {
 public:
  enum Level { kChristmasTree = 1, kWuffles = 2, kDrinks = 3, kWordQuiz = 4 };

  static kiln::Scene* scene(int level);
  using kiln::Layer::init;
  virtual bool init(int level);
  const char* className() const override { return "MQLoadLevelLayer"; }

  // Replaces the running scene, without a transition, with the scene of the id; any other id
  // does nothing.
  void replace();
  int level() const { return level_; }

 protected:
  ~MQLoadLevelLayer() override;

 private:
  int level_ = 0;
};
