/*
 * Turns a sprite frame into a textured quad. The file and texture initialisers wrap the whole
 * texture in a nameless frame, the name initialiser looks a frame up in the cache, and all of them
 * end in initWithFrame and setDisplayFrame, so drawing deals with a single kind of picture. On
 * each draw, makeQuad combines the frame, the flips, the colour and the opacity afresh, so
 * changing any of them needs no further call.
 */
#include "sprite/Sprite.h"

#include "base/Log.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "sprite/SpriteFrameCache.h"

namespace kiln {

Sprite* Sprite::create() {
  return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
  return createAutoreleasedWith<Sprite>(&Sprite::initWithFile, file);
}

Sprite* Sprite::createWithFrameName(const std::string& name) {
  return createAutoreleasedWith<Sprite>(&Sprite::initWithFrameName, name);
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
  return createAutoreleasedWith<Sprite>(&Sprite::initWithFrame, frame);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  return createAutoreleasedWith<Sprite>(&Sprite::initWithTexture, texture);
}

Sprite::~Sprite() = default;

bool Sprite::init() {
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  Texture* texture = TextureCache::instance().addImage(file);
  if (!texture) return false;  // the texture has logged the file's name
  return initWithTexture(texture);
}

bool Sprite::initWithFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::instance().frame(name);
  if (!frame) {
    log("kiln: missing sprite frame \"%s\"", name.c_str());
    return false;
  }
  return initWithFrame(frame);
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
  if (!frame) {
    log("kiln: sprite refused: null sprite frame");
    return false;
  }
  // Not the virtual init(): a game class's init() may itself call initWithFrameName.
  Sprite::init();
  setDisplayFrame(frame);
  return true;
}

bool Sprite::initWithTexture(Texture* texture) {
  if (!texture) {
    log("kiln: sprite refused: null texture");
    return false;
  }
  return initWithFrame(SpriteFrame::createWithTexture(texture));
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
  if (!frame) {
    log("kiln: setDisplayFrame refused: null sprite frame");
    return;
  }
  frame_ = frame;
  // The untrimmed size keeps the content rectangle steady when an animation shows frames of one
  // original size that were trimmed differently.
  setContentSize(frame->originalSize());
}

bool Sprite::setDisplayFrameByName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::instance().frame(name);
  if (!frame) {
    log("kiln: missing sprite frame \"%s\"", name.c_str());
    return false;
  }
  setDisplayFrame(frame);
  return true;
}

void Sprite::setTexture(Texture* texture) {
  if (!texture) {
    log("kiln: setTexture refused: null texture");
    return;
  }
  // The new frame has no name, so from here on frameName gives "" and fileName gives the texture's
  // name.
  setDisplayFrame(SpriteFrame::createWithTexture(texture));
}

std::string Sprite::frameName() const {
  return frame_ ? frame_->name() : std::string();
}

std::string Sprite::fileName() const {
  // A named frame is reported by frameName instead, so at most one of the two is filled.
  if (!frame_ || !frame_->name().empty()) return {};
  return frame_->texture()->name();
}

void Sprite::showFrame(Object* frame) {
  // The cast also yields null for a null frame, which therefore ends in the log line and leaves
  // the picture as it was.
  if (auto* spriteFrame = dynamic_cast<SpriteFrame*>(frame))
    setDisplayFrame(spriteFrame);
  else
    log("kiln: a sprite can only show sprite frames");
}

bool Sprite::makeQuad(const Transform& nodeToWorld, DrawQuad* quad) const {
  // On false the caller's quad is left untouched, so it must not be used.
  if (!frame_ || getOpacity() == 0) return false;
  const Rect& rect = frame_->rect();
  const Size original = frame_->originalSize();
  const Vec2 offset = frame_->offset();
  // The trimmed picture sits at its offset from the centre of the original; mirroring the
  // picture mirrors that offset too.
  const float left = (original.width - rect.size.width) / 2 + (flippedX_ ? -offset.x : offset.x);
  const float bottom =
      (original.height - rect.size.height) / 2 + (flippedY_ ? -offset.y : offset.y);
  // A 60 x 40 picture trimmed from 100 x 80 with offset (5, -10) spans x 25 to 85 and y 10 to 50;
  // flipped in x, it spans x 15 to 75.
  const float right = left + rect.size.width;
  const float top = bottom + rect.size.height;

  // Rotation in the sheet is settled here; the rectangle's size is already the size as shown, so
  // the positions above need no swap.
  const SpriteFrame::Corners uv = frame_->textureCorners();
  // Picture corners are indexed top left, top right, bottom left, bottom right.
  auto corner = [&](float x, float y, bool pictureRight, bool pictureBottom) {
    int index = (pictureBottom ? 2 : 0) + (pictureRight ? 1 : 0);
    Vec2 p = nodeToWorld.apply({x, y});
    return DrawVertex{p.x, p.y, uv.u[index], uv.v[index]};
  };
  quad->texture = frame_->texture();
  // Quad corners run bottom left, bottom right, top left, top right in node space. Flipping
  // changes which picture corner each one takes: the bottom left normally takes index 2, and index
  // 3 when flipped in x.
  quad->corners[0] = corner(left, bottom, flippedX_, !flippedY_);
  quad->corners[1] = corner(right, bottom, !flippedX_, !flippedY_);
  quad->corners[2] = corner(left, top, flippedX_, flippedY_);
  quad->corners[3] = corner(right, top, !flippedX_, flippedY_);
  const Color3 tint = getColor();
  const std::uint8_t opacity = getOpacity();
  // The colour channels are scaled by the opacity while alpha carries the opacity itself, which is
  // the premultiplied form.
  quad->color = {premultiply(tint.r, opacity), premultiply(tint.g, opacity),
                 premultiply(tint.b, opacity), opacity};
  quad->blend = blend_;
  return true;
}

void Sprite::draw(DrawList& list, const Transform& nodeToWorld) {
  DrawQuad quad;
  if (makeQuad(nodeToWorld, &quad)) list.addQuad(quad);
}

}  // namespace kiln
