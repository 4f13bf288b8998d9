/*
 * Keeps pictures as numbered files, with the folder itself as the only state. Listing, keeping and
 * removing each scan it afresh through kept(), which takes the order from the serials in the names
 * and passes over files named otherwise. keep() shrinks the picture, writes it under the next
 * serial and then trims from the oldest end.
 */
#include "corner/PictureShelf.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/Log.h"
#include "render/Image.h"
#include "render/SceneCapture.h"
#include "resource/FileSystem.h"

namespace {

constexpr const char* kPrefix = "picture-";
constexpr const char* kSuffix = ".png";

// The serial of a kept picture's file name, or -1 for any other file.
long serialOf(const std::string& name) {
  std::string prefix = kPrefix, suffix = kSuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix))
    return -1;
  std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Nine digits at most keep std::stol in range even where long has 32 bits; "picture-000012.png"
  // gives 12.
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stol(digits);
}

std::vector<std::pair<long, std::string>> kept() {
  std::vector<std::pair<long, std::string>> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(PictureShelf::folder(), ec)) {
    if (!entry.is_regular_file(ec)) continue;
    long serial = serialOf(entry.path().filename().string());
    if (serial >= 0) found.emplace_back(serial, entry.path().string());
  }
  // Directory order is unspecified, so the serial decides, as a number.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

namespace PictureShelf {

std::string folder() {
  return kiln::FileSystem::instance().writableFolder() + "pictures/";
}

std::vector<std::string> list() {
  std::vector<std::string> paths;
  for (auto& [serial, path] : kept()) paths.push_back(path);
  return paths;
}

bool keep(const kiln::Image& picture) {
  kiln::Image small = kiln::downscaleImage(picture, kWidth, kHeight);
  if (small.width <= 0) {
    kiln::log("corner: an empty picture is not kept");
    return false;
  }
  if (!kiln::FileSystem::createFolder(folder())) {
    kiln::log("corner: cannot create the picture folder \"%s\"", folder().c_str());
    return false;
  }
  auto all = kept();
  // One past the highest serial, not the count: with 5 to 52 kept the next is 53, so no kept file
  // is overwritten.
  long next = all.empty() ? 1 : all.back().first + 1;
  std::string path = folder() + kiln::format("%s%06ld%s", kPrefix, next, kSuffix);
  // The screen is drawn opaque, so the premultiplied pixels are the straight ones.
  if (!kiln::writePng(path, small.width, small.height, small.pixels.data(),
                      kiln::AlphaKind::Premultiplied))
    return false;
  all.emplace_back(next, path);
  // Trimming comes after the write, so a failed write costs no old picture. The entry leaves the
  // list even when its file cannot be deleted, which lets the loop end.
  while (all.size() > static_cast<std::size_t>(kKept)) {
    std::remove(all.front().second.c_str());
    all.erase(all.begin());
  }
  return true;
}

int removeAll() {
  int removed = 0;
  for (auto& [serial, path] : kept()) removed += std::remove(path.c_str()) == 0;
  return removed;
}

}  // namespace PictureShelf
