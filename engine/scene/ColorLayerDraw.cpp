#include "render/DrawList.h"
#include "scene/Layer.h"

namespace kiln {

void ColorLayer::draw(DrawList& list, const Transform& nodeToWorld) {}

}  // namespace kiln
