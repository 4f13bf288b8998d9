#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Object.h"
#include "sprite/SpriteFrame.h"

namespace kiln {

// Sprite frames by name, loaded from atlases.
//
// An atlas is a property list (a dict) next to its sheet picture:
//
//   picture  string  the sheet's file name, in the same folder as the property list
//   frames   dict    frame name -> dict:
//     x, y, w, h                      integers: the trimmed picture in the sheet, in pixels,
//                                     origin top left; w and h are its size as shown
//     rotated                         bool: stored turned 90 degrees clockwise, covering
//                                     h x w pixels of the sheet from (x, y)
//     offsetX, offsetY                reals: centre of the trimmed picture minus centre of
//                                     the original, in pixels, y up
//     originalWidth, originalHeight   integers: the picture's size before trimming
//
// The sheet goes through the texture cache, so an atlas whose picture is already cached (by
// a batch node) shares that texture. When two atlases name the same frame, the one loaded
// first keeps it. The cache retains its frames; a sprite retains the frame it shows, so
// removing an atlas never pulls a picture from under a sprite.
class SpriteFrameCache {
 public:
  // The running engine's cache (the runtime makes it).
  static SpriteFrameCache& instance();
  SpriteFrameCache() = default;

  // Loads the atlas's frames. Adding an atlas that is already loaded does nothing. Returns
  // false, with one log line naming the file, when the atlas or its picture cannot be read;
  // frames with a bad entry are skipped with one log line each.
  bool addAtlas(const std::string& plist);
  // Removes the frames that this atlas added.
  void removeAtlas(const std::string& plist);
  bool hasAtlas(const std::string& plist) const;

  // The frame, or null (silently: callers that need it log the name). When the file system's
  // locale overlay serves the name from a picture file, the frame is that whole picture (named
  // by the file, kept until removeAll), with one log line per request saying so; a picture
  // that cannot be loaded leaves the frame of the name itself.
  SpriteFrame* frame(const std::string& name) const;
  // Adds one frame under a name (replacing one of that name); the frame takes the name.
  void addFrame(const std::string& name, SpriteFrame* frame);
  void removeFrame(const std::string& name);
  // Forgets every frame and atlas.
  void removeAll();
  std::size_t frameCount() const { return frames_.size(); }

 private:
  std::unordered_map<std::string, Retained<SpriteFrame>> frames_;
  // The atlas's file (as the texture cache tells pictures apart) -> the frames it added.
  std::unordered_map<std::string, std::vector<Retained<SpriteFrame>>> atlases_;
  // Pictures the locale overlay served, by file.
  mutable std::unordered_map<std::string, Retained<SpriteFrame>> localisedFrames_;
};

}  // namespace kiln
