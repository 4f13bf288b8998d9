#pragma once

#include <string>

#include "base/Geometry.h"
#include "base/Object.h"
#include "render/Texture.h"

namespace kiln {

// One picture inside a texture: usually a frame of an atlas, or a whole picture file.
//
// `rect` is in texture pixels, origin at the top left of the sheet; its size is the trimmed
// picture's own width and height as shown. A rotated frame is stored in the sheet turned 90
// degrees clockwise, so it covers rect.size.height x rect.size.width pixels of the sheet from
// rect.origin. `offset` is the centre of the trimmed picture minus the centre of the original
// one, in pixels, y up; `originalSize` is the picture's size before trimming (a sprite's
// content size). The frame retains its texture.
class SpriteFrame : public Object {
 public:
  static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                             Size originalSize);
  // The whole texture, untrimmed.
  static SpriteFrame* createWithTexture(Texture* texture);
  bool init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

  Texture* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 offset() const { return offset_; }
  Size originalSize() const { return originalSize_; }

  // The name the sprite-frame cache knows the frame by ("" for frames made from a texture).
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Texture coordinates (0..1, origin top left of the sheet) of the trimmed picture's
  // corners as it is shown: top left, top right, bottom left, bottom right.
  struct Corners {
    float u[4];
    float v[4];
  };
  Corners textureCorners() const;

 private:
  Retained<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace kiln
