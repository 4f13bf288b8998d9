/*
 * Passes all three static calls to Service, so setCurrent decides what the lookups find.
 */
#include "scene/Stage.h"

#include "base/Service.h"

namespace kiln {

Stage* Stage::current() {
  return Service<Stage>::find();
}

Stage& Stage::get() {
  return Service<Stage>::get("the stage");
}

void Stage::setCurrent(Stage* stage) {
  Service<Stage>::install(stage);
}

}  // namespace kiln
