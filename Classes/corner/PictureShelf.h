#pragma once

#include <string>
#include <vector>

namespace kiln {
struct Image;
}

// The child's finished pictures: PNG files "picture-<serial>.png" in the folder "pictures/"
// of the writable folder, numbered in the order they were kept; the newest kKept stay.
namespace PictureShelf {

constexpr int kKept = 48;
// Pictures are kept at this size at most (a fifth of the design area's pixels).
constexpr int kWidth = 640, kHeight = 384;

std::string folder();
// Full paths, oldest first.
std::vector<std::string> list();
// Downscales and writes the picture, then drops the oldest beyond kKept. False (with a log
// line) when it cannot be written.
bool keep(const kiln::Image& picture);
// Deletes every kept picture; returns how many.
int removeAll();

}  // namespace PictureShelf
