/*
 * Maps points from the design pages to the real window by splitting a point into page and local
 * part, anchoring the local part, and adding the page back in window sizes. It also builds two
 * resource paths.
 */
#include "toolkit/PersonalApiCG.h"

#include <cmath>

#include "base/Log.h"
#include "runner/Engine.h"

namespace {

constexpr float kPageWidth = 1280;
constexpr float kPageHeight = 768;

enum class Horizontal { Left, Centre, Right };
enum class Vertical { Bottom, Middle, Top };

}  // namespace

kiln::Vec2 PersonalApiCG::fitPosition(float x, float y, int mode, kiln::Size window) {
  // Also keeps the enum casts below in range.
  if (mode < 1 || mode > 10) return {0, 0};
  const float w = window.width, h = window.height;
  // x = 1380 is page 1 with lx = 100; anchored left it lands at w + 100.
  const float pageX = std::trunc(x / kPageWidth);
  const float pageY = std::trunc(y / kPageHeight);
  const float lx = x - kPageWidth * pageX;
  const float ly = y - kPageHeight * pageY;

  Horizontal horizontal;
  Vertical vertical;
  if (mode == 10) {
    // The limits 320 and 960 themselves belong to the centre.
    horizontal = lx < 320 ? Horizontal::Left : lx <= 960 ? Horizontal::Centre : Horizontal::Right;
    vertical = ly < 192 ? Vertical::Bottom : ly <= 576 ? Vertical::Middle : Vertical::Top;
  } else {
    // Relies on the enum order: mode 6 gives 5 % 3 = 2, right, and 5 / 3 = 1, middle.
    horizontal = static_cast<Horizontal>((mode - 1) % 3);
    vertical = static_cast<Vertical>((mode - 1) / 3);
  }
  // Right keeps the distance to the edge: lx = 1200 in a 1024 wide window gives 944.
  float x0 = horizontal == Horizontal::Left     ? lx
             : horizontal == Horizontal::Centre ? w / 2 + (lx - 640)
                                                : w - (kPageWidth - lx);
  float y0 = vertical == Vertical::Bottom   ? ly
             : vertical == Vertical::Middle ? h / 2 + (ly - 384)
                                            : h - (kPageHeight - ly);
  return {x0 + w * pageX, y0 + h * pageY};
}

kiln::Vec2 PersonalApiCG::getFitPosition(float x, float y, int mode) {
  return fitPosition(x, y, mode, kiln::Engine::instance().visibleSize());
}

kiln::Vec2 PersonalApiCG::oldGetFitPosition(float x, float y, int mode) {
  return getFitPosition(x, y, mode);
}

std::string PersonalApiCG::modelGetSystemPath(const std::string& name) {
  return kiln::format("DuzedaRevi2/res/game_model/%s", name.c_str());
}

std::string PersonalApiCG::pubGetSystemPath(const std::string& name) {
  return kiln::format("DuzedaRevi2/res/pub_element/L%dU%d/%s", 1, 2, name.c_str());
}
