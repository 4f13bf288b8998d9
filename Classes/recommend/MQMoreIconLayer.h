#pragma once

#include <string>

#include "base/Geometry.h"
#include "scene/Layer.h"

namespace kiln {
class MenuItem;
class Sprite;
}  // namespace kiln

// The more-apps board of the main menu: a sign that hangs down from the top edge, swings,
// and shows the icon of one recommended app. Every 16 s it is pulled up out of sight, takes
// the next icon of MQHttpSingleton's list and comes down again; while that list is empty it
// stays down with its default icon. Tapping the icon plays a sound and asks the host for its
// more-apps page. The board's timed steps are actions of the layer and of the board, so they
// end with the layer.
class MQMoreIconLayer : public kiln::Layer {
 public:
  static constexpr const char* kBoardPicture = "moreapp/more_board.png";
  static constexpr const char* kDefaultIcon = "moreapp/more_icon_default.png";
  static constexpr const char* kTapSound = "moreapp/more.mp3";
  static constexpr int kBoardTag = 1;
  static constexpr int kMenuTag = 1;
  static constexpr int kIconTag = 1;
  static constexpr float kCycleSeconds = 16;

  static MQMoreIconLayer* createTheMoreIcon();
  bool init() override;
  const char* className() const override { return "MQMoreIconLayer"; }

  void menuItemSelected(kiln::MenuItem* item);
  // Shows the next icon of the recommendation list whose file exists, starting at the
  // list's rotation index; asks for the list when it is empty.
  void changeTheIconImage();
  // Shows the picture file at `path` on the icon button, fitted to the button's size.
  void setTheIconImage(const std::string& path);

  // The cycle, in the order it runs.
  void actionTheBoardDown();
  void actionTheBoardRepeat();
  void actionTheBoardUp();
  void callBackTheBoardUp();
  void callBackTheBoardUpFinished();

  // Out of sight above the window, and hanging into it.
  kiln::Vec2 upPosition() const;
  kiln::Vec2 downPosition() const;
  kiln::Sprite* board() const { return board_; }
  kiln::MenuItem* iconButton() const { return iconButton_; }

  MQMoreIconLayer() = default;

 private:
  kiln::MenuItem* iconButton_ = nullptr;  // in the board's menu
  kiln::Sprite* board_ = nullptr;         // a child of the layer
  float boardX_ = 100;
  kiln::Size windowSize_;
  float dropFactor_ = 0.5f;
  // The file of the icon on show, "" while the default icon is.
  std::string shownIcon_;
};
