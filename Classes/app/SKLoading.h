#pragma once

#include <string>
#include <vector>

namespace kiln {
class Scene;
}

// Identifiers of the coloring scenes; any other value names the main menu.
enum SCENE_VALUE {
  _ButterflyLayer = 14,
  _ChristmasTreeLayer = 15,
  _DrinksLayer = 16,
  _ColorEggLayer = 17,
  _LollipopLayer = 18,
  _HairstyleLayer = 19,
  _DrawcloudLayer = 20,
  _DinosaurLayer = 21,
  _FlowersLayer = 22,
  _WuffleLayer = 23,
  _PlayAllLayer = 24,
};

class SKLoading {
 public:
  // Builds the scene of the identifier and replaces the running scene with it at once.
  static void changeToNewScene(int value);
  // Builds the scene of the identifier (the main menu for a value outside the catalogue)
  // without running it.
  static kiln::Scene* buildScene(int value);
  // The content parts the scene of the identifier needs (see kiln::ContentGate).
  static std::vector<std::string> contentOf(int value);
};
