/*
 * Builds one fixed page of panel, easel, a line of words and a single button that closes it; a
 * picture that comes back null is left unscaled.
 */
#include "corner/MoreAppsPage.h"

#include "sprite/Sprite.h"

MoreAppsPage* MoreAppsPage::create() {
  return kiln::createAutoreleased<MoreAppsPage>();
}

bool MoreAppsPage::init() {
  if (!initPage({20, 24, 60, 170})) return false;
  if (kiln::Sprite* panel = addPicture("cp_panel.png", {640, 384})) panel->setScale(0.8f, 0.7f);
  if (kiln::Sprite* easel = addPicture("cp_easel.png", {640, 470})) easel->setScale(0.55f);
  addWords("more_nothing", {640, 350});
  addButton("back_to_game", {640, 250}, {340, 100}, {170, 230, 170}, [this] { close(); });
  return true;
}
