#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/Image.h"

#include "runner/Options.h"
#include "runner/Script.h"

class DesktopHost;

// Whether a window can be opened (an X11 or Wayland display is named).
bool hasDisplay();
// Headless screenshots: renders the running scene off-screen to a PNG of the frame's size.
bool frameToPng(const std::string& path, std::string& error,
                kiln::PngCompression compression = kiln::PngCompression::Small);
// The same frame as pixels (premultiplied, top row first), or nothing after a log line.
std::optional<kiln::Image> frameImage();
// Drops the off-screen context, if one was made, while the engine still lives.
void releaseFrameResources();
