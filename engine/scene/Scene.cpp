/*
 * Sizes a scene to the stage's visible area and names the class of its first layer in drawing
 * order, "" without one.
 */
#include "scene/Scene.h"

#include "scene/Layer.h"
#include "scene/Stage.h"

namespace kiln {

Scene* Scene::create() {
  return createAutoreleased<Scene>();
}

bool Scene::init() {
  setContentSize(Stage::get().visibleSize());
  return true;
}

std::string Scene::firstLayerClassName() const {
  for (Node* child : getChildren()) {
    if (dynamic_cast<Layer*>(child)) return child->className();
  }
  return "";
}

}  // namespace kiln
