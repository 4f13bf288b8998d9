#pragma once

#include <functional>
#include <optional>

#include "render/Image.h"

namespace kiln {

// Pictures of the running scene for the game (a finished drawing kept for the child). The
// host says how it draws one: the window through its renderer, a headless run off-screen.
// Pixels are premultiplied RGBA, top row first.
using SceneCapturer = std::function<std::optional<Image>()>;
// Null: no pictures can be taken.
void setSceneCapturer(SceneCapturer capturer);
// The running scene as it is now, or nothing (no capturer, no scene, no GL).
std::optional<Image> captureRunningScene();

// The picture scaled down (box filter) to fit inside maxWidth x maxHeight, keeping its
// proportions; a picture that fits already is returned as it is.
Image downscaleImage(const Image& image, int maxWidth, int maxHeight);

}  // namespace kiln
