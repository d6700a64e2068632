/*
 * Runs the game headless to check the two dialogs that pay gold: the activity gift offered on the
 * menu and the rate-us prompt. The gift tests pass an activity text through the online
 * configuration, and that same text is the store key that marks the gift as collected. Balances
 * and marks are read back from the key-value store, so the tests see what was saved and not what a
 * label displays. Game time moves only when a test steps it, so entrances, presses and exits have
 * to be stepped through before their outcome is checked.
 */
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/screens/UIActivity.h"
#include "game/screens/UIRateUs.h"
#include "game/sidescreens/UIReward.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gametest::GameOptions;
using gametest::HeadlessGame;

constexpr double kToMenuSeconds = 5.05 + 2.2;  // the logo, then the menu's entrance
constexpr double kPressSeconds = 0.65;

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
// The fallback of -1 tells a balance that was never stored from a stored 0.
int gold() { return store().getIntegerForKey("Gold", -1); }

GameOptions withActivity(const std::string& text) {
    GameOptions options;
    options.online["OnLine_Activity"] = text;
    return options;
}

class ActivityGift : public testing::Test {
protected:
    // The text has to be in the options before the game is built; the step then brings each test
    // to the menu with the offer already made.
    ActivityGift() : game(withActivity("spring-2024")) { game.step(kToMenuSeconds); }

    HeadlessGame game;
};

TEST_F(ActivityGift, EitherButtonPaysTwoHundredAndMarksTheActivity) {
    for (const char* button : {"Button_Get", "Button_Close"}) {
        SCOPED_TRACE(button);
        // The store outlives a restart, so the mark left by the first button is cleared; otherwise
        // the second pass would get no dialog.
        store().setBoolForKey("spring-2024", false);
        game.restart();
        game.step(kToMenuSeconds);
        ASSERT_TRUE(game.dialogUp("UIActivity"));
        const int before = gold();

        ASSERT_TRUE(game.tap(button));
        game.step(kPressSeconds);
        EXPECT_EQ(gold(), before + UIActivity::kGift);
        EXPECT_TRUE(store().getBoolForKey("spring-2024", false));
        // Gold and mark were due at the end of the press, before the dialog has moved away; only
        // its disappearance needs this further time.
        game.step(UIActivity::kMoveSeconds + 0.1);
        EXPECT_FALSE(game.dialogUp("UIActivity"));
    }
}

TEST_F(ActivityGift, FastTapsOnBothButtonsPayOnce) {
    ASSERT_TRUE(game.dialogUp("UIActivity"));
    const int before = gold();
    ASSERT_TRUE(game.tap("Button_Get"));
    // Whether these taps land is left open; only the total paid matters.
    game.tap("Button_Close");
    game.tap("Button_Get");
    // Waits through press, exit and reward display, so that a late second payment would show in
    // the balance.
    game.step(kPressSeconds + UIActivity::kMoveSeconds + UIReward::kSeconds);
    EXPECT_EQ(gold(), before + UIActivity::kGift);
}

TEST_F(ActivityGift, BackKeyLeavesTheGiftOpen) {
    ASSERT_TRUE(game.dialogUp("UIActivity"));
    game.back();
    game.step(1);
    EXPECT_TRUE(game.dialogUp("UIActivity"));
    EXPECT_FALSE(game.dialogUp("UIExit"));
}

TEST_F(ActivityGift, ACollectedActivityIsOfferedNoMoreButANewOneIs) {
    ASSERT_TRUE(game.tap("Button_Get"));
    game.step(kPressSeconds + UIActivity::kMoveSeconds + UIReward::kSeconds);

    game.restart();
    game.step(kToMenuSeconds);
    EXPECT_FALSE(game.dialogUp("UIActivity"));

    // A different text is a different store key, which carries no mark yet, so the gift comes up
    // again.
    game.host().onlineConfig["OnLine_Activity"] = "summer-2024";
    game.restart();
    game.step(kToMenuSeconds);
    EXPECT_TRUE(game.dialogUp("UIActivity"));
}

TEST(ActivityOffer, NoneWithoutAnActivityText) {
    for (const char* text : {"", "false"}) {
        SCOPED_TRACE(text);
        HeadlessGame game(withActivity(text));
        game.step(kToMenuSeconds);
        // Shows that the menu was reached, so the absent dialog is not just a game still starting.
        EXPECT_EQ(game.screen(), "UIHead");
        EXPECT_FALSE(game.dialogUp("UIActivity"));
    }
}

// The rate-us prompt over the patient selection, as the result screen would open it.
class RateUs : public testing::Test {
protected:
    void open() {
        // Going to the patient selection anew lets a test call this helper more than once.
        GameManager::getInstance()->execute(ExecuteType_SelRole, nullptr);
        UIRateUs* prompt = UIRateUs::create(nullptr);
        ASSERT_NE(prompt, nullptr);
        GameManager::getInstance()->getCurrentScreen()->addChild(prompt, 11);
        game.step(0.9);  // scale-in and bounce
        ASSERT_TRUE(game.dialogUp("UIRateUs"));
    }

    HeadlessGame game;
};

TEST_F(RateUs, FollowingPaysAHundredAtOnceEachTime) {
    store().setIntegerForKey("Gold", 7);
    open();
    ASSERT_TRUE(game.tap("Button_RateUs"));
    game.tap("Button_RateUs");  // a double tap
    // Checked before any time is stepped: 7 + 100 = 107, with the second tap adding nothing.
    EXPECT_EQ(gold(), 107);
    EXPECT_TRUE(store().getBoolForKey("PingLun", false));
    // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the address free.
    EXPECT_EQ(engine::Device::getLastOpenedURL().rfind("market://details?id=", 0), 0u);
    game.step(UIRateUs::kOutSeconds + 0.1);
    EXPECT_FALSE(game.dialogUp("UIRateUs"));

    // PingLun is already set here, yet the second prompt pays too: 107 + 100 = 207.
    open();
    ASSERT_TRUE(game.tap("Button_RateUs"));
    EXPECT_EQ(gold(), 207);
}

TEST_F(RateUs, ClosingOrBackPaysNothing) {
    store().setIntegerForKey("Gold", 7);
    open();
    ASSERT_TRUE(game.tap("Button_Close"));
    game.step(UIRateUs::kOutSeconds + 0.1);
    EXPECT_FALSE(game.dialogUp("UIRateUs"));

    open();
    game.back();
    game.step(UIRateUs::kOutSeconds + 0.1);
    EXPECT_FALSE(game.dialogUp("UIRateUs"));
    EXPECT_EQ(game.screen(), "UISelRole");  // the back key closed the prompt only
    // Both ways out share the one balance of 7, so this covers the button and the back key
    // together.
    EXPECT_EQ(gold(), 7);
    EXPECT_FALSE(store().getBoolForKey("PingLun", false));
}

}  // namespace
