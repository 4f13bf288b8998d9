#pragma once

#include "scene/Node.h"

namespace kiln {

// The root of a tree that the engine runs. Its content size is the visible design area.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  const char* className() const override { return "Scene"; }
  // A transition shows two scenes and reports the change itself when it finishes.
  virtual bool isTransition() const { return false; }

  // Class name of the first child that is a layer, or "" (the trace names scenes by it).
  std::string firstLayerClassName() const;
};

}  // namespace kiln
