#pragma once

#include <string>
#include <vector>

#include "corner/CornerPage.h"

namespace kiln {
class Node;
}

// The child's own picture show (the TV): the finished pictures, newest first, one at a time,
// with big arrows, a swipe to either side and the home button. No gate: nothing leaves the
// game. With no picture yet, an empty easel.
class PictureShow : public CornerPage {
 public:
  static PictureShow* create();
  bool init() override;
  const char* className() const override { return "PictureShow"; }
  const char* pageName() const override { return "pictures"; }

  std::size_t pictureCount() const { return pictures_.size(); }
  std::size_t shown() const { return shown_; }
  // Shows the picture `step` places further (towards older ones), wrapping around.
  void turn(int step);

 private:
  void showPicture();
  bool freeTouchBegan(kiln::Vec2 point) override;
  void freeTouchEnded(kiln::Vec2 point) override;

  std::vector<std::string> pictures_;  // newest first
  std::size_t shown_ = 0;
  kiln::Node* frame_ = nullptr;
  kiln::Vec2 swipeStart_;
};
