#pragma once

#include "corner/CornerPage.h"

// "Do you want to close the game?" in the game's language, for hosts that have no dialog of
// their own. Yes ends the game, no (or the back key) goes on playing.
class ExitQuestion : public CornerPage {
 public:
  static ExitQuestion* create();
  bool init() override;
  const char* className() const override { return "ExitQuestion"; }
  const char* pageName() const override { return "exit"; }

 private:
  void backPressed() override { answer(false); }
  void answer(bool close);
};
