/*
 * Plays the patient selection in a headless game and checks what it shows, what it starts and how
 * the gold moves. The fixture writes progress to the key-value store, switches to the selection
 * and then acts through named nodes; a few tests call the screen's touch handler directly, to get
 * past whatever covers a node. Delayed effects are pinned by stepping to just before and just
 * after they are due. Stored gold and displayed gold are read separately, because the display can
 * lag behind. The video tests raise the plug-in's listener events by hand.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/data/TRTeethData.h"
#include "game/screens/UISelRole.h"
#include "game/sidescreens/UIReward.h"
#include "host/testing/FakeVideoPlugin.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::HeadlessGame;

constexpr double kPressSeconds = 0.65;                               // a pressed button's squash
// Counted from the moment a patient is chosen, so after a stage button the press time comes on
// top.
constexpr double kIntroSeconds = UISelRole::kDropSeconds + UISelRole::kNoticeSeconds;

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// The game on the patient selection, with the progress a test sets up beforehand.
class SelRole : public testing::Test {
protected:
    // Stages count from 0 in the store but from 1 in node names: treated = 2 sets
    // ColumnName_Stage0 and ColumnName_Stage1, which are Img_Stage_1 and Img_Stage_2.
    void open(int gold, int treated = 0, bool kaola = false) {
        store().setIntegerForKey("Gold", gold);
        for (int i = 0; i < treated; ++i)
            store().setBoolForKey("ColumnName_Stage" + std::to_string(i), true);
        store().setIntegerForKey("Kaola", kaola ? 1 : 0);
        // The progress has to be in the store before this switch, since the tests expect the new
        // screen to show it straight away.
        GameManager::getInstance()->execute(ExecuteType_SelRole, nullptr);
        game.step(0.1);
        ASSERT_EQ(game.screen(), "UISelRole");
    }

    // Null as soon as another screen is current, so use it only while the selection is up.
    UISelRole* screen() const { return dynamic_cast<UISelRole*>(GameManager::getInstance()->getCurrentScreen()); }
    // A missing node or one of another kind gives "(none)", which fails the comparison with a
    // readable message instead of crashing.
    std::string frameOf(const std::string& name) const {
        auto* image = dynamic_cast<engine::ImageView*>(game.find(name));
        return image ? image->getImage().getName() : "(none)";
    }
    // Also false when the widget does not exist.
    bool touchable(const std::string& name) const {
        engine::Widget* widget = game.widget(name);
        return widget && widget->isTouchEnabled();
    }
    std::string goldText() const {
        auto* text = dynamic_cast<engine::Text*>(game.find("Text_Gold"));
        return text ? text->getString() : "(none)";
    }
    // The head sits over the middle of its stage button; a finger takes the button's rim.
    void tapStageButton(int n) {
        engine::Node* stage = game.find("Img_Stage_" + std::to_string(n));
        const engine::Size size = stage->getContentSize();
        // Half the width and a tenth of the height, turned from the button's own space into world
        // space: a 200 x 300 button is touched at (100, 30).
        game.tapAt(stage->convertToWorldSpace({size.width * 0.5f, size.height * 0.1f}));
    }
    // The default of -1 tells a key that was never written from a balance of 0.
    int gold() const { return store().getIntegerForKey("Gold", -1); }
    bool lockShown() const {
        engine::Node* lock = game.find("Panel_Lock");
        return lock && lock->isVisible();
    }

    // Made before the game, so the launch initialises the video service on it.
    host::ScopedFakeVideoPlugin video;
    // Members are destroyed in reverse order, so the game goes first and the fake plug-in outlives
    // it.
    HeadlessGame game;
};

// The head picture of stage n: the patient's colour portrait unless the stage is locked.
std::string headFrame(char state, int n) {
    // Portrait files count from 0: stage 2 locked gives role_1_0.png, stage 6 treated or current
    // gives role_5_1.png.
    return "role_" + std::to_string(n - 1) + (state == 'L' ? "_0.png" : "_1.png");
}

// One row of progress and the stage states it must lead to; heads needs a letter for each of the
// UISelRole::kStages stages, because the test indexes it by stage.
struct StageCase {
    const char* name;
    int treated;  // the first `treated` patients are done
    bool kaola;
    const char* heads;  // per stage: T treated, C current, L locked
};

// The koala is the sixth patient. With five treated it is current, so its head is coloured and
// touchable although the koala is not bought.
const StageCase kStageCases[] = {
    {"FreshInstall", 0, false, "CLLLLL"},
    {"TwoTreated", 2, false, "TTCLLL"},
    {"KoalaCurrentButLocked", 5, false, "TTTTTC"},
    {"AllTreated", 6, true, "TTTTTT"},
};

class StageStates : public SelRole, public testing::WithParamInterface<StageCase> {};

TEST_P(StageStates, FollowTheProgress) {
    const StageCase& c = GetParam();
    open(0, c.treated, c.kaola);
    for (int n = 1; n <= UISelRole::kStages; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const char state = c.heads[n - 1];
        const std::string stage = "Img_Stage_" + std::to_string(n), head = "Img_Head_" + std::to_string(n);
        EXPECT_EQ(frameOf(head), headFrame(state, n));
        EXPECT_EQ(touchable(stage), state != 'L');
        EXPECT_EQ(touchable(head), state != 'L');
        EXPECT_EQ(frameOf(stage), state == 'T' ? "select_gk_1.png" : "select_gk_0.png");
        // Only the current stage blinks, with a frame sprite of its own.
        EXPECT_EQ(game.find(stage)->getChildrenCount(), state == 'C' ? 2u : 1u);
    }
    // The lock follows the purchase alone, not the progress: it is up on a fresh install as well
    // as with five patients treated.
    EXPECT_EQ(lockShown(), !c.kaola);
}

INSTANTIATE_TEST_SUITE_P(SelRole, StageStates, testing::ValuesIn(kStageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelRole, LockedKoalaIgnoresItsHeadUntilBought) {
    open(0, 5);
    ASSERT_TRUE(touchable("Img_Head_6"));
    EXPECT_FALSE(game.tap("Img_Head_6"));  // the lock lies over it
    // A touch that reaches the head anyway, as one at its edge would.
    auto* head = game.widget("Img_Head_6");
    // Calling the handler skips the hit test, so this checks the screen's own refusal and not just
    // the panel in the way.
    screen()->onTouchEvent(head, "Img_Head_6", engine::TouchPhase::Ended);
    game.step(1);
    EXPECT_FALSE(screen()->isBusy());
    // The click is the only sound after a full second, so the refused touch started nothing else.
    ASSERT_EQ(game.audio().effects.size(), 1u);
    EXPECT_EQ(game.audio().effects[0].file, "Sound/btn_click.wav");

    // Only the store changes and the screen is not reopened, so the handler has to read the
    // purchase at the time of the touch.
    store().setIntegerForKey("Kaola", 1);
    screen()->onTouchEvent(head, "Img_Head_6", engine::TouchPhase::Ended);
    EXPECT_TRUE(screen()->isBusy());
    EXPECT_EQ(TRTeethData::getInstance()->getRoleResPath(), "Kaola");
}

struct PurchaseCase {
    int gold;
    bool bought;
    int goldAfter;
};

// The rows sit on both sides of the price of 900: 899 buys nothing and stays 899, 900 leaves 0,
// 901 leaves 1.
class KoalaPurchase : public SelRole, public testing::WithParamInterface<PurchaseCase> {};

TEST_P(KoalaPurchase, NeedsNineHundredGold) {
    const PurchaseCase& c = GetParam();
    open(c.gold);
    ASSERT_TRUE(game.tap("Panel_Lock"));
    EXPECT_EQ(gold(), c.goldAfter);
    EXPECT_EQ(goldText(), std::to_string(c.goldAfter));
    EXPECT_EQ(store().getIntegerForKey("Kaola", 0), c.bought ? 1 : 0);
    EXPECT_EQ(lockShown(), !c.bought);
    EXPECT_EQ(game.host().callsTo("trackEvent").size(), c.bought ? 1u : 0u);
}

// The gold amount becomes the test's name, so each row needs a different one.
INSTANTIATE_TEST_SUITE_P(SelRole, KoalaPurchase,
                         testing::Values(PurchaseCase{899, false, 899}, PurchaseCase{900, true, 0},
                                         PurchaseCase{901, true, 1}),
                         [](const auto& info) { return std::to_string(info.param.gold); });

TEST_F(SelRole, DoubleTapOnTheLockPaysOnce) {
    // Enough for exactly two purchases: paying twice would leave 0 instead of 900, where a smaller
    // sum could hide the second payment.
    open(1800);
    engine::Node* lock = game.find("Panel_Lock");
    // Worked out before the first tap, so that both taps land on the same spot even once the lock
    // is gone.
    const engine::Vec2 at = GameProbe::centreOf(lock);
    game.tapAt(at);
    game.tapAt(at);
    // Even a tap that still reaches the lock after the purchase changes nothing.
    screen()->onTouchEvent(lock, "Panel_Lock", engine::TouchPhase::Ended);
    game.step(0.5);
    EXPECT_EQ(gold(), 900);
    EXPECT_EQ(game.host().callsTo("trackEvent").size(), 1u);
}

TEST_F(SelRole, StageTapShowsTheIntroductionThenTheTreatment) {
    // Two treated patients make stage 3 the current one, the last that can be tapped.
    open(0, 2);
    tapStageButton(3);
    EXPECT_TRUE(screen()->isBusy());
    game.tap("Img_Head_1");  // during the press: ignored

    // A stage button chooses its patient only after the squash; a head chooses at once, as the
    // next test shows.
    game.step(kPressSeconds);
    EXPECT_EQ(TRTeethData::getInstance()->getRoleResPath(), "Vampire");
    // The index counts from 0, so stage 3 is 2.
    EXPECT_EQ(TRTeethData::getInstance()->getRoleResIndex(), 2);
    EXPECT_EQ(frameOf("Img_Role"), "ImgRes/Photo_Vampire.png");
    EXPECT_EQ(game.host().callsTo("showInterAdView").size(), 1u);
    engine::Node* notice = game.find("Panel_Notice");
    EXPECT_EQ(notice->getOpacity(), 178);
    EXPECT_TRUE(touchable("Panel_Notice"));

    // The introduction in the bitmap font, beside the text panel.
    bool labelled = false;
    // The label is recognised by its type among the siblings of Panel_Word, not by a name.
    for (engine::Node* child : game.find("Panel_Word")->getParent()->getChildren())
        labelled = labelled || dynamic_cast<engine::LabelBMFont*>(child) != nullptr;
    EXPECT_TRUE(labelled);

    // The press is already over, so this stops 0.1 s short of the switch and the next step ends
    // 0.1 s past it.
    game.step(kIntroSeconds - 0.1);
    EXPECT_EQ(game.screen(), "UISelRole");
    game.step(0.2);
    EXPECT_EQ(game.screen(), "UITeeth");
    EXPECT_EQ(TRTeethData::getInstance()->getRoleResPath(), "Vampire");
}

TEST_F(SelRole, HeadTapChoosesAtOnceAndLaterTapsAreIgnored) {
    open(0, 3);
    ASSERT_TRUE(game.tap("Img_Head_2"));
    EXPECT_EQ(TRTeethData::getInstance()->getRoleResPath(), "Girl");
    // The introduction's panel blocks the stages; even a tap that reached one is ignored.
    screen()->onTouchEvent(game.widget("Img_Stage_1"), "Img_Stage_1", engine::TouchPhase::Ended);
    // A stage tap takes effect only after the press, so checking without this wait would pass even
    // if the tap had been accepted.
    game.step(kPressSeconds);
    EXPECT_EQ(TRTeethData::getInstance()->getRoleResPath(), "Girl");
    EXPECT_FALSE(game.tap("Img_Head_1"));
}

TEST_F(SelRole, BackKeyLeavesForTheMenuEvenDuringTheIntroduction) {
    open(0);
    ASSERT_TRUE(game.tap("Img_Head_1"));
    game.step(1);
    game.back();
    EXPECT_EQ(game.screen(), "UIHead");
    // Waits out the whole introduction, so a switch still pending would show itself by opening the
    // treatment.
    game.step(kIntroSeconds);
    EXPECT_EQ(game.screen(), "UIHead");  // the introduction's switch went with the screen
}

TEST_F(SelRole, HomeButtonLeavesForTheMenu) {
    open(0);
    ASSERT_TRUE(game.tap("Button_Home"));
    game.step(kPressSeconds);
    EXPECT_EQ(game.screen(), "UIHead");
}

TEST_F(SelRole, GoldTextFollowsTheGoldChangedBroadcast) {
    open(5);
    store().setIntegerForKey("Gold", 1234);
    // A different notification must leave the old text standing, although the store already holds
    // 1234.
    GameManager::getInstance()->sendNotify(0x10002, nullptr);
    EXPECT_EQ(goldText(), "5");
    GameManager::getInstance()->sendNotify(kNotifyGoldChanged, nullptr);
    EXPECT_EQ(goldText(), "1234");
}

TEST_F(SelRole, AWonMiniGameIsPaidWhenThePackCloses) {
    open(10);
    // The win is only noted here; the payment waits for the call with -1.
    screen()->miniGamesCallBack(1);
    game.step(0.5);
    EXPECT_EQ(gold(), 10);
    screen()->miniGamesCallBack(-1);
    // The store is paid at once, while the text follows about a second later: still 10 after 0.9
    // s, 11 after 1.1 s.
    EXPECT_EQ(gold(), 11);
    game.step(0.9);
    EXPECT_EQ(goldText(), "10");
    game.step(0.2);
    EXPECT_EQ(goldText(), "11");

    // The back press that closed the pack is swallowed; the next one leaves (once the reward
    // animation, the newest layer while it runs, is gone).
    game.step(UIReward::kSeconds);
    game.back();
    EXPECT_EQ(game.screen(), "UISelRole");
    game.back();
    EXPECT_EQ(game.screen(), "UIHead");
}

// The video button over the fake plug-in: Vungle's "reward" event is the completed video.
class VideoReward : public SelRole {
protected:
    bool buttonShown() const {
        engine::Node* button = game.find("Button_Video");
        return button && button->isVisible();
    }
};

TEST_F(VideoReward, HiddenUntilAVideoIsReady) {
    open(0);
    game.step(1.1);
    EXPECT_FALSE(buttonShown());
    video->vungleCached = true;
    game.step(1);
    EXPECT_TRUE(buttonShown());
    video->vungleCached = false;
    // Each change of readiness gets a second to reach the button, in both directions.
    game.step(1);
    EXPECT_FALSE(buttonShown());
}

TEST_F(VideoReward, CompletedVideoPaysTwoSecondsLaterEvenAfterAScreenChange) {
    open(50);
    video->vungleCached = true;
    game.step(1.1);
    ASSERT_TRUE(game.tap("Button_Video"));
    ASSERT_TRUE(video->wasCalled("playVungleAd"));
    ASSERT_NE(video->vungleListener, nullptr);
    video->vungleListener->onVungleStarted();
    video->vungleListener->onVungleReward();
    video->vungleListener->onVungleFinished();

    // Leaves the selection before the payment is due, so the payment must not depend on that
    // screen still existing.
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
    game.step(1.9);
    EXPECT_EQ(gold(), 50);
    game.step(0.2);
    // The amount may vary, so a range is checked: 2 to 4 gold on top of the 50.
    EXPECT_GE(gold(), 52);
    EXPECT_LE(gold(), 54);
}

TEST_F(VideoReward, AVideoWithoutItsRewardPaysNothing) {
    open(50);
    video->vungleCached = true;
    game.step(1.1);
    ASSERT_TRUE(game.tap("Button_Video"));
    video->vungleListener->onVungleStarted();
    video->vungleListener->onVungleFinished();
    // Well past the two seconds after which a reward would have been paid.
    game.step(5);
    EXPECT_EQ(gold(), 50);
}

}  // namespace
