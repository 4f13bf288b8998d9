#pragma once

#include "corner/CornerPage.h"

// Shown behind the gate when the more-apps board is tapped and no address to open is set:
// there is nothing to show. The button or the back key returns to the game.
class MoreAppsPage : public CornerPage {
 public:
  static MoreAppsPage* create();
  bool init() override;
  const char* className() const override { return "MoreAppsPage"; }
  const char* pageName() const override { return "moreApps"; }
};
