/*
 * Checks the order in which the dispatcher offers input to listeners, and who goes on hearing a
 * touch once it is claimed. The fixture owns a headless engine and one shared list, heard; its
 * helpers register touch listeners that append their name and phase to that list. A test builds a
 * small tree, sends touches through the engine and compares the whole list, so a missing, extra or
 * misplaced call fails alike. Returning true from onTouchBegan claims the touch, and that answer
 * decides whether later phases follow.
 */
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using enginetest::HeadlessEngine;

namespace {

class EventsTest : public testing::Test {
protected:
    EventDispatcher& events() { return *Director::getInstance()->getEventDispatcher(); }

    // A listener on a new node under `parent` that records "<name> <phase>" and claims with `claims`.
    EventListenerTouchOneByOne* listen(Node* parent, const std::string& name, bool claims = true, bool swallow = true,
                                       int z = 0) {
        // At equal z the node added later lies in front, so the order of listen calls is part of a
        // test's setup.
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return listenOn(node, claims, swallow);
    }
    // The node needs its name before this call, because the name is copied into the callbacks
    // here. Some tests replace a callback on the returned listener after it is registered, and the
    // replacement is what then runs.
    EventListenerTouchOneByOne* listenOn(Node* node, bool claims = true, bool swallow = true) {
        auto* listener = EventListenerTouchOneByOne::create();
        const std::string name = node->getName();
        listener->onTouchBegan = [this, name, claims](Touch*) {
            heard.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*) { heard.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*) { heard.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*) { heard.push_back(name + " cancelled"); };
        listener->setSwallowTouches(swallow);
        events().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    HeadlessEngine engine;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

// Touch order is drawing order reversed. Drawn first to last: backChildBelow, back, backChild,
// front, frontLater. All five decline, so the touch travels through the whole tree instead of
// stopping at a claim.
TEST_F(EventsTest, FrontMostFirstThroughTheWholeTree) {
    Scene* scene = engine.scene();
    Node* back = Node::create();
    scene->addChild(back, 0);
    listenOn(back, false, false)->onTouchBegan = [this](Touch*) { heard.push_back("back"); return false; };
    listen(back, "backChild", false, false);            // drawn after its parent
    listen(back, "backChildBelow", false, false, -1);   // drawn before its parent
    listen(scene, "front", false, false, 5);
    listen(scene, "frontLater", false, false, 5);  // same z, came later: drawn on top
    engine.touchDown({1, 1});
    EXPECT_EQ(heard, (Heard{"frontLater began", "front began", "backChild began", "back", "backChildBelow began"}));
}

TEST_F(EventsTest, ReorderingChangesTheOrder) {
    listen(engine.scene(), "a", false, false);
    listen(engine.scene(), "b", false, false);
    // Without this line b would hear first, being added later at the same z. Both listeners are
    // already registered, so dispatch has to follow the tree as it is now.
    engine.find("a")->setLocalZOrder(1);
    engine.touchDown({1, 1});
    EXPECT_EQ(heard, (Heard{"a began", "b began"}));
}

// The front listener claims and swallows, so the walk ends there. The one named "declines" leaves
// no entry because it is never asked, not because it refused.
TEST_F(EventsTest, SwallowingClaimStopsListenersBehind) {
    listen(engine.scene(), "back");
    listen(engine.scene(), "declines", false);
    listen(engine.scene(), "front");
    engine.touchDown({1, 1});
    engine.touchMove({2, 2});
    engine.touchUp({2, 2});
    EXPECT_EQ(heard, (Heard{"front began", "front moved", "front ended"}));
}

// Claiming without swallowing lets the touch travel on, so front and back both hold it. The middle
// listener was asked but declined, so it gets no later phase. Moves and cancels keep the
// front-to-back order.
TEST_F(EventsTest, ClaimedTouchGoesOnlyToClaimers) {
    listen(engine.scene(), "back", true, false);
    listen(engine.scene(), "middle", false, false);
    listen(engine.scene(), "front", true, false);
    engine.touchDown({1, 1});
    heard.clear();
    engine.touchMove({2, 2});
    engine.touchCancel({2, 2});
    EXPECT_EQ(heard, (Heard{"front moved", "back moved", "front cancelled", "back cancelled"}));
    heard.clear();
    engine.touchMove({3, 3});  // after the end nobody holds it
    EXPECT_TRUE(heard.empty());
}

// Negative priorities run before the scene graph and positive ones after it, lowest first: -5, -1,
// graph, 10. "after" is registered first to show that registration order does not count. Everyone
// declines so that the touch reaches the last listener.
TEST_F(EventsTest, FixedPrioritiesAroundTheSceneGraph) {
    auto fixed = [this](const std::string& name, int priority) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name](Touch*) { heard.push_back(name); return false; };
        events().addEventListenerWithFixedPriority(listener, priority);
    };
    fixed("after", 10);
    fixed("first", -5);
    fixed("second", -1);
    listen(engine.scene(), "graph", false, false);
    fixed("zero", 0);  // reserved: refused
    engine.touchDown({1, 1});
    EXPECT_EQ(heard, (Heard{"first", "second", "graph began", "after"}));
    EXPECT_TRUE(engine.log().contains("fixed priority 0"));
}

// The hidden and detached listeners would claim and swallow by default, so hearing either would
// add an entry and could also keep the touch from "shown". The hidden node's own flag stays on;
// its parent's flag silences it, although z 10 puts it in front.
TEST_F(EventsTest, OnlyVisibleNodesOfTheRunningSceneHear) {
    listen(engine.scene(), "shown");
    Node* hiddenParent = Node::create();
    engine.scene()->addChild(hiddenParent, 10);
    hiddenParent->setVisible(false);
    listen(hiddenParent, "hidden");
    Node* detached = Node::create();
    detached->setName("detached");
    listenOn(detached);
    engine.touchDown({1, 1});
    EXPECT_EQ(heard, (Heard{"shown began"}));
}

TEST_F(EventsTest, ListenerRemovedDuringDispatchIsNotCalled) {
    auto* back = listen(engine.scene(), "back", false, false);
    auto* front = listen(engine.scene(), "front", false, false);
    // Runs before back has its turn, so the removal must take effect within the same walk. The
    // second touch runs this callback again, and the further "added" listener it registers waits
    // in the same way.
    front->onTouchBegan = [&](Touch*) {
        heard.push_back("front");
        events().removeEventListener(back);
        listen(engine.scene(), "added", false, false);  // waits for the next event
        return false;
    };
    engine.touchDown({1, 1});
    EXPECT_EQ(heard, Heard{"front"});
    heard.clear();
    engine.touchUp({1, 1});
    engine.touchDown({1, 1}, 1);
    EXPECT_EQ(heard, (Heard{"added began", "front"}));
}

TEST_F(EventsTest, NodeRemovedByTheClaimerWhileEnding) {
    auto* front = listen(engine.scene(), "front");
    // The dispatcher is still inside this callback when the node goes, so the listener has to
    // outlive its own removal until the call returns. The second tap then finds nobody.
    front->onTouchEnded = [&](Touch*) {
        heard.push_back("front ended");
        engine.find("front")->removeFromParent();  // destroys the node and drops its listener
    };
    engine.tap({1, 1});
    engine.tap({1, 1});
    EXPECT_EQ(heard, (Heard{"front began", "front ended"}));
}

// Four taps, of which two are heard. The first passes the disabled front and reaches inPanel; the
// second finds inPanel paused as well; the third meets a disabled dispatcher; the fourth is
// claimed by front, which swallows it before inPanel.
TEST_F(EventsTest, DisabledAndPausedListenersAreSkipped) {
    auto* front = listen(engine.scene(), "front");
    Node* panel = Node::create();
    engine.scene()->addChild(panel, -1);
    listen(panel, "inPanel");
    front->setEnabled(false);
    engine.tap({1, 1});
    // The listener sits on a child of the panel, so the true is needed to carry the pause down the
    // tree. Resuming takes the same flag.
    events().pauseEventListenersForTarget(panel, true);
    engine.tap({1, 1});
    events().resumeEventListenersForTarget(panel, true);
    front->setEnabled(true);
    events().setEnabled(false);
    engine.tap({1, 1});
    events().setEnabled(true);
    engine.tap({1, 1});
    EXPECT_EQ(heard, (Heard{"inPanel began", "inPanel ended", "front began", "front ended"}));
}

TEST_F(EventsTest, TouchKnowsWhereItStartedAndCameFrom) {
    auto* listener = listen(engine.scene(), "n");
    std::vector<Vec2> seen;
    listener->onTouchMoved = [&](Touch* touch) {
        // Overwritten on each move, so the last move is what gets compared. The delta runs from
        // the previous location and not from the start: 20-15 and 20-12 give 5 and 8.
        seen = {touch->getStartLocation(), touch->getPreviousLocation(), touch->getLocation(), touch->getDelta()};
    };
    engine.touchDown({10, 10});
    engine.touchMove({15, 12});
    engine.touchMove({20, 20});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 10}, {15, 12}, {20, 20}, {5, 8}}));
}

TEST_F(EventsTest, HandledTouchesAreCounted) {
    listen(engine.scene(), "n", false, false);
    const unsigned long before = events().getHandledTouchCount();
    engine.tap({1, 1});  // declined: nothing handled
    EXPECT_EQ(events().getHandledTouchCount(), before);
    listen(engine.scene(), "claims");
    engine.tap({1, 1});
    // A claimed tap counts twice, once for the touch going down and once for it coming up.
    EXPECT_EQ(events().getHandledTouchCount(), before + 2);
}

TEST_F(EventsTest, BackKeyOnReleaseAndAccelerationReachListeners) {
    Node* node = Node::create();
    engine.scene()->addChild(node);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode) { heard.push_back("pressed"); };
    keys->onKeyReleased = [&](KeyCode key) { heard.push_back(key == KeyCode::Back ? "back released" : "other"); };
    events().addEventListenerWithSceneGraphPriority(keys, node);
    double tilt = 0;
    // Uses priority 1, since 0 is reserved and would be refused.
    events().addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](const Acceleration& a) { tilt = a.x; }), 1);
    engine.pressBack();
    events().dispatchAcceleration({0.5, 0, -1, 0});
    EXPECT_EQ(heard, (Heard{"pressed", "back released"}));
    EXPECT_EQ(tilt, 0.5);
    node->removeFromParent();  // cleanup drops the keyboard listener
    engine.pressBack();
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace

namespace {

// A hidden claimer hears no end, but its claim must still be dropped when the finger lifts.
// Otherwise the later move with the same id would reach the button once it is shown again.
TEST_F(EventsTest, ClaimerHiddenMidTouchDoesNotKeepTheFinger) {
    listen(engine.scene(), "button");
    engine.touchDown({1, 1});
    engine.find("button")->setVisible(false);
    engine.touchUp({1, 1});
    engine.find("button")->setVisible(true);
    engine.touchMove({2, 2});  // the same id, never began again: nobody holds it
    EXPECT_EQ(heard, Heard{"button began"});
}

}  // namespace
