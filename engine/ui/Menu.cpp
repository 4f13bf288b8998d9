/*
 * Turns a touch into a press on one child item. touchBegan picks the item and stores it with the
 * touch's id; moves update its selected state, and the end or cancel clears it. While tracked_ is
 * set, a second touch is refused and events with other ids are ignored. Holding the item retained
 * keeps it alive even if it leaves the menu mid-touch.
 */
#include "ui/Menu.h"

#include <utility>

#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "scene/Stage.h"
#include "ui/MenuItem.h"

namespace kiln {

Menu* Menu::create() {
  return createAutoreleased<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  Menu* menu = create();
  if (!menu) return nullptr;
  for (MenuItem* item : items) {
    if (!item) {
      log("kiln: Menu skipped a null item");
      continue;
    }
    menu->addChild(item);
  }
  return menu;
}

Menu* Menu::createWithItem(MenuItem* item) {
  return create({item});
}

bool Menu::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  return true;
}

void Menu::registerWithTouchDispatcher() {
  Stage::get().touchDispatcher().addHandler(this, kTouchPriority, true, this);
}

bool Menu::isShownOnScreen() const {
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

// The parent check matters after the touch began: a tracked item may since have been removed from
// this menu, and must then neither light up nor activate.
bool Menu::canPress(const MenuItem* item) const {
  return item->getParent() == this && item->isVisible() && item->isEnabled();
}

MenuItem* Menu::itemAt(Vec2 point) const {
  const std::vector<Node*>& children = getChildren();
  // Last drawn is on top.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // Children that are not menu items are passed over, so decoration on top does not block an
    // item beneath.
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && canPress(item) && item->containsWorldPoint(point)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
  if (tracked_ || !enabled_ || !isShownOnScreen()) return false;
  MenuItem* item = itemAt(touch->location);
  if (!item) return false;
  tracked_ = item;
  trackedTouchId_ = touch->id;
  item->setSelected(true);
  return true;
}

void Menu::touchMoved(Touch* touch) {
  if (!tracked_ || touch->id != trackedTouchId_) return;
  // Checked on each move, so an item disabled or hidden under the finger loses its selection, and
  // sliding back inside restores it if it can be pressed again.
  bool inside = canPress(tracked_.get()) && tracked_->containsWorldPoint(touch->location);
  tracked_->setSelected(inside);
}

void Menu::touchEnded(Touch* touch) {
  if (!tracked_ || touch->id != trackedTouchId_) return;
  // Forget the touch before the call-back, which may remove this menu or start another touch.
  Retained<MenuItem> item = std::move(tracked_);
  item->setSelected(false);
  if (isShownOnScreen() && canPress(item.get()) && item->containsWorldPoint(touch->location)) {
    item->activate();
  }
}

void Menu::touchCancelled(Touch* touch) {
  // trackedTouchId_ keeps its old value after a touch ends, so a match alone proves nothing;
  // releaseTrackedItem does nothing when no item is tracked.
  if (touch->id == trackedTouchId_) releaseTrackedItem();
}

void Menu::releaseTrackedItem() {
  if (Retained<MenuItem> item = std::move(tracked_)) item->setSelected(false);
}

void Menu::onExit() {
  // Leaving the stage unregisters the menu, so the touch in progress will not come back.
  releaseTrackedItem();
  Layer::onExit();
}

}  // namespace kiln
