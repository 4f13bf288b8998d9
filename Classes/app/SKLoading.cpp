/*
 * Turns a scene identifier into a scene and swaps the running one for it. changeToNewScene() asks
 * contentOf() for the parts the scene needs, waits for them at the content gate, and then has
 * buildScene() look the builder up in the catalogue. An identifier outside the catalogue needs no
 * parts and leads to the main menu.
 */
#include "app/SKLoading.h"

#include "app/SceneFactory.h"
#include "base/Log.h"
#include "resource/ContentGate.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "scenes/ColorEggLayer.h"
#include "scenes/ColorLollipopLayer.h"
#include "scenes/DinosaurLayer.h"
#include "scenes/DrawcloudLayer.h"
#include "scenes/DrinksLayer.h"
#include "scenes/GrowFlowersLayer.h"
#include "scenes/HairstyleLayer.h"
#include "scenes/MQButterflyLayer.h"
#include "scenes/MQChristmasTreeLayer.h"
#include "scenes/MQFWPlayAllLayer.h"
#include "scenes/MQFWWuffleLayer.h"

namespace {

// Holds the builder as a function pointer, so listing a scene here does not build it.
struct CatalogueEntry {
  int value;
  kiln::Scene* (*build)();
};

// A value not in the catalogue opens the main menu.
const CatalogueEntry kCatalogue[] = {
    {_ButterflyLayer, &MQButterflyLayer::scene},
    {_ChristmasTreeLayer, &MQChristmasTreeLayer::scene},
    {_DrinksLayer, &DrinksLayer::scene},
    {_ColorEggLayer, &ColorEggLayer::scene},
    {_LollipopLayer, &ColorLollipopLayer::scene},
    {_HairstyleLayer, &HairstyleLayer::scene},
    {_DrawcloudLayer, &DrawcloudLayer::scene},
    {_DinosaurLayer, &DinosaurLayer::scene},
    {_FlowersLayer, &GrowFlowersLayer::scene},
    {_WuffleLayer, &MQFWWuffleLayer::scene},
    {_PlayAllLayer, &MQFWPlayAllLayer::scene},
};

}  // namespace

kiln::Scene* SKLoading::buildScene(int value) {
  const CatalogueEntry* entry = nullptr;
  for (const CatalogueEntry& e : kCatalogue) {
    // The loop has no break, so a repeated identifier would take its last row here but its first
    // in contentOf(); the identifiers must stay distinct.
    if (e.value == value) entry = &e;
  }
  if (!entry) return GameScenes::mainMenu(true);
  if (value == _FlowersLayer) kiln::log("in SKLoading::replace()--case _FlowersLayer--b--");
  kiln::Scene* scene = entry->build();
  if (value == _FlowersLayer) kiln::log("in SKLoading::replace()--case _FlowersLayer--e--");
  return scene;
}

std::vector<std::string> SKLoading::contentOf(int value) {
  for (const CatalogueEntry& e : kCatalogue) {
    // Identifier 15 gives "chooser" and "scene15", so the number is also part of the content's
    // name.
    if (e.value == value) return {"chooser", "scene" + std::to_string(value)};
  }
  return {};
}

void SKLoading::changeToNewScene(int value) {
  // Where the content arrives after the start (the browser), the switch waits for it.
  kiln::ContentGate::instance().whenReady(contentOf(value), [value] {
    // Built inside the callback, so the builder runs after its content has arrived; a null scene
    // leaves the running one in place.
    if (kiln::Scene* scene = buildScene(value)) kiln::Engine::instance().replaceScene(scene);
  });
}
