#pragma once

#include <string>

#include "base/Geometry.h"

namespace kiln {
class BatchNode;
class Node;
}  // namespace kiln

// Shared helpers of the older scenes: atlas loading and the logged pixel test.
class PersonalApi {
 public:
  // A batch node of "<base>.png" (capacity 29) added to layer at z-order 0, untagged, then the
  // frames of "<base>.plist" loaded into the frame cache (they find the picture cached).
  // Returns the batch node, or null when the picture is missing.
  static kiln::BatchNode* addBatchNode(const std::string& base, kiln::Node* layer);

  // The four-channel pixel test with a window-sized target (point in the sprite's parent
  // space); logs the four bytes read, hit or not.
  static bool isHaveAlpha(kiln::Vec2 point, kiln::Node* sprite);
};
