/*
 * Checks the sticker picker, which reports a chosen sticker through a callback and sells locked
 * ones for gold. The fixture sets the balance, puts the picker over the patient selection and
 * collects the reported numbers in a vector. A tap is acted on only when the button's squash ends,
 * so tests step past the press before they look at picks, locks or gold. Unlocks are kept in the
 * key-value store and therefore carry over from one picker to the next.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/screens/UISign.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::HeadlessGame;

constexpr double kInSeconds = 0.9;     // scale-in and bounce
constexpr double kPressSeconds = 0.65;  // a sticker's squash

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// The picker over the patient selection, as the result screen opens it over its own layer.
class StickerPicker : public testing::Test {
protected:
    void open(int gold) {
        store().setIntegerForKey("Gold", gold);
        GameManager::getInstance()->execute(ExecuteType_SelRole, nullptr);
        picker = UISign::create(nullptr);
        ASSERT_NE(picker, nullptr);
        // Appending each report lets a test see a double report as well as a wrong number.
        picker->addCallBackFunc([this](int sticker) { picked.push_back(sticker); });
        GameManager::getInstance()->getCurrentScreen()->addChild(picker, 11);
        game.step(kInSeconds);
    }

    // The sticker buttons all share one name, so the tag, which holds the zero-based index, tells
    // them apart; nullptr means no button has that tag.
    engine::Widget* item(int index) const {
        for (engine::Node* node : GameProbe::findAll("Button_Item"))
            if (node->getTag() == index)
                return dynamic_cast<engine::Widget*>(node);
        return nullptr;
    }
    engine::Node* part(int index, const std::string& name) const {
        engine::Widget* button = item(index);
        return button ? button->getChildByName(name) : nullptr;
    }
    // A button without a Panel_Lock child counts as unlocked, as does one whose panel is hidden.
    bool locked(int index) const {
        engine::Node* lock = part(index, "Panel_Lock");
        return lock && lock->isVisible();
    }
    // Taps by position, because the shared name could not say which sticker is meant.
    void tapItem(int index) { game.tapAt(GameProbe::centreOf(item(index))); }
    int gold() const { return store().getIntegerForKey("Gold", -1); }
    bool pickerUp() const { return game.dialogUp("UISign"); }

    HeadlessGame game;
    UISign* picker = nullptr;  // link: the screen holds it while it is up
    std::vector<int> picked;
};

TEST_F(StickerPicker, FreshInstallShowsFifteenStickersWithTheLastTenLocked) {
    open(0);
    EXPECT_EQ(GameProbe::findAll("Button_Item").size(), 15u);  // the prototype is gone, 15 to 34 never show
    for (int i = 0; i < UISign::kStickers; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(item(i), nullptr);
        // Indexes 0 to 4 are free from the start, 5 to 14 are locked.
        EXPECT_EQ(locked(i), i >= 5);
        auto* icon = dynamic_cast<engine::ImageView*>(part(i, "Img_Icon"));
        ASSERT_NE(icon, nullptr);
        // File numbers start at one and have two digits: index 8 gives a_graph09.png, index 9
        // gives a_graph10.png.
        EXPECT_EQ(icon->getImage().getName(), (i < 9 ? "a_graph0" : "a_graph") + std::to_string(i + 1) + ".png");
    }
    // Three columns, five rows, reading order.
    const engine::Vec2 first = item(0)->getPosition();
    EXPECT_GT(item(1)->getPosition().x, first.x);
    EXPECT_EQ(item(1)->getPosition().y, first.y);
    // With three columns, index 3 opens the second row: same x as index 0 and a smaller y, since y
    // grows upwards.
    EXPECT_EQ(item(3)->getPosition().x, first.x);
    EXPECT_LT(item(3)->getPosition().y, first.y);
    // Indexes 12 and 14 share the last row, so the one-point allowance is what lets equal heights
    // pass.
    EXPECT_LT(item(14)->getPosition().y, item(12)->getPosition().y + 1);
}

TEST_F(StickerPicker, PickingAFreeStickerReportsItAndCloses) {
    open(0);
    tapItem(2);
    EXPECT_TRUE(picked.empty());  // decided when the squash ends
    game.step(kPressSeconds);
    // The callback gets the index plus one, so the button with tag 2 reports 3.
    EXPECT_EQ(picked, std::vector<int>{3});
    tapItem(0);  // during the out-animation
    game.step(UISign::kOutSeconds + 0.1);
    EXPECT_EQ(picked, std::vector<int>{3});
    EXPECT_FALSE(pickerUp());
}

// A starting balance and whether it buys a sticker; the suite runs 29 and 30, the two sides of the
// price.
struct UnlockCase {
    int gold;
    bool unlocked;
};

class StickerUnlock : public StickerPicker, public testing::WithParamInterface<UnlockCase> {};

TEST_P(StickerUnlock, CostsThirtyGoldAndKeepsTheDialogOpen) {
    const UnlockCase& c = GetParam();
    open(c.gold);
    tapItem(7);
    game.step(kPressSeconds);
    // The tap that buys a sticker does not pick it as well.
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(pickerUp());
    EXPECT_EQ(locked(7), !c.unlocked);
    // A locked sticker is stored as 0, not left out; the -1 fallback would expose a missing key.
    EXPECT_EQ(store().getIntegerForKey("SignLock7", -1), c.unlocked ? 1 : 0);
    EXPECT_EQ(gold(), c.unlocked ? c.gold - UISign::kPrice : c.gold);
    EXPECT_EQ(game.host().callsTo("trackEvent").size(), c.unlocked ? 1u : 0u);
    const auto& effects = game.audio().effects;
    // The emptiness test comes first because back() on an empty list is undefined; the sound must
    // be the latest effect after a purchase and must not be after a refusal.
    EXPECT_EQ(!effects.empty() && effects.back().file == "Sound/effect1.wav", c.unlocked);

    tapItem(7);  // the next tap picks it once it is unlocked
    game.step(kPressSeconds);
    // Index 7 reports as 8; with 29 gold the second tap is refused like the first.
    EXPECT_EQ(picked, c.unlocked ? std::vector<int>{8} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(StickerPicker, StickerUnlock, testing::Values(UnlockCase{29, false}, UnlockCase{30, true}),
                         [](const auto& info) { return std::to_string(info.param.gold); });

TEST_F(StickerPicker, UnlocksStayForTheNextOpening) {
    // 60 gold would pay for two stickers, yet only index 5 is bought, so index 6 can show that an
    // unlock stays with its own sticker.
    open(60);
    tapItem(5);
    game.step(kPressSeconds);
    ASSERT_FALSE(locked(5));
    game.back();
    game.step(UISign::kOutSeconds + 0.1);
    // With the balance set to 0, an open sticker 5 can only come from the stored unlock.
    open(0);
    EXPECT_FALSE(locked(5));
    EXPECT_TRUE(locked(6));
}

TEST_F(StickerPicker, FastTapsNeverSpendGoldTwice) {
    open(30);
    // Two locked stickers at once with gold for one, and a double tap on the first.
    tapItem(9);
    // No time passes between the three taps, so all of them arrive before the first squash has
    // ended.
    tapItem(9);
    tapItem(10);
    game.step(kPressSeconds);
    EXPECT_EQ(gold(), 0);
    // Exactly one of the two must be open; which one is left to the game.
    EXPECT_NE(locked(9), locked(10));
    EXPECT_EQ(game.host().callsTo("trackEvent").size(), 1u);
}

TEST_F(StickerPicker, ClosingNeverReportsAPick) {
    for (const char* way : {"Button_Close", "back"}) {
        SCOPED_TRACE(way);
        open(0);
        if (std::string(way) == "back")
            game.back();
        else
            ASSERT_TRUE(game.tap(way));
        tapItem(0);  // while it closes
        game.step(kPressSeconds);
        EXPECT_FALSE(pickerUp());
        // The vector is not cleared between passes, so a pick reported in either one would show
        // here.
        EXPECT_TRUE(picked.empty());
    }
}

}  // namespace
