/*
 * Shows a modal page over the running scene. open pauses everything else in the scene, takes over
 * the keys and tells the listeners; close reverses this. A page taken away with its scene gets to
 * finish through onExit instead, and the open_ flag lets finish do its work once. The building
 * blocks add pictures, words, numbers and buttons, and a button's action is kept in tapAreas_.
 * touchBegan notes the area under the finger and touchEnded runs its action if the finger lifts
 * there. openPage is the one open page, and the last of livePages drops the atlases.
 */
#include "corner/CornerPage.h"

#include <climits>

#include "app/GameLanguage.h"
#include "base/Log.h"
#include "corner/CornerCaption.h"
#include "input/KeyDispatcher.h"
#include "input/TouchDispatcher.h"
#include "runner/Engine.h"
#include "scene/Scene.h"
#include "sprite/Sprite.h"
#include "sprite/SpriteFrameCache.h"

namespace {

// Ahead of every handler of the game (the coloring scenes sit at INT_MIN + 1).
constexpr int kPagePriority = INT_MIN;
constexpr const char* kPictures = "cornerPics.plist";
constexpr const char* kWordsEnglish = "cornerWords.plist";
constexpr const char* kWordsChinese = "cornerWords_ch.plist";
// Digit pictures are 80 x 120; neighbours overlap a little, as handwritten digits do.
constexpr float kDigitWidth = 80, kDigitHeight = 120, kDigitStep = 0.78f;

constexpr int kGroundTag = 9001;

CornerPage* openPage = nullptr;
// Pages alive (open, or released at the end of the frame): the atlases go with the last.
int livePages = 0;

// The words of the game's language at the moment (it may change while a page is shown).
void loadWords() {
  kiln::SpriteFrameCache::instance().addAtlas(GameLanguage::isEnglish() ? kWordsEnglish
                                                                        : kWordsChinese);
}

kiln::Listeners<const CornerPage::Event&>& listeners() {
  static kiln::Listeners<const CornerPage::Event&> all;
  return all;
}

void pauseTree(kiln::Node* node, bool pause) {
  if (pause)
    node->pauseSchedulerAndActions();
  else
    node->resumeSchedulerAndActions();
  for (kiln::Node* child : node->getChildren()) pauseTree(child, pause);
}

}  // namespace

CornerPage* CornerPage::current() {
  return openPage;
}

void CornerPage::closeCurrent() {
  if (openPage) openPage->close();
}

int CornerPage::addListener(std::function<void(const Event&)> listener) {
  return listeners().add(std::move(listener));
}

void CornerPage::removeListener(int id) {
  listeners().remove(id);
}

std::string CornerPage::wordsFrame(const std::string& key) {
  // The language may have changed since initPage, so its atlas is loaded before a frame of it is
  // named. For the key "ok" the name is cw_ok.png in English and cw_ok_ch.png otherwise.
  loadWords();
  return "cw_" + key + (GameLanguage::isEnglish() ? ".png" : "_ch.png");
}

CornerPage::~CornerPage() {
  // counted_ is set only after Layer::init has succeeded, so a page that failed there does not
  // lower the count.
  if (counted_ && --livePages == 0) {
    kiln::SpriteFrameCache& frames = kiln::SpriteFrameCache::instance();
    for (const char* atlas : {kPictures, kWordsEnglish, kWordsChinese}) frames.removeAtlas(atlas);
  }
}

bool CornerPage::initPage(kiln::Color4 ground) {
  if (!kiln::Layer::init()) return false;
  counted_ = true;
  ++livePages;
  kiln::SpriteFrameCache::instance().addAtlas(kPictures);
  loadWords();
  kiln::Size size = getContentSize();
  if (auto* dim = kiln::ColorLayer::create(ground, size.width, size.height))
    addChild(dim, -10, kGroundTag);
  setTouchEnabled(true);
  setKeypadEnabled(true);
  return true;
}

bool CornerPage::open() {
  kiln::Engine& engine = kiln::Engine::instance();
  kiln::Scene* scene = engine.runningScene();
  if (!scene || scene->isTransition()) {
    kiln::log("corner: the page \"%s\" cannot open: no scene is showing", pageName());
    return false;
  }
  // The old page must go before this one pauses the scene; closing it later would resume the scene
  // under the new page.
  if (openPage) openPage->close();
  open_ = true;
  openPage = this;
  pauseScene(true);
  scene->addChild(this, INT_MAX);
  engine.keyDispatcher().setExclusiveHandler(this);
  listeners().notify({pageName(), true});
  return true;
}

void CornerPage::close() {
  if (!open_) return;
  kiln::Retained<CornerPage> keep(this);
  closing_ = true;
  // pauseScene finds the scene through getParent, so it has to run before the removal.
  pauseScene(false);
  removeFromParentAndCleanup(true);
  finish();
  closing_ = false;
}

void CornerPage::onExit() {
  kiln::Layer::onExit();
  // Taken away with its scene: the scene under it is gone, so nothing is resumed.
  if (open_) finish();
}

void CornerPage::finish() {
  if (!open_) return;
  // Cleared first, so a listener that calls close again finds nothing left to do.
  open_ = false;
  if (openPage == this) openPage = nullptr;
  // With the engine already gone there is nothing to hand back, and a key handler that has since
  // replaced this page is left alone.
  if (kiln::Engine::exists() &&
      kiln::Engine::instance().keyDispatcher().exclusiveHandler() == this) {
    kiln::Engine::instance().keyDispatcher().setExclusiveHandler(nullptr);
  }
  listeners().notify({pageName(), false});
  closed(closing_);
}

void CornerPage::pauseScene(bool pause) {
  // While opening, the page has no parent yet and the running scene is used; while closing, the
  // parent is the very scene that was paused.
  kiln::Node* scene = pause ? kiln::Engine::instance().runningScene() : getParent();
  if (!scene) return;
  if (pause)
    scene->pauseSchedulerAndActions();
  else
    scene->resumeSchedulerAndActions();
  for (kiln::Node* child : scene->getChildren()) {
    if (child != this) pauseTree(child, pause);
  }
}

// ---- building blocks

kiln::Sprite* CornerPage::addPicture(const std::string& frame, kiln::Vec2 at, kiln::Node* parent,
                                     int z) {
  kiln::Sprite* sprite = kiln::Sprite::createWithFrameName(frame);
  if (!sprite) return nullptr;
  sprite->setPosition(at);
  (parent ? parent : this)->addChild(sprite, z);
  return sprite;
}

kiln::Sprite* CornerPage::addWords(const std::string& key, kiln::Vec2 at, kiln::Node* parent,
                                   float scale) {
  kiln::Sprite* sprite = addPicture(wordsFrame(key), at, parent, 2);
  if (sprite) sprite->setScale(scale);
  return sprite;
}

kiln::Node* CornerPage::addNumber(int number, kiln::Vec2 at, float height, kiln::Node* parent) {
  std::string digits = std::to_string(number);
  CornerCaption* caption = CornerCaption::create(digits);
  float scale = height / kDigitHeight;
  float step = kDigitWidth * kDigitStep;
  // For 42 at height 60 the scale is 0.5 and the step 62.4. The width is (62.4 + 80) * 0.5 = 71.2,
  // and the digit centres fall at 20 and 51.2.
  float width = step * static_cast<float>(digits.size() - 1) + kDigitWidth;
  caption->setContentSize({width * scale, height});
  caption->setPosition(at);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    std::string frame = kiln::format("cp_digit%c.png", digits[i]);
    kiln::Sprite* digit = addPicture(
        frame, {(kDigitWidth / 2 + step * static_cast<float>(i)) * scale, height / 2}, caption, 0);
    if (digit) digit->setScale(scale);
  }
  (parent ? parent : this)->addChild(caption, 3);
  return caption;
}

kiln::Sprite* CornerPage::addButton(const std::string& key, kiln::Vec2 at, kiln::Size size,
                                    kiln::Color3 tint, std::function<void()> action,
                                    kiln::Node* parent) {
  kiln::Sprite* plate = addPicture("cp_button.png", at, parent, 1);
  if (!plate) return nullptr;
  kiln::Size own = plate->getContentSize();
  plate->setScale(size.width / own.width, size.height / own.height);
  plate->setColor(tint);
  if (!key.empty()) {
    // The words are a sibling of the plate, not its child, so the plate's stretching does not
    // distort them.
    kiln::Sprite* words = addWords(key, at, parent);
    if (words) {
      kiln::Size w = words->getContentSize();
      // Leaves 8 units free at each side and 4 above and below, and never enlarges. Words of 300 x
      // 50 on a 200 x 60 button get min(1, 184 / 300, 52 / 50), about 0.61.
      float fit = std::min({1.0f, (size.width - 16) / w.width, (size.height - 8) / w.height});
      words->setScale(fit);
    }
  }
  addTapArea(plate, std::move(action));
  return plate;
}

void CornerPage::addTapArea(kiln::Node* node, std::function<void()> action) {
  if (node) tapAreas_.push_back({node, std::move(action)});
}

void CornerPage::removeTapAreas(kiln::Node* under) {
  // The nodes must still hang under the given one, since ancestry is what picks them out; remove
  // the areas before the nodes.
  std::erase_if(tapAreas_, [&](const TapArea& a) { return under->isAncestorOf(a.node); });
  if (pressed_ && under->isAncestorOf(pressed_)) pressed_ = nullptr;
}

void CornerPage::clearPage() {
  tapAreas_.clear();
  pressed_ = nullptr;
  modal_ = nullptr;
  // Works on a copy, because each removal changes the page's own list of children.
  std::vector<kiln::Node*> children = getChildren();
  for (kiln::Node* child : children) {
    if (child->getTag() != kGroundTag) child->removeFromParentAndCleanup(true);
  }
}

int CornerPage::tapAreaAt(kiln::Vec2 point) const {
  // The last added is drawn on top: look from the end.
  for (int i = static_cast<int>(tapAreas_.size()) - 1; i >= 0; --i) {
    kiln::Node* node = tapAreas_[i].node;
    if (modal_ && !modal_->isAncestorOf(node)) continue;
    bool shown = true;
    // A visible node under a hidden parent is not drawn, so the whole chain up to the page must be
    // visible.
    for (kiln::Node* n = node; n && n != this; n = n->getParent()) shown = shown && n->isVisible();
    if (!shown) continue;
    kiln::Size size = node->getContentSize();
    kiln::Rect box = node->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
    if (box.containsPoint(point)) return i;
  }
  return -1;
}

// ---- touch

void CornerPage::registerWithTouchDispatcher() {
  kiln::Engine::instance().touchDispatcher().addHandler(this, kPagePriority, true, this);
}

bool CornerPage::touchBegan(kiln::Touch* touch) {
  touched();
  // Every touch is the page's, so the game under it sees none; one finger at a time acts.
  if (touchId_ >= 0) return true;
  touchId_ = touch->id;
  int i = tapAreaAt(touch->location);
  // The node is kept instead of its index, which may shift if areas are removed before the finger
  // lifts.
  pressed_ = i >= 0 ? tapAreas_[static_cast<std::size_t>(i)].node : nullptr;
  freeTouch_ = !pressed_ && freeTouchBegan(touch->location);
  return true;
}

void CornerPage::touchMoved(kiln::Touch* touch) {
  if (touch->id != touchId_) return;
  touched();
  if (freeTouch_) freeTouchMoved(touch->location);
}

void CornerPage::touchEnded(kiln::Touch* touch) {
  if (touch->id != touchId_) return;
  // The finger is given up before anything is called, so the page is ready for the next touch
  // whatever the action does.
  touchId_ = -1;
  touched();
  if (freeTouch_) {
    freeTouch_ = false;
    freeTouchEnded(touch->location);
    return;
  }
  kiln::Node* pressed = std::exchange(pressed_, nullptr);
  int i = tapAreaAt(touch->location);
  if (!pressed || i < 0 || tapAreas_[static_cast<std::size_t>(i)].node != pressed) return;
  // The action may rebuild the tap areas or close the page: run a copy.
  std::function<void()> action = tapAreas_[static_cast<std::size_t>(i)].action;
  kiln::Retained<CornerPage> keep(this);
  if (action) action();
}

void CornerPage::touchCancelled(kiln::Touch* touch) {
  // A cancelled touch runs neither the tap action nor freeTouchEnded.
  if (touch->id != touchId_) return;
  touchId_ = -1;
  pressed_ = nullptr;
  freeTouch_ = false;
}
