#pragma once

#include <optional>

#include "base/Geometry.h"

namespace kiln {

class Node;

// For scene dumps: a point (design coordinates of the whole screen) where the node's own
// picture, drawn alone as the pixel hit test draws it, has a pixel with all four channels
// non-zero; of those, the one nearest the centre of the node's content rectangle. The points
// tried are the pixel centres of the node's parent space, so that a touch at the point tests
// exactly that pixel. Nothing when the node draws no picture (children do not count), is
// invisible, or shows no such pixel on the screen.
std::optional<Vec2> findOpaquePoint(Node* node);
// The same within `screen` (the engine's visible area by default).
std::optional<Vec2> findOpaquePoint(Node* node, const Rect& screen);

}  // namespace kiln
