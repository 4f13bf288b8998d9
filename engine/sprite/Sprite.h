#pragma once

#include <string>

#include "action/FlipTarget.h"
#include "action/FrameAnimation.h"
#include "render/DrawList.h"
#include "scene/Node.h"
#include "sprite/SpriteFrame.h"

namespace kiln {

// A node that shows one picture: a sprite frame of an atlas, or a whole picture file.
//
// The content size is the frame's original (untrimmed) size and the anchor is the centre. The
// node's colour tints the picture and its opacity fades it; neither reaches the children.
// Flipping mirrors the picture inside the content rectangle, not the children.
//
// Factories return null (and log one line naming the frame or file) when the picture is
// missing. Game classes derive from Sprite and call the `init...` functions from their own
// factories; each returns false when the picture is missing.
class Sprite : public Node, public FrameTarget, public FlipTarget {
 public:
  // A sprite that shows nothing yet.
  static Sprite* create();
  // A picture file, through the texture cache.
  static Sprite* create(const std::string& file);
  static Sprite* createWithFrameName(const std::string& name);
  static Sprite* createWithFrame(SpriteFrame* frame);
  static Sprite* createWithTexture(Texture* texture);

  bool init() override;
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithFrameName(const std::string& name);
  virtual bool initWithFrame(SpriteFrame* frame);
  virtual bool initWithTexture(Texture* texture);

  const char* className() const override { return "Sprite"; }

  // Shows another frame (the content size becomes its original size). A null frame is
  // refused with a log line.
  void setDisplayFrame(SpriteFrame* frame);
  // False and one log line naming the frame when the cache has no such frame; the sprite
  // keeps its picture.
  bool setDisplayFrameByName(const std::string& name);
  // Shows the whole texture (a picture loaded by other means); null is refused with a log line.
  void setTexture(Texture* texture);
  SpriteFrame* displayFrame() const { return frame_.get(); }
  bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
  Texture* texture() const { return frame_ ? frame_->texture() : nullptr; }

  // For scene dumps: the name of the frame shown (when it came from the frame cache), or
  // else the picture file shown; the other is "".
  std::string frameName() const;
  std::string fileName() const;

  void setFlippedX(bool flipped) override { flippedX_ = flipped; }
  void setFlippedY(bool flipped) override { flippedY_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc blendFunc() const { return blend_; }

  // Frame animations hand sprite frames over here.
  void showFrame(Object* frame) override;

  void draw(DrawList& list, const Transform& nodeToWorld) override;
  // The quad this sprite draws under `nodeToWorld`; false when it draws nothing (no
  // picture, or fully transparent).
  bool makeQuad(const Transform& nodeToWorld, DrawQuad* quad) const;

 protected:
  ~Sprite() override;

 private:
  Retained<SpriteFrame> frame_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendFunc blend_;
};

}  // namespace kiln
