#pragma once

namespace kiln {

// What a node must offer to be mirrored by the FlipX and FlipY actions. Sprites implement
// it: mirroring changes the picture only, not the node's transform or its children.
class FlipTarget {
 public:
  virtual void setFlippedX(bool flipped) = 0;
  virtual void setFlippedY(bool flipped) = 0;

 protected:
  ~FlipTarget() = default;
};

}  // namespace kiln
