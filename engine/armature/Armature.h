#pragma once

#include <map>
#include <string>
#include <vector>

#include "scene/Node.h"

namespace kiln {

class Sprite;

// Armatures: characters made of bones that show sprite frames, animated by key frames.
//
// The exported file is JSON:
//   {"name": "Hero", "atlas": "hero0.plist", "size": [w, h], "anchor": [0.5, 0.5],
//    "bones": [{"name": "body", "parent": "", "frame": "hero_body.png", "x": 0, "y": 0,
//               "z": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255}, ...],
//    "animations": [{"name": "Wave", "duration": 2.0, "loop": true,
//                    "tracks": {"body": [{"t": 0.0, "x": 0, "y": 0, "rotation": 0,
//                                         "scaleX": 1, "scaleY": 1, "opacity": 255,
//                                         "frame": "hero_body.png"}, ...]}}]}
// Bone positions are relative to the parent bone, or for a root bone to the bottom left of
// the armature's size box; each bone's picture is centred on the bone. Rotation is
// in degrees, clockwise; siblings draw by ascending z. Key frames are in seconds and
// interpolate linearly; a key frame's "frame" switches the bone's picture from then on.
// Fields left out of a key frame keep the bone's rest value.

struct ArmatureKey {
  float t = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
  std::string frame;
};

struct ArmatureBoneData {
  std::string name, parent, frame;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
  int z = 0;
};

struct ArmatureAnimationData {
  std::string name;
  float duration = 0;
  bool loop = true;
  std::map<std::string, std::vector<ArmatureKey>> tracks;
};

struct ArmatureData {
  std::string name;
  Size size;
  Vec2 anchor{0.5f, 0.5f};
  std::vector<ArmatureBoneData> bones;
  std::vector<ArmatureAnimationData> animations;
};

// Keeps the armature definitions loaded from exported files, by armature name.
class ArmatureDataManager {
 public:
  // The running engine's definitions (the runtime makes them).
  static ArmatureDataManager& instance();
  // Loads the atlas (its picture is the atlas's own) and the definition. False, with one
  // log line naming the file, when either is missing or malformed.
  bool addArmatureFile(const std::string& picture, const std::string& atlas,
                       const std::string& exportFile);
  const ArmatureData* find(const std::string& name) const;
  void removeArmature(const std::string& name);

 private:
  std::map<std::string, ArmatureData> armatures_;
};

// A character built from an armature definition. `play` starts an animation by name from its
// first key frame; `pause` freezes the pose where it is; `resume` goes on from there.
class Armature : public Node {
 public:
  // Null, with one log line, when no definition of that name is loaded.
  static Armature* create(const std::string& name);
  bool init(const std::string& name);
  const char* className() const override { return "Armature"; }

  // False, with one log line, for an unknown animation.
  bool play(const std::string& animation);
  void pause();
  void resume();
  bool isPlaying() const { return playing_; }
  const std::string& currentAnimation() const { return current_ ? current_->name : empty_; }
  Node* bone(const std::string& name) const;

  void update(float dt) override;

 private:
  void applyPose(float time);

  ArmatureData data_;
  std::map<std::string, Node*> bones_;       // children, retained by the tree
  std::map<std::string, Sprite*> pictures_;  // the picture of each bone
  const ArmatureAnimationData* current_ = nullptr;
  float time_ = 0;
  bool playing_ = false;
  std::string empty_;
};

}  // namespace kiln
