#pragma once

#include <string>

#include "base/Geometry.h"

// Layout fitting and resource paths of the word-quiz screens.
//
// A layout is drawn on 1280 x 768 design pages (x beyond 1280 lies on the next page to the
// right, y beyond 768 on the next page up); fitting anchors a point to the nearest edge or
// centre of the visible window, page by page.
class PersonalApiCG {
 public:
  // Modes 1 to 9: (left, centre, right) x (bottom, middle, top), row by row from the bottom;
  // 10 chooses the anchor from the point's place on its page. Any other mode gives (0, 0).
  static kiln::Vec2 getFitPosition(float x, float y, int mode);
  static kiln::Vec2 oldGetFitPosition(float x, float y, int mode);
  // The same with a given window size (the visible size in design units).
  static kiln::Vec2 fitPosition(float x, float y, int mode, kiln::Size window);

  // "DuzedaRevi2/res/game_model/<name>"
  static std::string modelGetSystemPath(const std::string& name);
  // "DuzedaRevi2/res/pub_element/L1U2/<name>"
  static std::string pubGetSystemPath(const std::string& name);
};
