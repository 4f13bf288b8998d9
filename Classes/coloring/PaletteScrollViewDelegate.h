#pragma once

#include "base/Geometry.h"

class PaletteScrollView;

// What a palette scroll view tells its owner. The view does not retain its delegate: the
// owner either outlives the view or clears the delegate first. The view stays alive for the
// whole of each call, so a delegate may remove it from the tree from inside one.
class PaletteScrollViewDelegate {
 public:
  virtual ~PaletteScrollViewDelegate() = default;

  // The content offset changed (drags, flings, animated moves, direct sets).
  virtual void scrollViewDidScroll(PaletteScrollView* view) = 0;
  // The zoom changed; with the view's zoom limits of 1 this never happens.
  virtual void scrollViewDidZoom(PaletteScrollView* view) = 0;
  // A touch ended without having become a scroll; `point` is where it lifted, in the
  // container's coordinates.
  virtual void scrollViewClick(PaletteScrollView* view, kiln::Vec2 point) = 0;
  // A move arrived before the gesture became a scroll and was not taken as scroll movement;
  // `point` is the finger, in the container's coordinates.
  virtual void dragScrollViewSprite(kiln::Vec2 point) = 0;
  // A fling has come to rest (once per drag that scrolled).
  virtual void scrollViewStopped(PaletteScrollView* view) = 0;
};
