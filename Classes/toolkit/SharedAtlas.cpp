/*
 * Keeps one count per atlas name, shared by every SharedAtlas. The count rises only after the
 * frame cache accepts the atlas, and the release that brings it to zero removes the frames.
 */
#include "toolkit/SharedAtlas.h"

#include <map>
#include <utility>

#include "sprite/SpriteFrameCache.h"

namespace {

// Holders of each atlas, by file name.
std::map<std::string, int>& holders() {
  static std::map<std::string, int> counts;
  return counts;
}

}  // namespace

bool SharedAtlas::hold(const std::string& plist) {
  if (!plist_.empty()) return false;
  if (!kiln::SpriteFrameCache::instance().addAtlas(plist)) return false;
  plist_ = plist;
  ++holders()[plist_];
  return true;
}

void SharedAtlas::release() {
  // Emptied before anything else, so a repeated release finds no name and takes nothing off the
  // count.
  std::string plist = std::move(plist_);
  plist_.clear();
  if (plist.empty()) return;
  auto it = holders().find(plist);
  if (it == holders().end() || --it->second > 0) return;
  holders().erase(it);
  kiln::SpriteFrameCache::instance().removeAtlas(plist);
}

SharedAtlas::~SharedAtlas() {
  release();
}
