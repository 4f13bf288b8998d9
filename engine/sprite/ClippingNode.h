#pragma once

#include "scene/Node.h"

namespace kiln {

// A node whose subtree is drawn only inside a rectangle of its own space (a scroll view's
// window onto its content). The clip is the rectangle's bounding box on screen, so a rotated
// clipping node clips to an upright box. Clipping nodes nest: the inner clip is intersected
// with the outer one.
class ClippingNode : public Node {
 public:
  static ClippingNode* create(const Rect& clipRect);
  bool init(const Rect& clipRect);
  const char* className() const override { return "ClippingNode"; }

  void setClipRect(const Rect& rect) { clipRect_ = rect; }
  const Rect& clipRect() const { return clipRect_; }
  // With clipping off, the subtree draws as under a plain node.
  void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
  bool isClippingEnabled() const { return clippingEnabled_; }

  void visit(DrawList& list, const Transform& parentToWorld) override;

 private:
  Rect clipRect_;
  bool clippingEnabled_ = true;
};

}  // namespace kiln
