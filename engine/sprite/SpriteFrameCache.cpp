/*
 * Loads atlases into one table of frames by name and keeps, for each atlas, a list of the frames
 * it added, so that removal takes out just those. addAtlas checks the property list and loads the
 * sheet before it records anything, then turns the entries into frames one at a time. Lookup asks
 * the file system for a localised picture first and falls back to the table. Localised pictures
 * live in a table of their own, which removeAtlas and removeFrame do not touch.
 */
#include "sprite/SpriteFrameCache.h"

#include <optional>

#include "base/Log.h"
#include "base/Service.h"
#include "base/Value.h"
#include "render/TextureCache.h"
#include "resource/FileSystem.h"
#include "resource/Plist.h"

namespace kiln {

namespace {

// Accepts a number or a string that parses as one. A missing key or another type gives nullopt,
// which rejects the entry for x, y, w and h and selects a default for the optional fields.
std::optional<double> numberField(const Value& entry, std::string_view key) {
  const Value* value = entry.find(key);
  if (!value) return std::nullopt;
  if (value->isNumber()) return value->asDouble();
  if (value->isString()) return parseReal(value->asString());
  return std::nullopt;
}

// Keeps the trailing slash, so the picture's name can be appended directly: "ui/main.plist" gives
// "ui/", and a bare file name gives "".
std::string folderOf(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The frame an atlas entry describes, or null with the reason in `problem`.
SpriteFrame* frameFromEntry(const Value& entry, Texture* sheet, std::string* problem) {
  if (!entry.isMap()) {
    *problem = "is not a dict";
    return nullptr;
  }
  std::optional<double> x = numberField(entry, "x"), y = numberField(entry, "y");
  std::optional<double> w = numberField(entry, "w"), h = numberField(entry, "h");
  if (!x || !y || !w || !h) {
    *problem = "lacks one of x, y, w, h";
    return nullptr;
  }
  bool rotated = entry["rotated"].asBool(false);
  // The bounds check needs the area as stored: a rotated 60 x 40 picture at x 150 fits a sheet 200
  // wide, because it takes up only 40 pixels across.
  double sheetW = rotated ? *h : *w, sheetH = rotated ? *w : *h;
  if (*w <= 0 || *h <= 0 || *x < 0 || *y < 0 || *x + sheetW > sheet->width() ||
      *y + sheetH > sheet->height()) {
    *problem = "lies outside its picture";
    return nullptr;
  }
  Vec2 offset(static_cast<float>(numberField(entry, "offsetX").value_or(0)),
              static_cast<float>(numberField(entry, "offsetY").value_or(0)));
  Size original(static_cast<float>(numberField(entry, "originalWidth").value_or(*w)),
                static_cast<float>(numberField(entry, "originalHeight").value_or(*h)));
  Rect rect(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*w),
            static_cast<float>(*h));
  return SpriteFrame::create(sheet, rect, rotated, offset, original);
}

// Keying by full path makes different names that resolve to one file count as the same atlas.
std::string atlasKey(const std::string& plist) {
  return FileSystem::instance().fullPath(plist);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
  return Service<SpriteFrameCache>::get("SpriteFrameCache");
}

bool SpriteFrameCache::addAtlas(const std::string& plist) {
  if (hasAtlas(plist)) return true;
  Value atlas = readDataPlist(plist);
  if (atlas.isNull()) return false;  // readDataPlist has said why
  if (!atlas.isMap()) {
    log("kiln: atlas \"%s\" is not a dict", plist.c_str());
    return false;
  }
  std::string picture = atlas["picture"].asString();
  if (picture.empty()) {
    log("kiln: atlas \"%s\" names no picture", plist.c_str());
    return false;
  }
  const Value& frames = atlas["frames"];
  if (!frames.isMap()) {
    log("kiln: atlas \"%s\" has no frames dict", plist.c_str());
    return false;
  }
  Texture* sheet = TextureCache::instance().addImage(folderOf(plist) + picture);
  if (!sheet) return false;  // the texture has logged the picture's name

  // The entry is made only after every early return, so a failed load leaves hasAtlas false and
  // can be tried again. An atlas whose frames are all skipped still counts as loaded.
  std::vector<Retained<SpriteFrame>>& added = atlases_[atlasKey(plist)];
  for (const auto& [name, entry] : frames.asMap()) {
    std::string problem;
    SpriteFrame* frame = frameFromEntry(entry, sheet, &problem);
    if (!frame) {
      log("kiln: atlas \"%s\": frame \"%s\" %s", plist.c_str(), name.c_str(), problem.c_str());
      continue;
    }
    // The duplicate is not put on this atlas's list either, so removing this atlas leaves the
    // earlier frame in place.
    if (frames_.count(name)) continue;
    frame->setName(name);
    frames_.emplace(name, frame);
    added.push_back(frame);
  }
  return true;
}

bool SpriteFrameCache::hasAtlas(const std::string& plist) const {
  return atlases_.count(atlasKey(plist)) != 0;
}

void SpriteFrameCache::removeAtlas(const std::string& plist) {
  auto atlas = atlases_.find(atlasKey(plist));
  if (atlas == atlases_.end()) return;
  for (const Retained<SpriteFrame>& frame : atlas->second) {
    auto it = frames_.find(frame->name());
    // The name may since have been given to another frame through addFrame; comparing pointers
    // keeps that newer frame.
    if (it != frames_.end() && it->second.get() == frame.get()) frames_.erase(it);
  }
  // This comes last because the loop above walks the list that it destroys.
  atlases_.erase(atlas);
}

SpriteFrame* SpriteFrameCache::frame(const std::string& name) const {
  std::string served = FileSystem::instance().localised(name);
  if (served != name) {
    auto cached = localisedFrames_.find(served);
    SpriteFrame* picture = cached != localisedFrames_.end() ? cached->second.get() : nullptr;
    // A picture that loaded is kept and reused, while one that failed is tried again on the next
    // request.
    if (!picture) {
      if (Texture* texture = TextureCache::instance().addImage(served)) {
        picture = SpriteFrame::createWithTexture(texture);
        // The frame takes the served file's name rather than the requested one, so a sprite's
        // frameName shows which picture was really used.
        picture->setName(served);
        localisedFrames_.emplace(served, picture);
      }
    }
    if (picture) {
      log("kiln: picture \"%s\" is served by \"%s\"", name.c_str(), served.c_str());
      return picture;
    }
  }
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
  if (!frame) return;
  frame->setName(name);
  // The frame joins no atlas's list, so removeAtlas leaves it alone.
  frames_[name] = frame;
}

void SpriteFrameCache::removeFrame(const std::string& name) {
  // The atlas that added the frame still counts as loaded, so addAtlas brings the frame back only
  // after removeAtlas.
  frames_.erase(name);
}

void SpriteFrameCache::removeAll() {
  frames_.clear();
  atlases_.clear();
  localisedFrames_.clear();
}

}  // namespace kiln
