/*
 * Checks how touches are routed among overlapping widgets: who reports one, what lets it through,
 * and what ends it. Each test gets a fresh fixture that loads the nested layout and attaches one
 * shared log to its touch-enabled widgets. The tests then drive the headless engine with taps or
 * drags at world points and compare the log's "name:Phase" entries in order. An entry from a
 * second widget therefore fails a test just as a missing one does.
 */
#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::TouchLog;

namespace {

// A full-screen touch panel holding two buttons, and a touch-off cover over the lower one.
const char* const kNestedLayout = R"({"kind": "Layer", "name": "Root", "children": [
  {"kind": "Panel", "name": "Panel_Back", "size": [640, 960], "touchEnabled": true, "children": [
    {"kind": "Button", "name": "Button_Front", "position": [320, 480], "size": [200, 100], "children": [
      {"kind": "Text", "name": "Text_Title", "text": "Go", "position": [100, 50]}]},
    {"kind": "Button", "name": "Button_Low", "position": [320, 150], "size": [200, 100]}]},
  {"kind": "Panel", "name": "Panel_Cover", "size": [640, 300]}]})";

class WidgetTouch : public testing::Test {
protected:
    void SetUp() override {
        root = uitest::showLayout(engine, uitest::layoutDocument(kNestedLayout));
        ASSERT_NE(root, nullptr);
        // Reaches only widgets that are touch-enabled at this moment, so Panel_Cover gets no
        // callback; the blocking test depends on that.
        touches.listenToAll(root);
    }
    // Null when the name is not found or the node is no Widget; most callers use the result
    // unchecked.
    Widget* widget(const char* name) { return dynamic_cast<Widget*>(findByPrefix(root, name)); }
    Vec2 centerOf(const char* name) { return enginetest::HeadlessEngine::worldCenter(findByPrefix(root, name)); }

    enginetest::HeadlessEngine engine;
    Node* root = nullptr;
    // The attached callbacks hold a pointer to this log, so it must stay at one address while
    // widgets can report.
    TouchLog touches;
};

TEST_F(WidgetTouch, FrontMostWidgetTakesTheTouchAndNothingBeneathHearsIt) {
    engine.tap(centerOf("Button_Front"));
    EXPECT_EQ(touches.events, (std::vector<std::string>{"Button_Front:Began", "Button_Front:Ended"}));

    touches.events.clear();
    engine.tap({40, 900});
    EXPECT_EQ(touches.events, (std::vector<std::string>{"Panel_Back:Began", "Panel_Back:Ended"}));
}

// `change` is a plain function pointer, so the lambdas in the table cannot capture. `name` ends up
// in the test name and must be unique.
struct PassCase {
    const char* name;
    void (*change)(Widget*);
};

const PassCase kPassCases[] = {
    {"Disabled", [](Widget* w) { w->setEnabled(false); }},
    {"TouchOff", [](Widget* w) { w->setTouchEnabled(false); }},
    {"Hidden", [](Widget* w) { w->setVisible(false); }},
};

class WidgetTouchPass : public WidgetTouch, public testing::WithParamInterface<PassCase> {};

TEST_P(WidgetTouchPass, TouchGoesToTheWidgetBehind) {
    Widget* button = widget("Button_Front");
    const Vec2 center = centerOf("Button_Front");
    // The button keeps its logging callback, so its absence from the log shows that the touch
    // passed it by.
    GetParam().change(button);
    engine.tap(center);
    EXPECT_EQ(touches.events, (std::vector<std::string>{"Panel_Back:Began", "Panel_Back:Ended"}));
}

INSTANTIATE_TEST_SUITE_P(Widgets, WidgetTouchPass, testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTouch, WidgetSwitchedOnAfterLoadingBlocksWithoutReporting) {
    // The baseline: while touch is off, the cover lets the tap through to the button.
    engine.tap(centerOf("Button_Low"));
    EXPECT_EQ(touches.events, (std::vector<std::string>{"Button_Low:Began", "Button_Low:Ended"}));

    touches.events.clear();
    widget("Panel_Cover")->setTouchEnabled(true);  // no callback: it only blocks
    engine.tap(centerOf("Button_Low"));
    EXPECT_TRUE(touches.events.empty());
}

TEST_F(WidgetTouch, ReleaseOutsideReportsCancelledAndDropsThePressedLook) {
    auto* button = dynamic_cast<Button*>(widget("Button_Front"));
    engine.touchDown(centerOf("Button_Front"));
    engine.stepFrames(1);
    EXPECT_TRUE(button->isHighlighted());
    engine.touchMove({40, 900});
    // No frame is stepped after the move, so the move itself must drop the pressed look.
    EXPECT_FALSE(button->isHighlighted());
    engine.touchUp({40, 900});
    engine.stepFrames(1);
    // Panel_Back lies under the release point yet logs nothing: the touch stays with the widget it
    // began on.
    EXPECT_EQ(touches.events,
              (std::vector<std::string>{"Button_Front:Began", "Button_Front:Moved", "Button_Front:Cancelled"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(WidgetTouch, CloneKeepsChildrenAndTouchRouting) {
    Widget* prototype = widget("Button_Front");
    Widget* copy = prototype->clone();
    ASSERT_NE(copy, nullptr);
    copy->setPosition(320, 700);
    copy->setTag(7);
    // Must come before the removal, while the prototype still has a parent to ask for.
    prototype->getParent()->addChild(copy);
    prototype->removeFromParent();

    Widget* sender = nullptr;
    const Widget::TouchCallback routed = copy->getTouchEventListener();  // the copied routing
    copy->addTouchEventListener([&](Widget* w, TouchPhase phase) {
        sender = w;
        routed(w, phase);
    });
    engine.tap(enginetest::HeadlessEngine::worldCenter(copy));
    // Both buttons share one name, so the log cannot tell them apart; the pointer can.
    EXPECT_EQ(sender, copy);
    EXPECT_EQ(touches.events, (std::vector<std::string>{"Button_Front:Began", "Button_Front:Ended"}));
    auto* title = dynamic_cast<Text*>(findByPrefix(copy, "Text_Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Go");
}

TEST_F(WidgetTouch, CallbackMayRemoveItsOwnWidget) {
    // Takes the place of the logging callback, so the first tap leaves no entry and the final
    // check sees the second tap alone.
    widget("Button_Front")->addTouchEventListener([](Widget* sender, TouchPhase phase) {
        if (phase == TouchPhase::Ended)
            sender->removeFromParent();
    });
    const Vec2 center = centerOf("Button_Front");
    engine.tap(center);
    engine.stepFrames(2);  // the pool drains; the button is gone
    EXPECT_EQ(findByPrefix(root, "Button_Front"), nullptr);
    engine.tap(center);
    EXPECT_EQ(touches.events, (std::vector<std::string>{"Panel_Back:Began", "Panel_Back:Ended"}));
}

}  // namespace
