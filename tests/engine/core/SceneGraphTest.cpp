/*
 * Checks node transforms, child order, cascading colour and opacity, visibility and removal, then
 * the reference counting beneath them. The node tests build small trees under the headless
 * engine's scene and compare results with values worked out by hand, or with a fresh node set up
 * the same way. The counting tests use objects that add one to a counter when destroyed, so the
 * moment of release can be seen. Objects made with create belong to the autorelease pool until
 * something retains them.
 */
#include "engine/base/Ref.h"
#include "engine/base/RetainVector.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using enginetest::HeadlessEngine;

namespace {

// Rotation goes through floating-point sines and cosines, so a right angle need not land exactly
// on whole numbers.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class SceneGraphTest : public testing::Test {
protected:
    HeadlessEngine engine;
};

// The child's anchor is the middle of its 40 by 20 box, placed at (10, 0) in the parent. The
// parent's x axis points down, so moving 10 along it lowers y from 200 to 190. The right edge lies
// 20*2 further, 50 in all, hence y 150.
TEST_F(SceneGraphTest, ConversionsUnderRotationScaleAndAnchor) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90);  // clockwise: the parent's x axis points down the screen
    engine.scene()->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setScale(2, 3);
    child->setPosition(10, 0);
    parent->addChild(child);

    expectNear(parent->convertToWorldSpace({10, 0}), {100, 190});
    // The AR conversions measure from the anchor point, the plain ones from the bottom-left corner
    // of the content.
    expectNear(child->convertToWorldSpaceAR({0, 0}), {100, 190});
    // The child's right edge centre: 20 points right of its anchor, scaled by 2, then turned.
    expectNear(child->convertToWorldSpace({40, 10}), {100, 150});
    // These two undo the conversions above, so a wrong inverse shows even when the forward way is
    // right.
    expectNear(child->convertToNodeSpace({100, 150}), {40, 10});
    expectNear(child->convertToNodeSpaceAR({100, 190}), {0, 0});

    // Scaled size is 40*2 by 20*3, and with the anchor in the middle the left edge is 10 - 80/2 =
    // -30.
    const Rect box = child->getBoundingBox();  // in the parent's (unrotated) space
    EXPECT_NEAR(box.getMinX(), -30, 1e-3f);
    EXPECT_NEAR(box.size.width, 80, 1e-3f);
    EXPECT_NEAR(box.size.height, 60, 1e-3f);
}

// A node keeps its transform and box between calls: every setter that moves, sizes, scales or
// turns it must drop them, so the node reads exactly as a fresh node set up the same way.
TEST_F(SceneGraphTest, TransformAndBoxFollowEveryChange) {
    // A plain function pointer is enough because the lambdas in the table capture nothing. A new
    // setter that affects the transform or the box needs its own row.
    struct Change {
        const char* name;
        void (*apply)(Node&);
    };
    const Change changes[] = {
        {"position", [](Node& n) { n.setPosition({-7, 12}); }},
        {"position xy", [](Node& n) { n.setPosition(3, 4); }},
        {"position x", [](Node& n) { n.setPositionX(55); }},
        {"position y", [](Node& n) { n.setPositionY(-9); }},
        {"anchor", [](Node& n) { n.setAnchorPoint({0, 1}); }},
        {"content size", [](Node& n) { n.setContentSize({8, 90}); }},
        {"scale", [](Node& n) { n.setScale(0.5f); }},
        {"scale xy", [](Node& n) { n.setScale(-1, 4); }},
        {"scale x", [](Node& n) { n.setScaleX(3); }},
        {"scale y", [](Node& n) { n.setScaleY(0); }},
        {"rotation", [](Node& n) { n.setRotation(-75); }},
    };
    // The starting values differ from those in the table, so that a row really changes something.
    auto setUp = [](Node& n) {
        n.setContentSize({40, 20});
        n.setAnchorPoint({0.5f, 0.25f});
        n.setScale(2, 3);
        n.setRotation(30);
        n.setPosition(10, 5);
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Node* kept = Node::create();
        setUp(*kept);
        // Reading both values here makes the node store them before the change. Without these
        // reads a setter that forgot to drop them would still pass.
        const AffineTransform before = kept->getNodeToParentTransform();
        const Rect boxBefore = kept->getBoundingBox();
        change.apply(*kept);
        Node* fresh = Node::create();
        setUp(*fresh);
        change.apply(*fresh);
        EXPECT_EQ(kept->getNodeToParentTransform(), fresh->getNodeToParentTransform());
        EXPECT_EQ(kept->getBoundingBox(), fresh->getBoundingBox());
        // Guards against a setter that does nothing, since kept and fresh would then agree as
        // well. One of the two values changing is enough.
        EXPECT_FALSE(kept->getNodeToParentTransform() == before && kept->getBoundingBox() == boxBefore);
    }
}

// c goes to the front of the list with z -1, leaving a, b and d at 0. Setting a to 0 again moves
// it behind d, which gives c, b, d, a.
TEST_F(SceneGraphTest, EqualZOrdersKeepArrivalOrderAndReorderMovesToTheEnd) {
    Node* parent = engine.scene();
    std::vector<Node*> nodes;
    for (const char* name : {"a", "b", "c", "d"}) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, name[0] == 'c' ? -1 : 0);
        nodes.push_back(node);
    }
    nodes[0]->setLocalZOrder(0);  // same z again: goes after its equals
    // The child list is read directly below, so it is sorted here instead of waiting for a frame
    // to do so.
    parent->sortAllChildren();
    std::string order;
    for (Node* child : parent->getChildren())
        order += child->getName();
    EXPECT_EQ(order, "cbda");
}

// Opacity cascades by default, while colour has to be switched on for each node that should pass
// it down. The changes to middle come after the leaf is attached, so they must still reach it.
TEST_F(SceneGraphTest, OpacityAndColourCascadeWherePassedOn) {
    Node* root = Node::create();
    root->setOpacity(128);
    root->setColor({255, 0, 0});
    engine.scene()->addChild(root);
    Node* middle = Node::create();
    middle->setOpacity(128);
    middle->setCascadeColorEnabled(true);
    root->addChild(middle);
    Node* leaf = Node::create();
    middle->addChild(leaf);

    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);                // 255 * 128/255 * 128/255
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B::WHITE);      // the root does not cascade colour
    middle->setColor({0, 255, 255});
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{0, 255, 255}));
    // The switch governs what middle hands to its children, not what it receives. It still shows
    // 128*128/255, about 64, while the leaf returns to its own 255.
    middle->setCascadeOpacityEnabled(false);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
}

TEST_F(SceneGraphTest, VisibleInTreeNeedsEveryAncestor) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    engine.scene()->addChild(parent);
    EXPECT_TRUE(child->isVisibleInTree());
    parent->setVisible(false);
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST_F(SceneGraphTest, RemovingWithoutCleanupKeepsActionsForLater) {
    Node* node = Node::create();
    engine.scene()->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "tick");
    // Removal takes away the scene's reference, so this one keeps the node alive until it is added
    // again. The release comes after addChild, when the scene holds it once more.
    node->retain();
    node->removeFromParentAndCleanup(false);  // paused, not dropped
    engine.step(0.5);
    EXPECT_EQ(calls, 0);
    engine.scene()->addChild(node);
    node->release();
    // Two intervals of 0.1 give two calls. Had the half second outside the scene counted, there
    // would be more.
    engine.step(0.2);
    EXPECT_EQ(calls, 2);
}

// ---- reference counting

class Counted : public Ref {
public:
    // The pool holds the first reference, so a caller that wants to keep the object must retain it
    // or put it in an owning container.
    static Counted* create(int* destroyed) {
        auto* object = new Counted(destroyed);
        object->autorelease();
        return object;
    }

private:
    // With constructor and destructor private, objects come from create and go through release;
    // they cannot live on the stack or be deleted directly. The counter must outlive them.
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }
    int* destroyed_;
};

// After creation "dropped" has just the pool's reference, while "kept" also has the vector's. The
// end of the frame takes one from each, leaving 0 and 1. Clearing the vector then destroys "kept"
// at once, with no further drain.
TEST(AutoreleasePool, FreshObjectsLiveUntilTheEndOfTheFrameUnlessKept) {
    HeadlessEngine engine;
    int destroyed = 0;
    Counted* dropped = Counted::create(&destroyed);
    Counted* kept = Counted::create(&destroyed);
    RetainVector<Counted> owner;
    owner.pushBack(kept);
    EXPECT_TRUE(AutoreleasePool::current().contains(dropped));
    engine.stepFrames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    owner.clear();
    EXPECT_EQ(destroyed, 2);
}

// The first drain destroys the Chain, whose destructor puts a Counted into the pool being drained.
// That object must survive this drain and be the one entry left; the second drain destroys it.
// Counted creates nothing, so the chain ends there.
TEST(AutoreleasePool, ObjectsAddedWhileDrainingWaitForTheNextDrain) {
    int destroyed = 0;
    class Chain : public Ref {
    public:
        explicit Chain(int* destroyed) : destroyed_(destroyed) {}
        ~Chain() override {
            ++*destroyed_;
            Counted::create(destroyed_);  // made while the pool drains
        }
        int* destroyed_;
    };
    (new Chain(&destroyed))->autorelease();
    AutoreleasePool::current().drain();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(AutoreleasePool::current().size(), 1u);
    AutoreleasePool::current().drain();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
