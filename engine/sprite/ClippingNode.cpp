/*
 * Brackets the drawing of a subtree between a push and a pop of its clip on the draw list.
 */
#include "sprite/ClippingNode.h"

#include "render/DrawList.h"

namespace kiln {

ClippingNode* ClippingNode::create(const Rect& clipRect) {
  return createAutoreleased<ClippingNode>(clipRect);
}

bool ClippingNode::init(const Rect& clipRect) {
  clipRect_ = clipRect;
  return true;
}

void ClippingNode::visit(DrawList& list, const Transform& parentToWorld) {
  if (!isVisible()) return;
  if (!clippingEnabled_) {
    Node::visit(list, parentToWorld);
    return;
  }
  // Only the clip needs this product; Node::visit takes the parent's transform.
  Transform world = parentToWorld * nodeToParentTransform();
  list.pushClip(world.applyToRect(clipRect_));
  Node::visit(list, parentToWorld);
  list.popClip();
}

}  // namespace kiln
