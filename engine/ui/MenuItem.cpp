/*
 * Keeps two child pictures and a call-back, and shows the picture that matches selected_.
 * Selection and activation are separate: setSelected only changes what shows, while activate runs
 * the call-back whether or not the item is selected. Both init and setSelected go through
 * showPictures, so visibility follows the flag.
 */
#include "ui/MenuItem.h"

#include "base/Log.h"

namespace kiln {

MenuItem* MenuItem::create(Node* normal, Node* pressed, Callback callback) {
  return createAutoreleased<MenuItem>(normal, pressed, std::move(callback));
}

bool MenuItem::init(Node* normal, Node* pressed, Callback callback) {
  if (!normal) {
    log("kiln: MenuItem refused: no normal picture");
    return false;
  }
  if (normal == pressed) {
    log("kiln: MenuItem refused: the normal and pressed pictures are the same node");
    return false;
  }
  // All refusals come before the first assignment, so a refused call leaves both pictures as they
  // were.
  if (normal->getParent() || (pressed && pressed->getParent())) {
    log("kiln: MenuItem refused: a picture already has a parent");
    return false;
  }
  normal_ = normal;
  pressed_ = pressed;
  callback_ = std::move(callback);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(normal->getContentSize());
  // The pictures fill the item's own rectangle; callers may place them otherwise afterwards.
  for (Node* picture : {normal, pressed}) {
    if (!picture) continue;
    picture->setAnchorPoint({0, 0});
    picture->setPosition(0, 0);
    addChild(picture);
  }
  showPictures();
  return true;
}

void MenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Enabling leaves the selection alone; only disabling resets it.
  if (!enabled) setSelected(false);
}

void MenuItem::setSelected(bool selected) {
  selected_ = selected;
  showPictures();
}

void MenuItem::showPictures() {
  // With no pressed picture the normal one must stay visible even while selected, or the item
  // would vanish under the finger.
  if (!pressed_) {
    normal_->setVisible(true);
    return;
  }
  normal_->setVisible(!selected_);
  pressed_->setVisible(selected_);
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The call-back may release this item or replace its own call-back while it runs.
  Retained<MenuItem> keep(this);
  Callback callback = callback_;
  callback(this);
}

bool MenuItem::containsWorldPoint(Vec2 point) const {
  Size size = getContentSize();
  // The point is converted to the item's own space, so the rectangle starts at (0, 0) wherever the
  // item is placed.
  return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(point));
}

}  // namespace kiln
