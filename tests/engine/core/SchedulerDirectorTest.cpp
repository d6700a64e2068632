/*
 * Checks when scheduled callbacks run and how the director turns frames and window sizes into game
 * time and design coordinates. Time moves forward when a test calls step or stepFrames on the
 * headless engine, so call counts can be compared exactly. Scheduler tests mostly go through nodes
 * in the running scene; the priority and thread tests talk to the scheduler itself. The director
 * tests build their own engine, some with a given window size.
 */
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace engine;
using enginetest::HeadlessEngine;

namespace {

class SchedulerTest : public testing::Test {
protected:
    // The scene holds the node, so the returned pointer stays good without a retain while the node
    // is its child.
    Node* addNode() {
        Node* node = Node::create();
        engine.scene()->addChild(node);
        return node;
    }
    HeadlessEngine engine;
};

TEST_F(SchedulerTest, IntervalOnceAndRepeatCounts) {
    Node* node = addNode();
    int everySecond = 0, once = 0, limited = 0;
    node->schedule([&](float) { ++everySecond; }, 1.0f, "second");
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    node->schedule([&](float) { ++limited; }, 0.1f, 2, 0.0f, "limited");  // first call and 2 more
    engine.step(0.45);
    EXPECT_EQ(once, 0);
    engine.step(2.6);  // 3.05 s in all
    EXPECT_EQ(everySecond, 3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(limited, 3);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_TRUE(node->isScheduled("second"));
}

// The half seconds before and after the pause add up to one interval, hence one call. If the five
// paused seconds counted, calls would already be due on resuming.
TEST_F(SchedulerTest, PausedTargetWaitsAndItsTimeStandsStill) {
    Node* node = addNode();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 1.0f, "tick");
    engine.step(0.5);
    node->pause();
    engine.step(5);
    node->resume();
    EXPECT_EQ(calls, 0);
    engine.step(0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, CallbacksUnscheduleThemselvesAndOthersSafely) {
    Node* node = addNode();
    Node* other = addNode();
    int selfCalls = 0, otherCalls = 0;
    // An interval of 0 means a call on each frame. This entry is removed while its own callback
    // runs and is still used on the next line, so it has to last until the call returns. The other
    // node's callback goes before its turn in the same frame.
    node->schedule([&](float) {
        ++selfCalls;
        node->unschedule("self");
        other->unscheduleAllCallbacks();
    }, 0.0f, "self");
    other->schedule([&](float) { ++otherCalls; }, 0.0f, "other");
    engine.stepFrames(3);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}

// Frame one runs early and late, and late adds fresh at priority 0. Frame two runs early, fresh,
// late. Late then schedules fresh again, which brings no second call in that frame.
TEST_F(SchedulerTest, UpdateScheduledDuringUpdateWaitsAndNothingRunsTwice) {
    std::vector<std::string> calls;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Only the addresses of these integers matter: they serve as the targets that identify the
    // three entries.
    int early = 0, late = 0, fresh = 0;
    scheduler->scheduleUpdate(&late, 10, false, [&](float) {
        calls.push_back("late");
        // Lands before this entry by priority: must neither run now nor make "late" run again.
        scheduler->scheduleUpdate(&fresh, 0, false, [&](float) { calls.push_back("fresh"); });
    });
    scheduler->scheduleUpdate(&early, -10, false, [&](float) { calls.push_back("early"); });
    engine.stepFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late", "early", "fresh", "late"}));
    // The targets and the call list are locals, while the engine in the fixture outlives this
    // body, so the entries must be gone before it returns.
    scheduler->unscheduleAllForTarget(&early);
    scheduler->unscheduleAllForTarget(&late);
    scheduler->unscheduleAllForTarget(&fresh);
}

TEST_F(SchedulerTest, WorkFromAnotherThreadRunsOnTheNextFrame) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            scheduler->performFunctionInMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    worker.join();
    // Joining first means all 100 functions are queued by now. An empty list shows that none ran
    // on the worker itself, which is also why the list needs no lock.
    EXPECT_TRUE(ranOn.empty());
    engine.stepFrames(1);
    ASSERT_EQ(ranOn.size(), 100u);
    for (const auto& id : ranOn)
        EXPECT_EQ(id, mainThread);
}

// The frame scale is the pixel width divided by the design width of 640, and the visible height is
// the pixel height divided by that scale. For TallPhone: 1080/640 = 1.6875 and 2340/1.6875 =
// 1386.67.
struct VisibleCase {
    const char* name;
    Size framePixels;
    Size visible;
    float frameScale;
};

const VisibleCase kVisibleCases[] = {
    {"DesignShape", {640, 960}, {640, 960}, 1},
    {"TallPhone", {1080, 2340}, {640, 1386.6667f}, 1.6875f},
    {"Tablet", {1536, 2048}, {640, 853.3333f}, 2.4f},
    {"Landscape", {1280, 720}, {640, 360}, 2},
};

class DirectorVisibleSize : public testing::TestWithParam<VisibleCase> {};

TEST_P(DirectorVisibleSize, FixedWidthFollowsTheWindowShape) {
    const VisibleCase& c = GetParam();
    HeadlessEngine engine(c.framePixels);
    Director* director = Director::getInstance();
    EXPECT_NEAR(director->getVisibleSize().width, c.visible.width, 1e-3f);
    EXPECT_NEAR(director->getVisibleSize().height, c.visible.height, 1e-3f);
    EXPECT_FLOAT_EQ(director->getFrameScale(), c.frameScale);
    // The window's bottom-left pixel is the design origin; its top-right the visible corner.
    const Vec2 topRight = director->convertToDesign({c.framePixels.width, 0});
    // Window y counts down from the top while design y counts up, so pixel row 0 becomes the full
    // visible height.
    EXPECT_NEAR(topRight.x, c.visible.width, 1e-3f);
    EXPECT_NEAR(topRight.y, c.visible.height, 1e-3f);
    EXPECT_EQ(engine.scene()->getContentSize(), director->getVisibleSize());
}

INSTANTIATE_TEST_SUITE_P(Director, DirectorVisibleSize, testing::ValuesIn(kVisibleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pausing stops the callbacks but frames still count; stopping the animation halts the frame count
// too. The total is compared with 5 directly, so it relies on a new engine starting from zero.
TEST(Director, PauseStopsGameTimeAndStopAnimationStopsFrames) {
    HeadlessEngine engine;
    Director* director = Director::getInstance();
    Node* node = Node::create();
    engine.scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    director->pause();
    engine.stepFrames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director->getTotalFrames(), 5u);
    director->resume();
    director->stopAnimation();
    engine.stepFrames(5);
    EXPECT_EQ(director->getTotalFrames(), 5u);
    director->startAnimation();
    engine.step(60);
    // One call per frame at 60 frames a second. The game time of 60 s below shows that the five
    // paused frames added nothing, as they would exceed the tolerance.
    EXPECT_EQ(ticks, 3600);
    EXPECT_NEAR(director->getGameTime(), 60, 1e-3);
}

TEST(HeadlessEngine, TapNodeHitsItsCentreAndReportsMissingNames) {
    HeadlessEngine engine;
    Node* button = Node::create();
    button->setName("Button_Start");
    button->setContentSize({100, 40});
    button->setPosition(200, 300);
    engine.scene()->addChild(button);
    Vec2 began;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch) {
        began = touch->getLocation();
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    EXPECT_TRUE(engine.tapNode("Button_Start"));
    // The centre is the position plus half the size, (200+50, 300+20), because the node's anchor
    // is left at its bottom-left corner.
    EXPECT_EQ(began, (Vec2{250, 320}));
    EXPECT_FALSE(engine.tapNode("Button_Missing"));
    EXPECT_TRUE(engine.log().contains("no node named Button_Missing"));
}

}  // namespace
