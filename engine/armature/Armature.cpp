/*
 * Loads armature definitions from JSON and plays their key frame animations on a tree of nodes.
 * addArmatureFile loads the atlas, parses the export file and stores the result by name;
 * Armature::init copies that definition and builds one node per bone, with a sprite where the bone
 * has a frame. play picks an animation, update advances its clock, and applyPose writes the
 * blended keys to the nodes. The current animation is a pointer into the armature's own copy, so
 * data_.animations must not change while it is set.
 */
#include "armature/Armature.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Log.h"
#include "base/Service.h"
#include "resource/FileSystem.h"
#include "resource/Json.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"

namespace kiln {

namespace {

// A missing key and a value of the wrong type both give the fallback, so a mistyped field does not
// refuse the file.
float number(const rapidjson::Value& object, const char* key, float fallback) {
  auto it = object.FindMember(key);
  return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : fallback;
}

std::string text(const rapidjson::Value& object, const char* key) {
  auto it = object.FindMember(key);
  return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// True when every number in the tree holds as a finite float (JSON itself has no NaN or
// infinity, but 1e300 turns into one as a float). The tree is at most kMaxJsonDepth deep.
bool numbersHoldAsFloats(const rapidjson::Value& value) {
  if (value.IsNumber()) return std::fabs(value.GetDouble()) <= std::numeric_limits<float>::max();
  if (value.IsArray()) {
    for (const auto& item : value.GetArray())
      if (!numbersHoldAsFloats(item)) return false;
  } else if (value.IsObject()) {
    for (const auto& member : value.GetObject())
      if (!numbersHoldAsFloats(member.value)) return false;
  }
  return true;
}

// False when the text is not an armature; `jsonError` is set when it is not JSON at all.
bool parse(const std::string& json, ArmatureData& out, std::string* jsonError) {
  rapidjson::Document doc;
  if (!parseJson(json, doc, jsonError) || !doc.IsObject()) return false;
  // Checked once for the whole document, so the GetFloat calls below cannot overflow. A number in
  // a field that is otherwise ignored also refuses the file.
  if (!numbersHoldAsFloats(doc)) {
    if (jsonError) *jsonError = "a number too large for a float";
    return false;
  }
  out.name = text(doc, "name");
  if (out.name.empty()) return false;
  auto size = doc.FindMember("size");
  // Anything but an array of exactly two numbers leaves the default size; the anchor below works
  // the same way.
  if (size != doc.MemberEnd() && size->value.IsArray() && size->value.Size() == 2 &&
      size->value[0].IsNumber() && size->value[1].IsNumber()) {
    out.size = {size->value[0].GetFloat(), size->value[1].GetFloat()};
  }
  auto anchor = doc.FindMember("anchor");
  if (anchor != doc.MemberEnd() && anchor->value.IsArray() && anchor->value.Size() == 2 &&
      anchor->value[0].IsNumber() && anchor->value[1].IsNumber()) {
    out.anchor = {anchor->value[0].GetFloat(), anchor->value[1].GetFloat()};
  }
  auto bones = doc.FindMember("bones");
  if (bones == doc.MemberEnd() || !bones->value.IsArray()) return false;
  for (const auto& b : bones->value.GetArray()) {
    if (!b.IsObject()) return false;
    ArmatureBoneData bone;
    bone.name = text(b, "name");
    bone.parent = text(b, "parent");
    bone.frame = text(b, "frame");
    bone.x = number(b, "x", 0);
    bone.y = number(b, "y", 0);
    // Clamped before the cast because converting a float outside the range of int is undefined;
    // the fraction is dropped, so 2.7 becomes 2.
    bone.z = static_cast<int>(std::clamp(number(b, "z", 0), -1e9f, 1e9f));
    bone.rotation = number(b, "rotation", 0);
    bone.scaleX = number(b, "scaleX", 1);
    bone.scaleY = number(b, "scaleY", 1);
    bone.opacity = number(b, "opacity", 255);
    if (bone.name.empty()) return false;
    out.bones.push_back(bone);
  }
  auto animations = doc.FindMember("animations");
  if (animations != doc.MemberEnd() && animations->value.IsArray()) {
    for (const auto& a : animations->value.GetArray()) {
      if (!a.IsObject()) return false;
      ArmatureAnimationData anim;
      anim.name = text(a, "name");
      anim.duration = std::max(0.0f, number(a, "duration", 0));
      auto loop = a.FindMember("loop");
      // Loops unless the file says false outright: a missing or non-boolean value counts as true.
      anim.loop = loop == a.MemberEnd() || !loop->value.IsBool() || loop->value.GetBool();
      auto tracks = a.FindMember("tracks");
      if (tracks != a.MemberEnd() && tracks->value.IsObject()) {
        for (const auto& track : tracks->value.GetObject()) {
          if (!track.value.IsArray()) return false;
          // Tracks need the finished bone list, since keys take their defaults from it and rest
          // points into it. When two bones share a name the last one counts, as it does in
          // Armature::init; a track for an unknown bone is dropped.
          const ArmatureBoneData* rest = nullptr;
          for (const auto& bone : out.bones)
            if (bone.name == track.name.GetString()) rest = &bone;
          if (!rest) continue;
          std::vector<ArmatureKey> keys;
          for (const auto& k : track.value.GetArray()) {
            if (!k.IsObject()) return false;
            ArmatureKey key;
            key.t = number(k, "t", 0);
            key.x = number(k, "x", rest->x);
            key.y = number(k, "y", rest->y);
            key.rotation = number(k, "rotation", rest->rotation);
            key.scaleX = number(k, "scaleX", rest->scaleX);
            key.scaleY = number(k, "scaleY", rest->scaleY);
            key.opacity = number(k, "opacity", rest->opacity);
            key.frame = text(k, "frame");
            keys.push_back(key);
          }
          // applyPose walks the keys in ascending time. Keys with equal times keep their file
          // order, which allows a jump: with two keys at 1, the pose blends towards the first and
          // switches to the second at 1.
          std::stable_sort(keys.begin(), keys.end(),
                           [](const ArmatureKey& l, const ArmatureKey& r) { return l.t < r.t; });
          anim.tracks[track.name.GetString()] = std::move(keys);
        }
      }
      out.animations.push_back(std::move(anim));
    }
  }
  return true;
}

}  // namespace

ArmatureDataManager& ArmatureDataManager::instance() {
  return Service<ArmatureDataManager>::get("ArmatureDataManager");
}

bool ArmatureDataManager::addArmatureFile(const std::string& picture, const std::string& atlas,
                                          const std::string& exportFile) {
  (void)picture;  // the atlas names its own picture
  if (!SpriteFrameCache::instance().addAtlas(atlas)) return false;
  auto json = FileSystem::instance().readText(exportFile);
  if (!json) return false;
  ArmatureData data;
  std::string jsonError;
  if (!parse(*json, data, &jsonError)) {
    if (jsonError.empty()) {
      log("kiln: malformed armature file \"%s\"", exportFile.c_str());
    } else {
      log("kiln: malformed armature file \"%s\" (%s)", exportFile.c_str(), jsonError.c_str());
    }
    return false;
  }
  // A later file with the same armature name replaces the definition; armatures already built keep
  // their own copy.
  armatures_[data.name] = std::move(data);
  return true;
}

// The pointer leads into the map and is valid until that name is removed; loading the name again
// changes what it points to.
const ArmatureData* ArmatureDataManager::find(const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : &it->second;
}

void ArmatureDataManager::removeArmature(const std::string& name) {
  armatures_.erase(name);
}

Armature* Armature::create(const std::string& name) {
  return createAutoreleased<Armature>(name);
}

bool Armature::init(const std::string& name) {
  const ArmatureData* data = ArmatureDataManager::instance().find(name);
  if (!data) {
    log("kiln: no armature named \"%s\" is loaded", name.c_str());
    return false;
  }
  data_ = *data;
  setContentSize(data_.size);
  setAnchorPoint(data_.anchor);
  for (const ArmatureBoneData& b : data_.bones) {
    Node* bone = Node::create();
    bone->setPosition(b.x, b.y);
    bone->setRotation(b.rotation);
    bone->setScale(b.scaleX, b.scaleY);
    // A bone without a picture still moves and carries its children; it gets no entry in
    // pictures_, so applyPose skips its opacity and frame.
    Sprite* picture = b.frame.empty() ? nullptr : Sprite::createWithFrameName(b.frame);
    if (picture) {
      picture->setOpacity(static_cast<std::uint8_t>(std::clamp(b.opacity, 0.0f, 255.0f)));
      bone->addChild(picture);
      pictures_[b.name] = picture;
    }
    // Parents are looked up among the bones built so far, so a parent has to come before its
    // children in the file. An empty, unknown or later parent puts the bone directly on the
    // armature.
    auto parent = bones_.find(b.parent);
    if (parent != bones_.end()) {
      parent->second->addChild(bone, b.z);
    } else {
      addChild(bone, b.z);
    }
    bones_[b.name] = bone;
  }
  return true;
}

Node* Armature::bone(const std::string& name) const {
  auto it = bones_.find(name);
  return it == bones_.end() ? nullptr : it->second;
}

// Starts from time 0 even if the same animation is already playing. An unknown name leaves the
// current animation as it was.
bool Armature::play(const std::string& animation) {
  for (const ArmatureAnimationData& a : data_.animations) {
    if (a.name == animation) {
      current_ = &a;
      time_ = 0;
      playing_ = true;
      // Shows the first pose at once instead of on the next update; current_ must be set by then
      // because applyPose reads it unchecked.
      applyPose(0);
      scheduleUpdate();
      return true;
    }
  }
  log("kiln: armature \"%s\" has no animation \"%s\"", data_.name.c_str(), animation.c_str());
  return false;
}

void Armature::pause() {
  playing_ = false;
  unscheduleUpdate();
}

// Does nothing before the first play. After an animation that ended by itself, the next update
// finds the time past the end, applies the last pose and stops again.
void Armature::resume() {
  if (!current_ || playing_) return;
  playing_ = true;
  scheduleUpdate();
}

void Armature::update(float dt) {
  if (!playing_ || !current_) return;
  time_ += dt;
  float t = time_;
  if (current_->duration > 0) {
    if (current_->loop) {
      // With a duration of 2, a running time of 5.5 gives 1.5, that is, the third pass.
      t = std::fmod(time_, current_->duration);
    } else if (time_ >= current_->duration) {
      // The last step is cut to the exact duration, so the final pose does not depend on the frame
      // rate.
      t = current_->duration;
      playing_ = false;
      unscheduleUpdate();
    }
  }
  applyPose(t);
}

void Armature::applyPose(float time) {
  for (const auto& [name, keys] : current_->tracks) {
    if (keys.empty()) continue;
    Node* node = bone(name);
    if (!node) continue;
    // The last key at or before `time`, and the next one.
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].t <= time) ++i;
    const ArmatureKey& a = keys[i];
    const ArmatureKey& b = i + 1 < keys.size() ? keys[i + 1] : a;
    // Keys at 1 and 3 give 0.25 at time 1.5, so x from 10 to 30 becomes 15. Before the first key
    // the clamp holds that key; after the last, b is a and the test avoids a division by zero.
    float f = b.t > a.t ? std::clamp((time - a.t) / (b.t - a.t), 0.0f, 1.0f) : 0.0f;
    auto mix = [f](float p, float q) { return p + (q - p) * f; };
    node->setPosition(mix(a.x, b.x), mix(a.y, b.y));
    // Angles blend as plain numbers, not by the shorter way round: halfway from 350 to 10 is 180.
    node->setRotation(mix(a.rotation, b.rotation));
    node->setScale(mix(a.scaleX, b.scaleX), mix(a.scaleY, b.scaleY));
    auto picture = pictures_.find(name);
    if (picture != pictures_.end()) {
      picture->second->setOpacity(
          static_cast<std::uint8_t>(std::clamp(mix(a.opacity, b.opacity), 0.0f, 255.0f)));
      // Frames do not blend: the search goes back from the current key to the nearest one that
      // names a frame. If there is none, the sprite keeps the picture it has.
      for (std::size_t k = 0; k <= i; ++k) {
        if (!keys[i - k].frame.empty()) {
          picture->second->setDisplayFrameByName(keys[i - k].frame);
          break;
        }
      }
    }
  }
}

}  // namespace kiln
