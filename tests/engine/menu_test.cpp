/*
 * Drives menus and menu items with made-up touches and compares the lines that call-backs and
 * touch handlers append to a shared journal. A typical touch test builds a scene holding a menu of
 * 100 x 50 items, runs it in the harness, feeds down, move, up or cancel, and then reads the
 * journal, whose order is the order of delivery. Call-backs and handlers hold a bare pointer to
 * that journal, so it has to stay in place while touches are delivered. The later tests change the
 * tree from inside a call-back or with a touch held, and some count live objects to see what was
 * freed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/Log.h"
#include "input/TouchDispatcher.h"
#include "runner/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "testing/Harness.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

using namespace kiln;

namespace {

using Journal = std::vector<std::string>;

// A bare node with a size is picture enough here, because the item takes its size from it and only
// shows or hides it. Nothing retains the node yet: until an item adopts it, the frame's pool holds
// it.
Node* picture(float width, float height) {
  Node* node = Node::create();
  node->setContentSize({width, height});
  return node;
}

// An item of 100 x 50 centred on (640, 200): it covers x 590..690, y 175..225.
constexpr Vec2 kCentre{640, 200};
// Ten units in from the left edge and five up from the bottom. kOutside lies ten units past the
// right edge at the height of the centre, so its x alone takes it off the item.
constexpr Vec2 kInside{600, 180};
constexpr Vec2 kOutside{700, 200};

// The call-back copies the name but keeps the journal's address, so the name may be a temporary
// while the journal must outlive the item. The tag is read on activation, which lets a test set it
// after this returns; an item never given one reports -1.
MenuItem* button(Journal* journal, const std::string& name, Vec2 at = kCentre) {
  MenuItem* item =
      MenuItem::create(picture(100, 50), picture(100, 50), [journal, name](MenuItem* it) {
        journal->push_back(format("%s.activated tag=%d", name.c_str(), it->getTag()));
      });
  item->setPosition(at);
  return item;
}

// A handler registered straight with the dispatcher, standing in for a game layer.
class Watcher : public TouchHandler {
 public:
  Watcher(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
  bool touchBegan(Touch* t) override {
    journal_->push_back(name_ + ".began");
    // Claims the touch, which is what brings the matching touchEnded later. Whether the touch is
    // also kept from later handlers is a separate matter, decided by the last argument of
    // addHandler.
    return true;
  }
  void touchEnded(Touch* t) override { journal_->push_back(name_ + ".ended"); }

 private:
  std::string name_;
  Journal* journal_;
};

TouchDispatcher& dispatcher() {
  return Engine::instance().touchDispatcher();
}

// A running scene holding one menu with one item.
struct OneButton {
  // The item's call-back holds the address of this member, so a OneButton must not be copied or
  // moved: the copy's item would still write to the first journal.
  Journal journal;
  // These three are not retained. The running scene keeps the menu alive and the menu keeps the
  // item, so the pointers go stale once the tree is replaced or taken apart.
  Scene* scene = nullptr;
  Menu* menu = nullptr;
  MenuItem* item = nullptr;

  explicit OneButton(Harness& h) {
    scene = Scene::create();
    item = button(&journal, "item");
    // Differs from the default of -1, so "tag=2" in the journal shows that the call-back was
    // handed this very item.
    item->setTag(2);
    menu = Menu::createWithItem(item);
    scene->addChild(menu);
    h.run(scene);
  }
};

}  // namespace

// ---- the item

TEST(MenuItem, TakesTheNormalPicturesSizeAndShowsOnePictureAtATime) {
  Harness h;
  // The two sizes differ, so a content size of 120 x 80 can only have come from the normal
  // picture.
  Node* normal = picture(120, 80);
  Node* pressed = picture(60, 40);
  MenuItem* item = MenuItem::create(normal, pressed, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->className(), "MenuItem");
  EXPECT_EQ(item->getContentSize(), Size(120, 80));
  EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(normal->getParent(), item);
  EXPECT_EQ(pressed->getParent(), item);
  EXPECT_TRUE(normal->isVisible());
  EXPECT_FALSE(pressed->isVisible());
  item->setSelected(true);
  EXPECT_FALSE(normal->isVisible());
  EXPECT_TRUE(pressed->isVisible());
  item->setEnabled(false);  // disabling unselects
  EXPECT_FALSE(item->isSelected());
  EXPECT_TRUE(normal->isVisible());
  EXPECT_FALSE(pressed->isVisible());

  // Without a pressed picture the normal one stays up.
  Node* only = picture(10, 10);
  MenuItem* plain = MenuItem::create(only, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  plain->setSelected(true);
  EXPECT_TRUE(only->isVisible());
  plain->activate();  // no call-back: nothing happens
}

TEST(MenuItem, BadPicturesAreRefusedWithALogLine) {
  Harness h;
  // This one stays without a parent until the end, while the next is given one. That parent is
  // held by the frame's pool alone, which is enough because no frame is run in this test.
  Node* shared = picture(10, 10);
  Node* owned = picture(10, 10);
  Node::create()->addChild(owned);
  struct Case {
    const char* name;
    Node* normal;
    Node* pressed;
    const char* line;
  };
  const Case cases[] = {
      {"no normal picture", nullptr, picture(1, 1), "kiln: MenuItem refused: no normal picture"},
      {"same node twice", shared, shared,
       "kiln: MenuItem refused: the normal and pressed pictures are the same node"},
      {"normal has a parent", owned, nullptr,
       "kiln: MenuItem refused: a picture already has a parent"},
      {"pressed has a parent", picture(1, 1), owned,
       "kiln: MenuItem refused: a picture already has a parent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two rows expect the same line, so without this the one left by the third row would satisfy
    // the fourth.
    h.clearLog();
    EXPECT_EQ(MenuItem::create(c.normal, c.pressed, nullptr), nullptr);
    EXPECT_TRUE(h.logged(c.line));
  }
  // Refusal has to come before adoption: had create() attached the normal picture first and
  // compared the two afterwards, this node would be left with a parent.
  EXPECT_EQ(shared->getParent(), nullptr);
}

TEST(MenuItem, ActivationCallsTheCallBackWithTheItemOnlyWhenEnabled) {
  Harness h;
  std::vector<MenuItem*> calls;
  MenuItem* item =
      MenuItem::create(picture(1, 1), nullptr, [&](MenuItem* it) { calls.push_back(it); });
  item->activate();
  item->setEnabled(false);
  item->activate();
  // One entry after two activations: the second call came while the item was disabled and added
  // nothing.
  EXPECT_EQ(calls, std::vector<MenuItem*>{item});
}

// ---- touches on a menu

TEST(MenuTouch, TheItemIsActivatedOnlyWhenTheTouchEndsInsideIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, Vec2>> path;  // d down, m move, u up, c cancel
    bool activated;
  };
  // The edge row uses two exact corners, so the bounds count as inside on all four sides. The "out
  // and back in" and "began outside" rows end alike and differ in the start: a touch must go down
  // on the item, but may leave it and return.
  const Case cases[] = {
      {"tap", {{'d', kInside}, {'u', kInside}}, true},
      {"tap on the edge", {{'d', {590, 175}}, {'u', {690, 225}}}, true},
      {"slide within", {{'d', kInside}, {'m', {680, 220}}, {'u', {685, 222}}}, true},
      {"ends outside", {{'d', kInside}, {'u', kOutside}}, false},
      {"out and ends outside", {{'d', kInside}, {'m', kOutside}, {'u', kOutside}}, false},
      {"out and back in", {{'d', kInside}, {'m', kOutside}, {'m', kInside}, {'u', kInside}}, true},
      {"began outside", {{'d', kOutside}, {'m', kInside}, {'u', kInside}}, false},
      {"cancelled inside", {{'d', kInside}, {'c', kInside}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness and button for each row, so a touch left half done by one path cannot disturb
    // the next.
    Harness h;
    OneButton s(h);
    for (auto [kind, at] : c.path) {
      if (kind == 'd') h.down(0, at);
      if (kind == 'm') h.move(0, at);
      if (kind == 'u') h.up(0, at);
      if (kind == 'c') h.cancel(0, at);
    }
    EXPECT_EQ(s.journal, c.activated ? Journal{"item.activated tag=2"} : Journal{});
    EXPECT_FALSE(s.item->isSelected());
    // Holds for the cancelled path and the one that never hit the item too. A menu still tracking
    // an item would treat the next touch as a second one and pass it on.
    EXPECT_EQ(s.menu->getTrackedItem(), nullptr);
  }
}

TEST(MenuTouch, ThePressedPictureShowsWhileTheTouchIsHeldInside) {
  Harness h;
  OneButton s(h);
  Node* normal = s.item->getNormalImage();
  Node* pressed = s.item->getPressedImage();
  // Looks at the pressed picture first, so it would also say "pressed" with both showing. That is
  // why the count of visible pictures is checked apart, by exactlyOne.
  auto shows = [&] {
    return pressed->isVisible() ? "pressed" : normal->isVisible() ? "normal" : "none";
  };
  // Exactly one picture shows at every step.
  auto exactlyOne = [&] { return normal->isVisible() != pressed->isVisible(); };

  EXPECT_STREQ(shows(), "normal");
  h.down(0, kInside);
  EXPECT_STREQ(shows(), "pressed");
  h.move(0, {650, 210});
  EXPECT_STREQ(shows(), "pressed");
  // Leaving the item unselects it but does not end the tracking, or the move back inside could not
  // select it again.
  h.move(0, kOutside);
  EXPECT_STREQ(shows(), "normal");
  h.move(0, kInside);
  EXPECT_STREQ(shows(), "pressed");
  EXPECT_TRUE(exactlyOne());
  h.up(0, kInside);
  EXPECT_STREQ(shows(), "normal");
  EXPECT_TRUE(exactlyOne());
  EXPECT_EQ(s.journal, Journal{"item.activated tag=2"});
}

// The areas behind the rows: scaled by 2 the item covers x 540..740, y 150..250; scaled by 0.5 it
// covers x 615..665. With the anchor at the bottom left it covers x 640..740, y 200..250. Turned
// by 90 it is 50 wide and 100 tall, x 615..665, y 150..250, so (640, 245) now hits and (680, 200)
// no longer does.
TEST(MenuTouch, HitsAreTestedInTheItemsOwnSpace) {
  struct Case {
    const char* name;
    float scale;
    float rotation;
    Vec2 anchor;
    Vec2 point;
    bool hit;
  };
  // The item is 100 x 50 at (640, 200).
  const Case cases[] = {
      {"centred, inside", 1, 0, {0.5f, 0.5f}, {595, 178}, true},
      {"centred, just outside", 1, 0, {0.5f, 0.5f}, {585, 200}, false},
      {"scaled 2, far corner", 2, 0, {0.5f, 0.5f}, {545, 155}, true},
      {"scaled 2, beyond", 2, 0, {0.5f, 0.5f}, {535, 200}, false},
      {"scaled 0.5, beyond", 0.5f, 0, {0.5f, 0.5f}, {600, 200}, false},
      {"anchor bottom left", 1, 0, {0, 0}, {735, 245}, true},
      {"anchor bottom left, below", 1, 0, {0, 0}, {650, 195}, false},
      {"rotated 90, tall now", 1, 90, {0.5f, 0.5f}, {640, 245}, true},
      {"rotated 90, no longer wide", 1, 90, {0.5f, 0.5f}, {680, 200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    OneButton s(h);
    // Set after the scene is running, so the hit test has to use the item's present transform and
    // not one kept from when it entered.
    s.item->setScale(c.scale);
    s.item->setRotation(c.rotation);
    s.item->setAnchorPoint(c.anchor);
    h.tap(c.point);
    EXPECT_EQ(s.journal.size(), c.hit ? 1u : 0u);
  }
}

TEST(MenuTouch, ThePositionOfTheMenuAndItsParentsCounts) {
  Harness h;
  Journal journal;
  Scene* scene = Scene::create();
  Node* board = Node::create();
  board->setPosition(100, 50);
  board->setScale(2);
  // On the stage this is x 100..300, y 40..140: add the menu's 30 to x, double both for the
  // board's scale, then add (100, 50). The first tap misses by 10 on the left, the second is 10
  // inside the right and top edges.
  MenuItem* item = button(&journal, "item", {20, 20});  // covers -30..70 x -5..45 in the menu
  Menu* menu = Menu::createWithItem(item);
  menu->setPosition(30, 0);
  board->addChild(menu);
  scene->addChild(board);
  h.run(scene);
  h.tap({90, 80});  // board (-5, 15), menu (-35, 15): just left of the item
  EXPECT_TRUE(journal.empty());
  h.tap({290, 130});  // board (95, 40), menu (65, 40): near the item's top right corner
  EXPECT_EQ(journal, Journal{"item.activated tag=-1"});
}

TEST(MenuTouch, HiddenOrDisabledMenusAndItemsLetTheTouchPass) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(Node* holder, Menu* menu, MenuItem* item);
  };
  const Case cases[] = {
      {"item hidden", [](Node*, Menu*, MenuItem* i) { i->setVisible(false); }},
      {"item disabled", [](Node*, Menu*, MenuItem* i) { i->setEnabled(false); }},
      {"menu hidden", [](Node*, Menu* m, MenuItem*) { m->setVisible(false); }},
      {"menu's parent hidden", [](Node* p, Menu*, MenuItem*) { p->setVisible(false); }},
      {"menu disabled", [](Node*, Menu* m, MenuItem*) { m->setEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Journal journal;
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    MenuItem* item = button(&journal, "item");
    Menu* menu = Menu::createWithItem(item);
    holder->addChild(menu);
    scene->addChild(holder);
    h.run(scene);
    Watcher layer("layer", &journal);
    // Sits behind the menu and hears a touch just when the menu has not swallowed it, so its two
    // lines prove that the tap passed through.
    dispatcher().addHandler(&layer, 0, false);
    c.change(holder, menu, item);
    h.tap(kInside);
    EXPECT_EQ(journal, (Journal{"layer.began", "layer.ended"}));
    EXPECT_FALSE(item->isSelected());
  }
}

TEST(MenuTouch, TheMenuComesAfterAGameLayerThatDoesNotSwallowAndBeforeLayersAtZero) {
  Harness h;
  OneButton s(h);
  Watcher game("game", &s.journal), layer("layer", &s.journal);
  // Added in the opposite order to the one expected below, so the order of delivery has to come
  // from the priorities: the lower number goes first, and the menu falls between the two.
  dispatcher().addHandler(&layer, 0, false);
  dispatcher().addHandler(&game, INT_MIN + 1, false);
  EXPECT_TRUE(dispatcher().hasHandler(s.menu));

  h.tap(kInside);
  // The game layer claims too but does not swallow; the menu swallows.
  EXPECT_EQ(s.journal, (Journal{"game.began", "game.ended", "item.activated tag=2"}));

  s.journal.clear();
  h.tap(kOutside);  // on no item: the menu leaves the touch alone
  EXPECT_EQ(s.journal, (Journal{"game.began", "layer.began", "game.ended", "layer.ended"}));
}

TEST(MenuTouch, TheTopmostItemUnderTheTouchWins) {
  Harness h;
  Journal journal;
  Scene* scene = Scene::create();
  MenuItem* low = button(&journal, "low");
  // Covers x 610..710 while the low one covers 590..690: x 650 is on both and 600 on the low one
  // alone.
  MenuItem* high = button(&journal, "high", {660, 200});
  Menu* menu = Menu::create({high, nullptr, low});  // the null one is skipped
  EXPECT_TRUE(h.logged("kiln: Menu skipped a null item"));
  low->setZOrder(-1);  // drawn under the other despite arriving later
  scene->addChild(menu);
  h.run(scene);
  h.tap({650, 200});  // on both
  h.tap({600, 200});  // on the low one only
  EXPECT_EQ(journal, (Journal{"high.activated tag=-1", "low.activated tag=-1"}));
}

TEST(MenuTouch, AMenuFollowsOneTouchAtATime) {
  Harness h;
  Journal journal;
  Scene* scene = Scene::create();
  MenuItem* left = button(&journal, "left", {300, 200});
  MenuItem* right = button(&journal, "right", {900, 200});
  scene->addChild(Menu::create({left, right}));
  h.run(scene);
  Watcher layer("layer", &journal);
  dispatcher().addHandler(&layer, 0, false);

  h.down(1, {300, 200});
  // Lands on the centre of the right item, so only the touch already held can keep that item from
  // being selected.
  h.down(2, {900, 200});  // the menu is busy: the touch goes on to the layer
  EXPECT_FALSE(right->isSelected());
  h.up(2, {900, 200});
  EXPECT_TRUE(left->isSelected());
  h.up(1, {300, 200});
  // The layer never hears touch 1, which the menu swallowed, and touch 2 ending first does not
  // disturb the left item.
  EXPECT_EQ(journal, (Journal{"layer.began", "layer.ended", "left.activated tag=-1"}));
}

// ---- call-backs and changes while a touch is held

TEST(MenuTouch, ACallBackThatReplacesTheSceneIsSafe) {
  Harness h;
  std::int64_t before = Object::liveCount();
  {
    OneButton s(h);
    Scene* next = nullptr;
    s.item->setCallback([&](MenuItem* it) {
      next = Scene::create();
      Engine::instance().replaceScene(next);
      // The old scene is still whole until the next frame starts.
      it->setTag(99);
    });
    h.down(0, kInside);
    // Goes straight to the dispatcher, so the two checks below see the state before h.frames(1)
    // starts a new frame. Replacing the scene at once would destroy the item whose call-back is
    // still running.
    Engine::instance().touchDispatcher().touchEnded(0, kInside);
    EXPECT_EQ(h.scene(), s.scene);
    EXPECT_EQ(s.item->getTag(), 99);
    h.frames(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(h.scene(), next);
    // The old tree was let go in the frame above, so nothing from here on may read through
    // s.scene, s.menu or s.item.
    EXPECT_FALSE(dispatcher().hasHandler(s.menu));
  }
  // Old scene, menu, item and its pictures are gone; only the new scene is left.
  EXPECT_EQ(Object::liveCount(), before + 1);
}

TEST(MenuTouch, ACallBackThatRemovesItsMenuIsSafe) {
  Harness h;
  OneButton s(h);
  // Taken with the button already built, so the menu, the item and its two pictures are part of
  // the count and their loss shows as a fall of four.
  std::int64_t before = Object::liveCount();
  s.item->setCallback([&](MenuItem* it) {
    s.menu->removeFromParent();
    // Menu and item stay alive until the touch's delivery is over.
    EXPECT_EQ(it->getParent(), s.menu);
    // Leaving the stage is immediate even though freeing waits. The item still has its parent
    // because the menu was removed from the scene, not the item from the menu.
    EXPECT_FALSE(it->isRunning());
    s.journal.push_back("removed");
  });
  h.tap(kInside);
  EXPECT_EQ(s.journal, Journal{"removed"});
  EXPECT_EQ(s.scene->getChildrenCount(), 0u);
  // Menu, item and two pictures.
  EXPECT_EQ(Object::liveCount(), before - 4);
  EXPECT_EQ(dispatcher().handlerCount(), 0u);
}

TEST(MenuTouch, AHeldItemThatIsRemovedOrDisabledIsNotActivated) {
  struct Case {
    const char* name;
    void (*change)(Menu* menu, MenuItem* item);
  };
  const Case cases[] = {
      {"removed", [](Menu* m, MenuItem* i) { m->removeChild(i); }},
      {"disabled", [](Menu*, MenuItem* i) { i->setEnabled(false); }},
      {"hidden", [](Menu*, MenuItem* i) { i->setVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    OneButton s(h);
    // Keeps the item alive through the "removed" row, where the menu drops its reference and the
    // checks below still read the item.
    Retained<MenuItem> item(s.item);
    h.down(0, kInside);
    c.change(s.menu, s.item);
    // A move right over the item after the change: it must not select the item again.
    h.move(0, kInside);
    EXPECT_FALSE(item->isSelected());
    h.up(0, kInside);
    EXPECT_TRUE(s.journal.empty());
    EXPECT_EQ(s.menu->getTrackedItem(), nullptr);
  }
}

TEST(MenuTouch, AMenuLeavingTheStageWhileHeldLetsGoOfItsItem) {
  Harness h;
  OneButton s(h);
  // The scene's reference goes with the removal, so this one keeps the menu for its return.
  Retained<Menu> menu(s.menu);
  h.down(0, kInside);
  EXPECT_TRUE(s.item->isSelected());
  s.menu->removeFromParentAndCleanup(false);
  EXPECT_FALSE(s.item->isSelected());
  EXPECT_EQ(s.menu->getTrackedItem(), nullptr);
  // The end of a touch the menu has already let go of. The single journal line expected at the end
  // shows that it activated nothing.
  h.up(0, kInside);
  // Back on the stage it works as before.
  s.scene->addChild(s.menu);
  h.tap(kInside);
  EXPECT_EQ(s.journal, Journal{"item.activated tag=2"});
}
