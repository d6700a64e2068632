/*
 * Runs actions on nodes in a headless engine and checks the node state after a known amount of
 * simulated time. The fixture gives each test a fresh engine, nodes are added to its scene, and
 * stepping the engine is what moves the actions on. Time passes in frames of 1/60 s, so 30 frames
 * make half a second and the tests can name the very frame on which something ends. End values are
 * often compared exactly, while values on the way get a tolerance. The easing curves are checked
 * apart, as plain functions, from a table.
 */
#include "engine/actions/Actions.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Retained.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using enginetest::HeadlessEngine;

namespace {

// One point on one easing curve. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct EaseCase {
    const char* name;
    float (*ease)(float);
    float time;
    float expected;
};

// The exponential rows follow (2^(10t) - 1) / 1023, which is 0 at the start, 1 at the end and
// 31/1023 at half. An "out" curve is its "in" curve mirrored, 1 - in(1 - t): BackIn at 0.3 gives
// -0.0802, so BackOut at 0.7 gives 1.0802.
const EaseCase kEaseCases[] = {
    // The bare 2^(10(t-1)) gives 2^-10 at 0: a jump on the first frame.
    {"ExponentialInStartsAtZero", easeExponentialIn, 0.0f, 0.0f},
    {"ExponentialInEndsAtOne", easeExponentialIn, 1.0f, 1.0f},
    {"ExponentialInFirstFrameIsTiny", easeExponentialIn, 1.0f / 30, 0.00023f},
    {"ExponentialInAtHalf", easeExponentialIn, 0.5f, 31.0f / 1023},
    {"ExponentialOutMirrorsIn", easeExponentialOut, 0.5f, 1 - 31.0f / 1023},
    {"ExponentialInOutAtHalf", easeExponentialInOut, 0.5f, 0.5f},
    {"SineInAtQuarter", easeSineIn, 0.25f, 0.07612f},
    {"SineInEndsAtOne", easeSineIn, 1.0f, 1.0f},
    {"SineOutAtQuarter", easeSineOut, 0.25f, 0.38268f},
    {"SineInOutAtQuarter", easeSineInOut, 0.25f, 0.14645f},
    {"SineInOutAtHalf", easeSineInOut, 0.5f, 0.5f},
    {"BackInDipsBelowZero", easeBackIn, 0.3f, -0.08020f},
    {"BackOutOvershoots", easeBackOut, 0.7f, 1.08020f},
    {"BackOutEndsAtOne", easeBackOut, 1.0f, 1.0f},
    {"BounceOutAtHalf", easeBounceOut, 0.5f, 0.765625f},
    {"ElasticOutEndsAtOne", easeElasticOut, 1.0f, 1.0f},
};

class EaseValues : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchReference) {
    const EaseCase& c = GetParam();
    // The tolerance absorbs the rounding of the table's decimals, yet is tight enough that a start
    // at 2^-10, about 0.00098, fails against 0.
    EXPECT_NEAR(c.ease(c.time), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Actions, EaseValues, testing::ValuesIn(kEaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ActionsTest : public testing::Test {
protected:
    // The scene keeps the node alive; the returned pointer owns nothing and must not be used once
    // the node has been removed.
    Node* addNode(const std::string& name = "node") {
        Node* node = Node::create();
        node->setName(name);
        engine.scene()->addChild(node);
        return node;
    }
    HeadlessEngine engine;
};

TEST_F(ActionsTest, IntervalEndsExactlyOnItsLastFrame) {
    Node* node = addNode();
    node->runAction(MoveTo::create(0.5f, {300, 100}));
    // 0.5 s is 30 frames. After 29 the action must still be running, and the 30th must both finish
    // it and set the exact target.
    engine.stepFrames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_LT(node->getPositionX(), 300);
    engine.stepFrames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), (Vec2{300, 100}));
}

TEST_F(ActionsTest, SixScalingsEndExactlyOnLastValue) {
    Node* node = addNode();
    // 1/3 has no exact float form, so the equality checks at the end pass only if the last step
    // sets its target itself instead of a sum of small changes.
    const float scales[] = {1.3f, 0.7f, 1.15f, 0.9f, 1.05f, 1.0f / 3};
    std::vector<FiniteTimeAction*> steps;
    for (float scale : scales)
        steps.push_back(ScaleTo::create(0.1f, scale));
    node->runAction(Sequence::create(steps));
    engine.stepFrames(6);
    EXPECT_EQ(node->getScale(), 1.3f);  // each part also lands exactly at its own end
    // Six parts of 0.1 s take 36 frames: 6 above, 29 here and the last one below. Rounding in the
    // part lengths must not end the sequence a frame early or late.
    engine.stepFrames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    engine.stepFrames(1);  // 0.6 s
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getScaleX(), 1.0f / 3);
    EXPECT_EQ(node->getScaleY(), 1.0f / 3);
}

TEST_F(ActionsTest, SequenceRunsInstantPartsWhenReached) {
    Node* node = addNode();
    std::vector<std::string> calls;
    node->runAction(Sequence::create(CallFunc::create([&] { calls.push_back("start"); }), DelayTime::create(0.25f),
                                     CallFunc::create([&] { calls.push_back("middle"); }), Hide::create(),
                                     DelayTime::create(0.25f), CallFunc::create([&] { calls.push_back("end"); })));
    engine.stepFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    // Frame 15 completes the first delay. The callback and Hide behind it take no time, so they
    // run in that same frame, while the second delay holds back "end".
    engine.stepFrames(14);  // 0.25 s
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "middle"}));
    EXPECT_FALSE(node->isVisible());
    engine.stepFrames(15);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "middle", "end"}));
}

TEST_F(ActionsTest, NullPartIsSkippedWithLogLine) {
    Node* node = addNode();
    bool called = false;
    // The null part neither ends the sequence nor blocks the callback behind it, and the log names
    // its index.
    node->runAction(Sequence::create({nullptr, CallFunc::create([&] { called = true; })}));
    engine.stepFrames(1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(engine.log().contains("Sequence: part 0 is null"));
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherForTheLongest) {
    Node* node = addNode();
    auto* spawn = Spawn::create({MoveBy::create(0.5f, {100, 0}), RotateBy::create(1.0f, 90), FadeTo::create(0.25f, 0)});
    EXPECT_EQ(spawn->getDuration(), 1.0f);
    node->runAction(spawn);
    // Halfway through, the move has just ended and the fade ended at 0.25 s; both hold their final
    // values while the rotation, at half of 90 degrees, goes on.
    engine.step(0.5);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getRotation(), 45, 0.01);
    engine.step(0.5);
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RelativeActionsAccumulateInRepeatAndTogether) {
    Node* node = addNode();
    node->runAction(Repeat::create(MoveBy::create(0.1f, {10, 0}), 3));
    // Both actions write the same position. Each has to add its own change to what it finds there;
    // writing start plus progress would wipe out the other's movement. Together they give 3 x 10
    // across and 50 up.
    node->runAction(MoveBy::create(0.3f, {0, 50}));  // a second relative move at the same time
    engine.step(0.3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatOfInstantRunsEveryTime) {
    Node* node = addNode();
    int calls = 0;
    // The repeated action has no duration, so the count cannot be worked out from elapsed time.
    // All four calls are due within two frames.
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    engine.stepFrames(2);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionsTest, RepeatForeverKeepsItsRhythm) {
    Node* node = addNode();
    int ticks = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; }))));
    // 10 s is 600 frames and one round takes 15, which makes 40 rounds. Losing a single frame per
    // round would give only 37.
    engine.step(10.0);
    EXPECT_EQ(ticks, 40);  // no drift from carrying the time past each end
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, JumpReturnsToTheLineAndLandsOnTarget) {
    Node* node = addNode();
    node->setPosition(10, 10);
    // Two jumps in 0.4 s make arcs of 0.2 s each. The first peaks at 0.1 s, at 10 + 40 = 50, and
    // at 0.2 s the node is back on the line, halfway across at x = 60.
    node->runAction(JumpTo::create(0.4f, {110, 10}, 40, 2));
    engine.step(0.1);  // the top of the first arc
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    engine.step(0.1);  // between the arcs
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    engine.step(0.2);
    EXPECT_EQ(node->getPosition(), (Vec2{110, 10}));
}

TEST_F(ActionsTest, RotateToTakesTheShorterWay) {
    Node* node = addNode();
    node->setRotation(350);
    // From 350 to 10 the short way is 20 degrees forward through 360, not 340 back, so the halfway
    // angle is 360.
    node->runAction(RotateTo::create(0.2f, 10));
    engine.step(0.1);
    EXPECT_NEAR(node->getRotation(), 360, 0.01);
    engine.step(0.1);
    // The final angle may be stored as 370 or as 10. The remainder accepts both, since they differ
    // by a whole turn.
    EXPECT_NEAR(std::remainder(node->getRotation() - 10, 360.0f), 0, 1e-3);
}

TEST_F(ActionsTest, EasedActionFollowsCurveAndEndsExactly) {
    Node* node = addNode();
    node->setScale(1);
    node->runAction(EaseExponentialIn::create(ScaleTo::create(0.5f, 0)));
    engine.stepFrames(1);
    // On the first of 30 frames the curve has moved about 0.00025. The bare 2^(10(t-1)) would give
    // about 0.0012 and leave the scale below this limit.
    EXPECT_GT(node->getScale(), 0.999f);  // no jump on the first frame
    engine.stepFrames(29);
    EXPECT_EQ(node->getScale(), 0);
}

TEST_F(ActionsTest, ReversePlaysBack) {
    Node* node = addNode();
    node->setOpacity(0);
    auto* forward = Sequence::create(MoveBy::create(0.2f, {40, -20}), ScaleBy::create(0.2f, 2), FadeIn::create(0.2f),
                                     EaseSineIn::create(RotateBy::create(0.2f, 30)));
    // The reversed sequence plays the opposite of each part in the opposite order, so the rotation
    // is undone first and the move last.
    FiniteTimeAction* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    node->runAction(Sequence::create(forward, backward));
    // Four parts of 0.2 s end here, at the turning point between the forward and the backward
    // half.
    engine.step(0.8);
    EXPECT_NEAR(node->getRotation(), 30, 1e-4);
    EXPECT_NEAR(node->getScale(), 2, 1e-4);
    EXPECT_EQ(node->getOpacity(), 255);
    engine.step(0.8);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    EXPECT_NEAR(node->getScale(), 1, 1e-4);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getRotation(), 0, 1e-4);
    // An absolute move does not know where it will start, so it has no reverse. Callers have to
    // expect null from reverse().
    EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr);
}

TEST_F(ActionsTest, CloneRunsIndependently) {
    Node* a = addNode("a");
    Node* b = addNode("b");
    auto* original = Sequence::create(MoveBy::create(0.2f, {10, 0}), TintTo::create(0.2f, Color3B::RED));
    a->runAction(original);
    engine.step(0.1);
    // The original is a quarter of the way through when it is cloned. The clone must start from
    // its own beginning and take its full 0.4 s, which the step below just covers.
    b->runAction(original->clone());
    engine.step(0.4);
    EXPECT_EQ(a->getPositionX(), b->getPositionX());
    EXPECT_EQ(b->getColor(), Color3B::RED);
}

TEST_F(ActionsTest, RemovedNodesStopTheirActions) {
    Node* parent = addNode("parent");
    Node* child = Node::create();
    parent->addChild(child);
    int calls = 0;
    child->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    parent->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    engine.step(0.1);
    EXPECT_EQ(calls, 1);
    // Only the parent is removed by name of pointer, yet the child's action must end too. The test
    // keeps no reference to either node, so from here on it looks only at the counter and the
    // manager's total.
    engine.scene()->removeChild(parent);  // cleanup reaches the whole subtree
    engine.step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackRemovingSiblingStopsIt) {
    Node* first = addNode("first");
    Node* second = addNode("second");
    int secondCalls = 0;
    // The removal happens while the manager is in the middle of updating its targets, so it must
    // cope with a target that disappears during its own loop.
    first->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { second->removeFromParent(); })));
    second->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++secondCalls; }))));
    engine.step(0.1);
    // Whether the second node still ticks in the frame of its removal depends on the update order.
    // The count is therefore read afterwards, and the test asks only that it stops growing.
    const int atRemoval = secondCalls;
    engine.step(0.5);
    EXPECT_EQ(secondCalls, atRemoval);
    EXPECT_EQ(engine.find("second"), nullptr);
}

TEST_F(ActionsTest, RemoveSelfEndsTheSequenceOnThatNode) {
    Node* node = addNode("popup");
    // The node goes away while its own sequence is still being updated, so the check looks it up
    // by name instead of using the pointer.
    node->runAction(Sequence::create(ScaleTo::create(0.1f, 0), RemoveSelf::create()));
    engine.step(0.1);
    EXPECT_EQ(engine.find("popup"), nullptr);
}

TEST_F(ActionsTest, PausedNodeHoldsNewActionsToo) {
    Node* node = addNode();
    node->pause();
    node->runAction(MoveTo::create(0.1f, {50, 0}));
    engine.step(0.2);
    EXPECT_EQ(node->getPositionX(), 0);
    node->resume();
    // The 0.2 s spent paused do not count: the move needs its whole 0.1 s after the resume.
    engine.step(0.1);
    EXPECT_EQ(node->getPositionX(), 50);
}

// A node outside the scene holds the actions it is given. Resumed by hand, it may run one; once
// a frame has passed with none left, it is a fresh target again and the next action waits.
TEST_F(ActionsTest, NodeOutsideTheSceneHoldsActionsAgainAfterItsLastOneEnds) {
    for (const bool withAction : {false, true}) {
        SCOPED_TRACE(withAction ? "its action ended" : "it had none");
        Retained<Node> node(Node::create());  // kept past the frames' autorelease
        node->pause();
        if (withAction)
            node->runAction(MoveTo::create(0.1f, {20, 0}));
        node->resume();
        // Twice the length of the move, so frames also pass with no action left. In both cases
        // that is what ends the effect of the manual resume.
        engine.step(0.2);
        EXPECT_EQ(node->getPositionX(), withAction ? 20 : 0);
        node->runAction(MoveTo::create(0.1f, {50, 0}));
        engine.step(0.2);
        // The second move is held although nobody paused the node again. Had it run, x would be
        // 50.
        EXPECT_EQ(node->getPositionX(), withAction ? 20 : 0);
    }
}

TEST_F(ActionsTest, PauseAllRunningActionsReturnsTargetsToResume) {
    Node* moving = addNode("moving");
    addNode("idle");
    moving->runAction(MoveBy::create(1, {60, 0}));
    ActionManager* actions = Director::getInstance()->getActionManager();
    const std::vector<Node*> paused = actions->pauseAllRunningActions();
    // The idle node has no action, so it is not in the list and resumeTargets will not touch it.
    EXPECT_EQ(paused, std::vector<Node*>{moving});
    engine.step(0.5);
    EXPECT_EQ(moving->getPositionX(), 0);
    actions->resumeTargets(paused);
    // The half second above passed while the target was paused, so the move still needs its full
    // second.
    engine.step(1);
    EXPECT_NEAR(moving->getPositionX(), 60, 1e-4);
}

}  // namespace
