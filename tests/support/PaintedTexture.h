#pragma once

#include <functional>

#include "base/Geometry.h"
#include "render/Texture.h"

namespace testsupport {

// A width x height texture whose pixel (x, y) (row 0 at the top) is `paint(x, y)`, a straight
// colour, stored premultiplied as every texture is. Autoreleased.
kiln::Texture* makeTexture(int width, int height,
                           const std::function<kiln::Color4(int x, int y)>& paint);

}  // namespace testsupport
