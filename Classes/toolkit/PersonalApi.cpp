/*
 * Loads an atlas together with its batch node, and runs the shared pixel test at window size with
 * a log line.
 */
#include "toolkit/PersonalApi.h"

#include "base/Log.h"
#include "scene/Node.h"
#include "sprite/BatchNode.h"
#include "sprite/SpriteFrameCache.h"
#include "toolkit/PixelHitTest.h"

kiln::BatchNode* PersonalApi::addBatchNode(const std::string& base, kiln::Node* layer) {
  // The picture goes into the texture cache first, so the frame list shares that texture.
  kiln::BatchNode* batch = kiln::BatchNode::create(base + ".png", 29);
  // With a null layer the batch node is returned unattached. The frame list is loaded in either
  // case, even when the picture is missing.
  if (batch && layer) layer->addChild(batch, 0);
  kiln::SpriteFrameCache::instance().addAtlas(base + ".plist");
  return batch;
}

bool PersonalApi::isHaveAlpha(kiln::Vec2 point, kiln::Node* sprite) {
  kiln::Color4 pixel;
  bool hit = PixelHitTest::isHaveAlpha(point, sprite, PixelHitTest::windowTargetSize(), &pixel);
  kiln::log("data[0] = %d,data[1] = %d,data[2] = %d,data[3] = %d", pixel.r, pixel.g, pixel.b,
            pixel.a);
  return hit;
}
