#pragma once

#include <vector>

#include "coloring/PaletteScrollViewDelegate.h"
#include "scene/Layer.h"

namespace kiln {
class DrawList;
}  // namespace kiln

// A clipped strip that carries content (the container) inside a fixed view rectangle: one
// finger drags it, a release flings it on with a decaying speed, and past its bounds it
// springs back. Each touch ends either as a click on the content or as a scroll, and the
// delegate hears which.
//
// The view rectangle is (0, 0) to the view size in the view's own space, so its lower-left
// corner sits at the view's position. The content offset is the container's position in the
// view: 0 shows the container's left (bottom) edge at the view's left (bottom) edge, negative
// values scroll the content left (down).
//
// The container is the view's only child and is owned by it. Content is added to the
// container, directly or through this class's addChild (which hides the node's own: a call
// through a plain Node pointer adds beside the container, which is not wanted).
class PaletteScrollView : public kiln::Layer {
 public:
  enum class Direction { Horizontal = 0, Vertical = 1, Both = 2 };

  // A new view of the given size with touch input on. With no container, an empty node with
  // its anchor at its lower-left corner is made; either way the container starts at (0, 0).
  static PaletteScrollView* create(kiln::Size viewSize, kiln::Node* container = nullptr);
  bool init(kiln::Size viewSize, kiln::Node* container);
  const char* className() const override { return "PaletteScrollView"; }

  // ---- set-up
  void setDelegate(PaletteScrollViewDelegate* delegate) { delegate_ = delegate; }
  PaletteScrollViewDelegate* getDelegate() const { return delegate_; }
  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  kiln::Node* getContainer() const { return container_; }
  void addChild(kiln::Node* child);
  void addChild(kiln::Node* child, int zOrder);
  void addChild(kiln::Node* child, int zOrder, int tag);

  void setViewSize(kiln::Size size);
  kiln::Size getViewSize() const { return viewSize_; }
  // Sets the container's content size (the view reports the same size) and recomputes the
  // insets.
  void setContentSize(kiln::Size size) override;

  // When bounceable (the default), the content may be dragged and flung past its offsets and
  // springs back after a fling; otherwise direct offsets are held within them.
  void setBounceable(bool bounceable) { bounceable_ = bounceable; }
  bool isBounceable() const { return bounceable_; }
  // When on (the default), nothing of the content is drawn outside the view rectangle.
  void setClipsContent(bool clips) { clipsContent_ = clips; }
  bool clipsContent() const { return clipsContent_; }
  // Dispatch priority of the view's touches (0 by default; lower is asked first). The view
  // never swallows.
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }

  // ---- offsets
  kiln::Vec2 getContentOffset() const;
  // Not animated: when not bounceable the offset is first held within [min, max] offset;
  // the container moves there at once and the delegate hears scrollViewDidScroll.
  // Animated: as setContentOffsetInDuration with 0.15 s.
  void setContentOffset(kiln::Vec2 offset, bool animated = false);
  // A linear move of the container to `offset`. The delegate hears scrollViewDidScroll on
  // every frame of the move until a new drag begins, and once more when the move ends. A new
  // animated move replaces one still running.
  void setContentOffsetInDuration(kiln::Vec2 offset, float seconds);

  // The range of offsets that keeps the content covering the view: max is (0, 0), min is the
  // view size minus the scaled content size.
  kiln::Vec2 maxContentOffset() const { return {0, 0}; }
  kiln::Vec2 minContentOffset() const;
  // How far a bounceable view may be flung: a fifth of the view size beyond the offsets.
  kiln::Vec2 maxInset() const { return maxInset_; }
  kiln::Vec2 minInset() const { return minInset_; }

  // ---- gesture state
  bool isDragging() const { return dragging_; }
  // True once the current gesture has become a scroll.
  bool isScrolling() const { return moved_; }
  // The view rectangle in scene (screen) coordinates.
  kiln::Rect viewRectOnScreen() const;

  // ---- touch
  void registerWithTouchDispatcher() override;
  bool touchBegan(kiln::Touch* touch) override;
  void touchMoved(kiln::Touch* touch) override;
  void touchEnded(kiln::Touch* touch) override;
  void touchCancelled(kiln::Touch* touch) override;
  void onExit() override;

  void visit(kiln::DrawList& list, const kiln::Transform& parentToWorld) override;

  // A move shorter than this (in inches of the display) does not start a scroll.
  static constexpr float kScrollThresholdInches = 7.0f / 160.0f;
  // Fling speed kept from one frame to the next.
  static constexpr float kFlingDecay = 0.95f;
  // A fling slower than this (design units per frame, per axis) has come to rest.
  static constexpr float kFlingRestSpeed = 1.0f;
  static constexpr float kSpringBackSeconds = 0.15f;
  // Share of the view size a bounceable view may go past its offsets.
  static constexpr float kInsetShare = 0.2f;

 protected:
  ~PaletteScrollView() override;

 private:
  struct OwnedTouch {
    int id;
    kiln::Vec2 location;
  };

  OwnedTouch* findTouch(int id);
  void forgetTouch(int id);
  void updateInsets();
  float toInches(float units) const;
  kiln::Vec2 alongDirection(kiln::Vec2 move) const;
  void dragMoved(const kiln::Touch& touch);
  void pinchMoved();
  void zoomTo(float scale);
  void startFling();
  void flingStep();
  void springBack();
  void reportAnimatedScroll();
  void finishAnimatedScroll();
  void stopAnimatedScroll();

  kiln::Node* container_ = nullptr;  // retained as the only child
  PaletteScrollViewDelegate* delegate_ = nullptr;
  kiln::Size viewSize_;
  Direction direction_ = Direction::Both;
  bool bounceable_ = true;
  bool clipsContent_ = true;
  int touchPriority_ = 0;

  std::vector<OwnedTouch> touches_;  // at most two
  kiln::Vec2 touchPoint_;            // view coordinates; movement is measured from here
  kiln::Vec2 scrollDistance_;        // last scroll step, then the fling speed per frame
  bool dragging_ = false;
  bool moved_ = false;
  float touchLength_ = 0;  // finger distance at the start of a pinch, container coordinates
  float minScale_ = 1;
  float maxScale_ = 1;
  kiln::Vec2 maxInset_;
  kiln::Vec2 minInset_;
};
