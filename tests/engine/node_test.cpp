#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/AutoreleasePool.h"
#include "runner/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "testing/Harness.h"

using namespace kiln;

namespace {

// Records the stage calls it receives.
class Probe : public Node {
 public:
  static Probe* create(std::vector<std::string>* journal, std::string name) {
    Probe* p = createAutoreleased<Probe>();
    p->journal_ = journal;
    p->name_ = std::move(name);
    return p;
  }
  void onEnter() override {
    Node::onEnter();
    journal_->push_back(name_ + ".enter");
  }
  void onExit() override {
    Node::onExit();
    journal_->push_back(name_ + ".exit");
  }
  ~Probe() override {
    if (journal_) journal_->push_back(name_ + ".deleted");
  }
  std::vector<std::string>* journal_ = nullptr;
  std::string name_;
};

std::vector<int> tagsInOrder(Node* parent) {
  std::vector<int> tags;
  for (Node* child : parent->getChildren()) tags.push_back(child->getTag());
  return tags;
}

}  // namespace

TEST(NodeMemory, AutoreleasedObjectsDieAtTheEndOfTheFrameUnlessRetained) {
  Harness h;
  std::int64_t before = Object::liveCount();
  Node* kept = Node::create();
  kept->retain();
  Node::create();
  EXPECT_EQ(Object::liveCount(), before + 2);
  h.frames(1);
  EXPECT_EQ(Object::liveCount(), before + 1);
  EXPECT_EQ(kept->referenceCount(), 1u);
  kept->release();
  EXPECT_EQ(Object::liveCount(), before);
}

namespace {

// A node whose initialiser has a name of its own and takes arguments.
class Named : public Node {
 public:
  bool initWithName(const std::string& name, int tag) {
    if (name.empty()) return false;
    name_ = name;
    setTag(tag);
    return true;
  }
  std::string name_;
};

}  // namespace

TEST(NodeMemory, FactoriesForwardToANamedInitialiserAndFreeWhatFails) {
  Harness h;
  const std::int64_t before = Object::liveCount();
  std::string name = "kept";
  Named* made = createAutoreleasedWith<Named>(&Named::initWithName, name, 7);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name_, "kept");
  EXPECT_EQ(made->getTag(), 7);
  EXPECT_EQ(name, "kept");  // an lvalue argument is not moved from
  // Any callable taking the object first will do.
  Named* called = createAutoreleasedWith<Named>(
      [](Named* n, std::string s) { return n->initWithName(s + "!", 1); }, std::string("x"));
  ASSERT_NE(called, nullptr);
  EXPECT_EQ(called->name_, "x!");
  EXPECT_EQ(Object::liveCount(), before + 2);
  // A failed initialiser: null, and nothing left alive even before the frame ends.
  EXPECT_EQ(createAutoreleasedWith<Named>(&Named::initWithName, std::string(), 7), nullptr);
  EXPECT_EQ(Object::liveCount(), before + 2);
  // The made ones belong to the frame's pool.
  h.frames(1);
  EXPECT_EQ(Object::liveCount(), before);
}

TEST(NodeMemory, ParentKeepsChildrenAliveAndReleasesThemWithIt) {
  Harness h;
  std::vector<std::string> journal;
  Node* parent = Node::create();
  parent->retain();
  parent->addChild(Probe::create(&journal, "a"));
  h.frames(2);
  EXPECT_TRUE(journal.empty());
  parent->release();
  EXPECT_EQ(journal, std::vector<std::string>{"a.deleted"});
}

TEST(NodeTree, TagsFindAndRemoveChildren) {
  Harness h;
  Node* parent = Node::create();
  Node* a = Node::create();
  parent->addChild(a, 0, 7);
  parent->addChild(Node::create(), 0, 8);
  EXPECT_EQ(parent->getChildByTag(7), a);
  EXPECT_EQ(parent->getChildByTag(99), nullptr);
  parent->removeChildByTag(7);
  EXPECT_EQ(parent->getChildByTag(7), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  parent->removeChildByTag(42);  // refused with a log line, no crash
  EXPECT_TRUE(h.logged("kiln: removeChildByTag: no child with tag 42"));
}

TEST(NodeTree, DrawingOrderIsZOrderThenArrival) {
  Harness h;
  Node* parent = Node::create();
  struct Row {
    int tag, z;
  } rows[] = {{1, 0}, {2, -1}, {3, 0}, {4, 5}, {5, -1}, {6, 0}};
  for (auto r : rows) parent->addChild(Node::create(), r.z, r.tag);
  EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{2, 5, 1, 3, 6, 4}));
  parent->reorderChild(parent->getChildByTag(1), 0);  // re-ordering moves it behind equals
  EXPECT_EQ(tagsInOrder(parent), (std::vector<int>{2, 5, 3, 6, 1, 4}));
}

TEST(NodeTree, BadArgumentsAreRefusedWithALogLine) {
  Harness h;
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(nullptr);
  parent->addChild(parent);
  parent->addChild(child);
  Node::create()->addChild(child);  // already has a parent
  child->addChild(parent);          // would make a cycle
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(child->getChildrenCount(), 0u);
  EXPECT_GE(h.logLines().size(), 4u);
  EXPECT_EQ(parent->runAction(nullptr), nullptr);
}

TEST(NodeGeometry, TransformsFollowPositionAnchorScaleAndClockwiseRotation) {
  Harness h;
  Node* parent = Node::create();
  parent->setPosition(100, 50);
  Node* n = Node::create();
  n->setContentSize({40, 20});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(10, 10);
  parent->addChild(n);

  EXPECT_EQ(n->boundingBox(), Rect(-10, 0, 40, 20));
  Vec2 world = n->convertToWorldSpace({0, 0});
  EXPECT_FLOAT_EQ(world.x, 90);
  EXPECT_FLOAT_EQ(world.y, 50);

  n->setScale(2, 0.5f);
  EXPECT_EQ(n->boundingBox(), Rect(-30, 5, 80, 10));

  // A rain drop rotated 20 degrees clockwise, moved along its own down axis by 532 units.
  Node* drop = Node::create();
  drop->setRotation(20);
  Vec2 along = drop->nodeToParentTransform().apply({0, -532});
  EXPECT_NEAR(along.x, -182, 1.5);
  EXPECT_NEAR(along.y, -500, 1.5);

  // Round trip through node space.
  n->setRotation(33);
  Vec2 p{123, 45};
  Vec2 back = n->convertToWorldSpace(n->convertToNodeSpace(p));
  EXPECT_NEAR(back.x, p.x, 1e-3);
  EXPECT_NEAR(back.y, p.y, 1e-3);
}

TEST(NodeStage, EnterAndExitFollowTheRunningScene) {
  std::vector<std::string> journal;  // outlives the harness, whose teardown exits the scene
  Harness h;
  Scene* first = Scene::create();
  first->addChild(Probe::create(&journal, "a"));
  h.run(first);
  EXPECT_EQ(journal, std::vector<std::string>{"a.enter"});

  // A child added to a running tree enters at once.
  first->addChild(Probe::create(&journal, "b"));
  EXPECT_EQ(journal.back(), "b.enter");
  h.frames(1);  // b leaves the autorelease pool: only its parent holds it now

  journal.clear();
  Scene* second = Scene::create();
  second->addChild(Probe::create(&journal, "c"));
  Engine::instance().replaceScene(second);
  EXPECT_TRUE(journal.empty());  // takes effect at the start of the next frame
  h.frames(1);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a.exit", "b.exit", "a.deleted", "b.deleted", "c.enter"}));
  EXPECT_EQ(h.scene(), second);
}

TEST(NodeStage, RemovalWithCleanupStopsTimersAndWithoutKeepsThem) {
  Harness h;
  Scene* scene = Scene::create();
  h.run(scene);
  int fired = 0;
  Node* kept = Node::create();
  Node* cleaned = Node::create();
  kept->retain();
  scene->addChild(kept);
  scene->addChild(cleaned);
  kept->schedule(
      "tick", [&](float) { ++fired; }, 0);
  cleaned->schedule(
      "tick", [&](float) { fired += 100; }, 0);
  h.frames(1);
  EXPECT_EQ(fired, 101);
  kept->removeFromParentAndCleanup(false);
  cleaned->removeFromParent();
  h.frames(3);
  EXPECT_EQ(fired, 101);  // both off the stage
  scene->addChild(kept);  // the kept timer resumes on entering again
  h.frames(2);
  EXPECT_EQ(fired, 103);
  kept->release();
}
