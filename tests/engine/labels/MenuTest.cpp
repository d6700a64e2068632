/*
 * Drives a menu with simulated touches and counts two things: presses of its item, and touches
 * that get past the menu to a listener behind it. Together the counters tell a touch the menu
 * swallowed from one it ignored. Each test starts from the same scene with both counters at zero,
 * since the fixture is built anew for every test.
 */
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/labels/LabelFixtures.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemImage;

// A 100 x 50 button at (200, 300) in a menu at the origin, counting its presses; behind it a
// fixed-priority listener counting the touches that reach it.
class MenuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(resources_.writePng("normal.png", 100, 50));
        ASSERT_TRUE(resources_.writePng("pressed.png", 100, 50));
        ASSERT_TRUE(resources_.writePng("disabled.png", 100, 50));
        item_ = MenuItemImage::create("normal.png", "pressed.png", "disabled.png", [this](MenuItem*) { ++presses_; });
        ASSERT_NE(item_, nullptr);
        item_->setPosition(200, 300);
        menu_ = Menu::create({item_});
        engine_.scene()->addChild(menu_);

        behind_ = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch after counting it, so the counter goes up once per touch
        // that arrives, not per move or release.
        behind_->onTouchBegan = [this](engine::Touch*) { return ++reachedBehind_, true; };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(behind_, 1);
    }
    void TearDown() override { engine::TextureCache::getInstance().removeAllTextures(); }

    labels_test::ResourceDir resources_;
    enginetest::HeadlessEngine engine_;
    MenuItemImage* item_ = nullptr;
    Menu* menu_ = nullptr;
    engine::EventListenerTouchOneByOne* behind_ = nullptr;
    int presses_ = 0;
    int reachedBehind_ = 0;
};

// Press and release are at different points, both within the button around (200, 300): a press
// needs only that the touch starts and ends inside. The image shown follows the selected state.
TEST_F(MenuTest, ReleaseInsideTheItemPressesItAndSwallowsTheTouch) {
    engine_.touchDown({180, 290});
    EXPECT_TRUE(item_->isSelected());
    EXPECT_TRUE(item_->getSelectedImage()->isVisible());
    EXPECT_FALSE(item_->getNormalImage()->isVisible());
    engine_.touchUp({220, 310});
    EXPECT_EQ(presses_, 1);
    EXPECT_FALSE(item_->isSelected());
    EXPECT_TRUE(item_->getNormalImage()->isVisible());
    EXPECT_EQ(reachedBehind_, 0);

    engine_.tap({10, 10});  // beside the item: passes through
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(reachedBehind_, 1);
}

// Moving to x = 400 leaves the 100 wide button and deselects it at once. A cancelled touch does
// not press either, although it ends right on the item.
TEST_F(MenuTest, SlidingOffTheItemBeforeReleaseDoesNotPressIt) {
    engine_.touchDown({200, 300});
    engine_.touchMove({400, 300});
    EXPECT_FALSE(item_->isSelected());
    engine_.touchUp({400, 300});
    EXPECT_EQ(presses_, 0);

    engine_.touchDown({200, 300});
    engine_.touchCancel({200, 300});
    EXPECT_EQ(presses_, 0);
    EXPECT_FALSE(item_->isSelected());
}

TEST_F(MenuTest, DisabledItemsAndMenusLetTouchesThrough) {
    item_->setEnabled(false);
    EXPECT_TRUE(item_->getDisabledImage()->isVisible());
    EXPECT_FALSE(item_->getNormalImage()->isVisible());
    engine_.tap({200, 300});
    EXPECT_EQ(presses_, 0);
    EXPECT_EQ(reachedBehind_, 1);

    // The item is enabled again so that only the menu can be the reason for the next two misses:
    // first it is disabled, then enabled but invisible. With the tap above, that makes three
    // touches reaching the listener behind.
    item_->setEnabled(true);
    menu_->setEnabled(false);
    engine_.tap({200, 300});
    menu_->setVisible(false);
    menu_->setEnabled(true);
    engine_.tap({200, 300});
    EXPECT_EQ(presses_, 0);
    EXPECT_EQ(reachedBehind_, 3);
}

// The menu is taken out of the scene while it is still handling the touch. After the tap the test
// looks only at the scene and its own counter, not at menu_ or item_, whose lifetime ended with
// the scene's hold unless something else kept them.
TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item_->setCallback([this](MenuItem*) {
        ++presses_;
        menu_->removeFromParent();
    });
    engine_.tap({200, 300});
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(engine_.scene()->getChildrenCount(), 0u);
    engine_.tap({200, 300});  // the menu's listener went with it
    EXPECT_EQ(presses_, 1);
}

TEST_F(MenuTest, MenuAddedAgainAfterCleanupStillPresses) {
    // This reference keeps the menu alive between leaving the scene and being added again; it is
    // given back once the scene holds the menu.
    menu_->retain();
    menu_->removeFromParent();  // with cleanup: drops its listener
    engine_.scene()->addChild(menu_);
    menu_->release();
    engine_.tap({200, 300});
    EXPECT_EQ(presses_, 1);
}

}  // namespace
