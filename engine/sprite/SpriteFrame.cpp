/*
 * Describes a picture's area within a texture and converts it from sheet pixels to texture
 * coordinates. init refuses a null texture, and textureCorners relies on that when it divides by
 * the sheet's size.
 */
#include "sprite/SpriteFrame.h"

#include "base/Log.h"

namespace kiln {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
  return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
  // This returns before the size is read and logs nothing, so the caller must handle null.
  if (!texture) return nullptr;
  Size size = texture->size();
  return create(texture, Rect({0, 0}, size), false, {0, 0}, size);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                       Size originalSize) {
  if (!texture) {
    log("kiln: sprite frame refused: no texture");
    return false;
  }
  texture_ = texture;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

SpriteFrame::Corners SpriteFrame::textureCorners() const {
  const float sheetWidth = static_cast<float>(texture_->width());
  const float sheetHeight = static_cast<float>(texture_->height());
  const float left = rect_.minX() / sheetWidth;
  const float top = rect_.minY() / sheetHeight;
  Corners c{};
  if (!rotated_) {
    const float right = rect_.maxX() / sheetWidth;
    const float bottom = rect_.maxY() / sheetHeight;
    c = {{left, right, left, right}, {top, top, bottom, bottom}};
  } else {
    // Turned clockwise: the picture's top edge runs down the right side of its area in the
    // sheet, its left edge along the top.
    const float right = (rect_.minX() + rect_.size.height) / sheetWidth;
    // Width and height swap roles: a 60 x 40 picture at (10, 20) in a 200 x 100 sheet covers 40 x
    // 60 pixels, so right is 0.25 and bottom is 0.8.
    const float bottom = (rect_.minY() + rect_.size.width) / sheetHeight;
    // In that example the picture's top left is at (0.25, 0.2) and its bottom right at (0.05,
    // 0.8).
    c = {{right, right, left, left}, {top, bottom, top, bottom}};
  }
  return c;
}

}  // namespace kiln
