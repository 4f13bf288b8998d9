#include <gtest/gtest.h>

#include <climits>

#include "coloring/ColoringFixture.h"
#include "input/TouchDispatcher.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "scenes/DrawcloudLayer.h"
#include "scenes/DrinksLayer.h"

using namespace kiln;
using coloringtest::ColoringFixture;

namespace {

class TouchPriorityTest : public ColoringFixture {};

}  // namespace

// Coloring scenes take every touch before the menus and the palette; the drinks scene
// alone registers at 0, after the menus, so its home button takes its touches first. Its
// own constant once lost to the base class's member of the same name.
TEST_F(TouchPriorityTest, TheDrinksLayerComesAfterTheMenusAndTheOthersBeforeThem) {
  struct Case {
    const char* name;
    Layer* (*create)();
    int priority;
  };
  const Case cases[] = {
      {"drinks", [] { return static_cast<Layer*>(DrinksLayer::create()); }, 0},
      {"rain clouds", [] { return static_cast<Layer*>(DrawcloudLayer::create()); }, INT_MIN + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = Scene::create();
    Layer* layer = c.create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    h.run(scene, false);
    h.wait(0.1);
    EXPECT_EQ(Engine::instance().touchDispatcher().priorityOf(layer), c.priority);
  }
}
