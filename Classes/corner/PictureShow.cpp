/*
 * Shows the kept pictures one at a time from a list of paths read once, when the page opens.
 * Arrows and swipes both go through turn(), which moves the index and has showPicture() replace
 * the single frame on the page. Only the picture on show is loaded from its file.
 */
#include "corner/PictureShow.h"

#include <algorithm>
#include <filesystem>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "corner/CornerCaption.h"
#include "corner/PictureShelf.h"
#include "render/Texture.h"
#include "sprite/Sprite.h"

namespace {

// The picture is shown at most this large, on a white mat.
constexpr float kShowWidth = 900, kShowHeight = 540, kMat = 24;
// A finger that travels this far sideways turns the page.
constexpr float kSwipe = 90;
constexpr int kFrameTag = 1;

}  // namespace

PictureShow* PictureShow::create() {
  return kiln::createAutoreleased<PictureShow>();
}

bool PictureShow::init() {
  if (!initPage({30, 30, 50, 235})) return false;
  pictures_ = PictureShelf::list();
  // The shelf lists oldest first; reversed, index 0 is the newest and a positive step goes to
  // older ones.
  std::reverse(pictures_.begin(), pictures_.end());
  if (kiln::Sprite* home = addPicture("cp_home.png", {90, 680}))
    addTapArea(home, [this] {
      kiln::AudioEngine::instance().playEffect("pubclick.mp3");
      close();
    });
  // An empty list ends here, before showPicture(), which indexes pictures_ unchecked.
  if (pictures_.empty()) {
    if (kiln::Sprite* easel = addPicture("cp_easel.png", {640, 430})) easel->setScale(1.2f);
    addWords("no_pictures", {640, 150});
    return true;
  }
  if (pictures_.size() > 1) {
    if (kiln::Sprite* left = addPicture("cp_arrow_left.png", {100, 384}))
      addTapArea(left, [this] { turn(-1); });
    if (kiln::Sprite* right = addPicture("cp_arrow_right.png", {1180, 384}))
      addTapArea(right, [this] { turn(1); });
  }
  showPicture();
  return true;
}

void PictureShow::turn(int step) {
  if (pictures_.empty()) return;
  auto n = static_cast<long>(pictures_.size());
  // Signed arithmetic, since a step back from 0 must go below zero: with 5 pictures, -1 % 5 is -1,
  // and adding 5 gives 4, the oldest.
  long next = (static_cast<long>(shown_) + step) % n;
  shown_ = static_cast<std::size_t>(next < 0 ? next + n : next);
  kiln::AudioEngine::instance().playEffect("pubclick.mp3");
  showPicture();
}

void PictureShow::showPicture() {
  // The old frame goes with its children, mat and picture, so frames don't pile up.
  if (frame_) {
    frame_->removeFromParentAndCleanup(true);
    frame_ = nullptr;
  }
  const std::string& path = pictures_[shown_];
  std::string name = std::filesystem::path(path).filename().string();
  CornerCaption* frame = CornerCaption::create(
      kiln::format("%s (%zu of %zu)", name.c_str(), shown_ + 1, pictures_.size()));
  frame->setPosition(640, 384);
  addChild(frame, 1, kFrameTag);
  frame_ = frame;
  kiln::Texture* texture = kiln::Texture::createFromFile(path);
  kiln::Sprite* picture = texture ? kiln::Sprite::createWithTexture(texture) : nullptr;
  // When the file gives no texture, the captioned frame stays without a picture and turning still
  // works.
  if (!picture) return;
  kiln::Size size = picture->getContentSize();
  // The smaller ratio fits both sides and keeps the proportions. A 640 by 384 picture gets 1.40625
  // and is shown at 900 by 540, in a frame of 948 by 588 with the mat.
  float scale = std::min(kShowWidth / size.width, kShowHeight / size.height);
  kiln::Size shownSize{size.width * scale, size.height * scale};
  frame->setContentSize({shownSize.width + 2 * kMat, shownSize.height + 2 * kMat});
  kiln::Size own = frame->getContentSize();
  if (kiln::Sprite* mat = addPicture("cp_bar.png", {own.width / 2, own.height / 2}, frame, 0)) {
    mat->setScale(own.width / mat->getContentSize().width,
                  own.height / mat->getContentSize().height);
  }
  picture->setScale(scale);
  picture->setPosition(own.width / 2, own.height / 2);
  frame->addChild(picture, 1);
}

bool PictureShow::freeTouchBegan(kiln::Vec2 point) {
  swipeStart_ = point;
  return !pictures_.empty();
}

void PictureShow::freeTouchEnded(kiln::Vec2 point) {
  float dx = point.x - swipeStart_.x;
  // A swipe to the left brings the next (older) picture, as pages turn.
  if (dx <= -kSwipe) turn(1);
  // One swipe turns one page however long it is, and vertical travel is ignored.
  if (dx >= kSwipe) turn(-1);
}
