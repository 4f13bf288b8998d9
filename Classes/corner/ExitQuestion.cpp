/*
 * Asks whether to close the game and passes the answer to the native entries. Both buttons and the
 * back key go through answer(), which closes the page before it reports.
 */
#include "corner/ExitQuestion.h"

#include "bridge/NativeEntries.h"
#include "sprite/Sprite.h"

ExitQuestion* ExitQuestion::create() {
  return kiln::createAutoreleased<ExitQuestion>();
}

bool ExitQuestion::init() {
  if (!initPage({20, 24, 60, 170})) return false;
  if (kiln::Sprite* panel = addPicture("cp_panel.png", {640, 384})) panel->setScale(0.8f, 0.7f);
  addWords("exit_question", {640, 470});
  addButton("exit_yes", {460, 290}, {300, 110}, {255, 170, 160}, [this] { answer(true); });
  addButton("exit_no", {820, 290}, {300, 110}, {170, 230, 170}, [this] { answer(false); });
  return true;
}

void ExitQuestion::answer(bool yes) {
  // Holds a reference because close() takes the page away while its own button action is still
  // running.
  kiln::Retained<ExitQuestion> keep(this);
  close();
  if (yes)
    native_entries::closeApp();
  else
    native_entries::cancelCloseApp();
}
