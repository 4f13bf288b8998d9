#pragma once

#include <functional>

#include "scene/Node.h"

namespace kiln {

// A button of a menu: a normal picture and a pressed picture, both children of the item, of
// which one shows at a time. Any node can serve as a picture. The item's content size is the
// normal picture's content size at creation; its anchor is its centre. The pictures start
// anchored at their bottom left on the item's origin, so they fill its rectangle.
//
// The item's menu selects it while a touch that began on it is inside it, and activates it
// when that touch ends inside it. Activation calls the call-back with the item; the call-back
// may remove the item or its menu, or replace the scene.
class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem* item)>;

  // Null (with a log line) without a normal picture, when a picture already has a parent, or
  // when both pictures are the same node. Without a pressed picture the normal one always
  // shows. The call-back may be empty.
  static MenuItem* create(Node* normal, Node* pressed, Callback callback);
  bool init(Node* normal, Node* pressed, Callback callback);
  const char* className() const override { return "MenuItem"; }

  Node* getNormalImage() const { return normal_; }
  Node* getPressedImage() const { return pressed_; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }

  // A disabled item takes no touch and is not activated; disabling it unselects it.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

  // Selected, the pressed picture shows instead of the normal one.
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

  // Calls the call-back with this item if the item is enabled.
  void activate();

  // Whether a point in the coordinates of the item's root (the scene) lies on the item's
  // content rectangle, edges included; the item's scale, anchor and rotation count.
  bool containsWorldPoint(Vec2 point) const;

  MenuItem() = default;

 private:
  void showPictures();

  Node* normal_ = nullptr;   // a child
  Node* pressed_ = nullptr;  // a child, or null
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

}  // namespace kiln
