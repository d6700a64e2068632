// The pack played through the real menus with the test game in the hamster's slot (target 900).
#include "engine/actions/ActionManager.h"
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/ProgressTimer.h"
#include "game/app/GameManager.h"
#include "game/minigames/miniGameHost.h"
#include "game/minigames/miniGameOverScene.h"
#include "game/minigames/miniGameSelSlot.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace gametest;

// Zero-based, like the number in the stored key mgame_high_score_1. The selector's buttons count
// from one, so this game is behind mini_ss_btn_2.
constexpr int kTestIndex = 1;  // the hamster's slot
// The lowest winning score: 899 loses and 900 wins.
constexpr int kTarget = 900;
// The content scale expected back once the pack has closed. While the pack is open the scale is 1.
constexpr float kHostScale = 0.83333f;

miniGameShared* pack() { return miniGameShared::getInstance(); }
engine::Director* director() { return engine::Director::getInstance(); }

// Brings the game to the menu with the test game in its slot. Members are built in declaration
// order, so the game exists before the slot is replaced, and they are destroyed in reverse, so the
// slot goes first.
class Pack : public testing::Test {
protected:
    explicit Pack(GameOptions options = {}) : game_(std::move(options)), slot_(kTestIndex) { reachMenu(game_); }

    // Returns null if the launch fails or if the slot made some other type of game, so callers
    // check the pointer before using it. The reason for a failed launch is added to the test
    // output.
    TestMiniGame* launch() {
        std::string why;
        miniBaseGame* launched = openMiniGameAt(game_, kTestIndex, &why);
        EXPECT_NE(launched, nullptr) << why;
        return dynamic_cast<TestMiniGame*>(launched);
    }
    TestMiniGame* launchAndPlay() {
        TestMiniGame* game = launch();
        skipCountIn(game_);
        return game;
    }
    // A failed ASSERT leaves this helper but not the test that called it.
    void toSelection() {
        ASSERT_TRUE(game_.tap("Button_Start"));
        game_.step(2.0);
        ASSERT_EQ(game_.screen(), "UISelRole");
    }
    int gold() const { return engine::KeyValueStore::getInstance().getIntegerForKey("Gold", 0); }
    // Opens the pack as a host would, with a callback that records what the host hears.
    void openRecording(miniGameHost::Opening opening) {
        // The callback holds its own share of the list. It can therefore still be called after the
        // fixture's pointer is gone, which is released before the game is.
        miniGameHost::open(opening, false, "hl_zs.png", [heard = heard_](int result) { heard->push_back(result); });
        game_.step(kPopInSeconds);
    }
    // Null whenever the front part is something else, so a non-null result also proves that the
    // game over screen is in front.
    miniGameOverScene* gameOver() const { return dynamic_cast<miniGameOverScene*>(pack()->getFrontPart()); }
    // The host's running actions (the menu's toothbrush brushes forever) and its back key.
    bool hostActionsPaused() const {
        // Gives false when the sprite is not found as well as when its actions are running.
        engine::Node* brush = game_.find("Sprite_YaShua");
        return brush && director()->getActionManager()->isTargetPaused(brush);
    }
    bool hostKeyboardOn() const { return GameManager::getInstance()->getKeyboard()->isEnabled(); }

    HeadlessGame game_;
    ScopedTestMiniGame slot_;
    std::shared_ptr<std::vector<int>> heard_ = std::make_shared<std::vector<int>>();
};

// ---- results: what each host hears and pays, and the best score kept

struct ResultCase {
    const char* name;
    int score;  // -1: the player quits with the close button
    bool won;
};

// The rows sit on both sides of the target, since reaching it exactly is a win. A quit and a low
// score both lose, but they differ in whether a best score is stored.
const ResultCase kResults[] = {
    {"Quit", -1, false},
    {"OneShort", kTarget - 1, false},
    {"OnTarget", kTarget, true},
    {"OneOver", kTarget + 1, true},
};

class PackResult : public Pack, public testing::WithParamInterface<ResultCase> {
protected:
    // Ends the running game the way the row asks, by the close button or by setting a score and
    // ending directly. The short step lets the game over screen come to the front before it is
    // checked.
    void endGame(TestMiniGame* game) {
        if (GetParam().score < 0) {
            ASSERT_TRUE(game_.tap("mini_btn_close"));
        } else {
            game->setScore(GetParam().score);
            game->showGameOver();
        }
        game_.step(0.1);
        ASSERT_NE(gameOver(), nullptr);
    }
    // A quit leaves no best score behind, whereas a losing 899 is stored like any other score.
    std::string expectedBest() const { return GetParam().score < 0 ? "absent" : std::to_string(GetParam().score); }
};

TEST_P(PackResult, TheMenuPaysAWinAtTheEndOfThePrize) {
    const int before = gold();
    TestMiniGame* game = launchAndPlay();
    ASSERT_NE(game, nullptr);
    endGame(game);
    EXPECT_EQ(gameOver()->getResult(), GetParam().won ? 1 : -1);
    // After a quit the score label holds this single character instead of a number.
    if (GetParam().score < 0) {
        EXPECT_EQ(gameOver()->getScoreLabel()->getString(), ";");
    }
    game_.step(kPrizeSeconds);
    EXPECT_EQ(gold(), before + (GetParam().won ? 1 : 0));  // at once, through the reward
    ASSERT_TRUE(game_.tap("mini_btn_ok"));
    game_.step(0.1);
    EXPECT_FALSE(pack()->isOpen());
    // Read again after OK, so a win paid a second time on closing would show up here.
    EXPECT_EQ(gold(), before + (GetParam().won ? 1 : 0));
    EXPECT_EQ(game_.key("mgame_high_score_1"), expectedBest());
}

// Unlike the menu, this host has not paid when the prize ends. The gold changes after OK has
// closed the pack, and the player is still on the selection screen.
TEST_P(PackResult, TheSelectionPaysAWinWhenThePackCloses) {
    toSelection();
    const int before = gold();
    TestMiniGame* game = launchAndPlay();
    ASSERT_NE(game, nullptr);
    endGame(game);
    game_.step(kPrizeSeconds);
    EXPECT_EQ(gold(), before);
    ASSERT_TRUE(game_.tap("mini_btn_ok"));
    game_.step(0.1);
    EXPECT_EQ(gold(), before + (GetParam().won ? 1 : 0));
    EXPECT_EQ(game_.screen(), "UISelRole");
    EXPECT_EQ(game_.key("mgame_high_score_1"), expectedBest());
}

TEST_P(PackResult, TheHostHearsOneOnceForAWinThenMinusOne) {
    openRecording(miniGameHost::Opening::Selector);
    ASSERT_TRUE(game_.tap("mini_ss_btn_2"));
    // The press animation runs before the game is launched, and the count-in follows it. Both must
    // pass before the game can be ended by score.
    game_.step(kPressSeconds + kCountInSeconds);
    auto* game = TestMiniGame::running();
    ASSERT_NE(game, nullptr);
    endGame(game);
    game_.step(kPrizeSeconds);
    game_.back();  // the back key works as OK once OK is enabled
    game_.step(0.1);
    EXPECT_EQ(*heard_, GetParam().won ? std::vector<int>({1, -1}) : std::vector<int>({-1}));
}

INSTANTIATE_TEST_SUITE_P(Pack, PackResult, testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pack, ABestScoreIsStoredOnlyWhenBeaten) {
    // Must be stored before the first launch, because a game reads the best score while it is
    // being set up.
    engine::KeyValueStore::getInstance().setIntegerForKey("mgame_high_score_1", 500);
    // Equal, lower, then higher. All three are below the target of 900, so no prize runs and OK
    // can be tapped after a short step.
    for (int score : {500, 400, 700}) {
        TestMiniGame* game = launchAndPlay();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getHighScore(), 500);  // read at set-up: 700 comes last
        game->setScore(score);
        game->showGameOver();
        game_.step(0.1);
        ASSERT_TRUE(game_.tap("mini_btn_ok"));
        game_.step(0.2);
        EXPECT_EQ(game_.key("mgame_high_score_1"), score == 700 ? "700" : "500") << score;
    }
}

// ---- the count-in and quitting

TEST_F(Pack, TheCountInIgnoresTouchesAndTheBackKeyThenPlayStartsOnce) {
    TestMiniGame* game = launch();
    ASSERT_NE(game, nullptr);
    game_.step(0.5);
    // Raw positions are used because these touches are expected to have no effect.
    game_.tapAt({320, 480});
    game_.back();
    game_.tapAt({580, 900});  // the close button
    game_.step(1.0);
    EXPECT_EQ(game->getGameState(), MINI_GAME_STATE_READY);
    EXPECT_FALSE(pack()->isGameOverShown());
    EXPECT_EQ(game->touchesWhilePlaying, 0);
    // 1.5 seconds have already been stepped, so this completes the count-in and no more.
    game_.step(kCountInSeconds - 1.5);
    EXPECT_EQ(game->getGameState(), MINI_GAME_STATE_PLAYING);
    EXPECT_EQ(game->starts, 1);
    game_.tapAt({320, 480});
    EXPECT_EQ(game->touchesWhilePlaying, 1);
    game_.back();
    game_.step(0.1);
    EXPECT_EQ(game->getGameState(), MINI_GAME_STATE_OVER);
    EXPECT_TRUE(game_.dialogUp("miniGameOverScene"));
    // Leaving by the back key during play counts as a loss, the same result as the close button
    // gives.
    EXPECT_EQ(pack()->getLastResult(), -1);
}

TEST_F(Pack, TheClockEndsTheGameAfterSixtySecondsAndAQuitIsNotEndedAgain) {
    TestMiniGame* game = launchAndPlay();
    ASSERT_NE(game, nullptr);
    // The score is already a win, yet the game must keep running until the clock is out: reaching
    // the target does not end it.
    game->setScore(kTarget);
    game_.step(59.0);
    EXPECT_FALSE(pack()->isGameOverShown());
    // Brings the total to 60.2 seconds, leaving a little room past the limit for frame rounding.
    game_.step(1.2);
    EXPECT_TRUE(pack()->isGameOverShown());
    EXPECT_EQ(pack()->getLastResult(), 1);
    game->showGameOver();  // a second end (a bomb after the clock) changes nothing
    EXPECT_EQ(pack()->getLastResult(), 1);
}

// ---- the timer bar

struct TimerCase {
    // One row of bar settings and the display they must give. A bonus or penalty of 0 means that
    // the call is not made at all.
    const char* name;
    float max, current, bonus, penalty;
    const char* label;
    float percent;
};

// The label shows whole seconds and the bar keeps the fraction. 0.59 of 60 seconds reads "0" while
// the bar still stands at 0.98333 percent. 58 plus 5 is held at 60, and 2 minus 3 is held at 0.
const TimerCase kTimers[] = {
    {"SixTenthsShowOne", 60, 0.6f, 0, 0, "1", 1.0f},
    {"LessThanSixTenthsShowsZero", 60, 0.59f, 0, 0, "0", 0.98333f},
    {"BonusPastTheMaximumFillsTheBar", 60, 58, 5, 0, "60", 100},
    {"PenaltyStopsAtZero", 60, 2, 0, 3, "0", 0},
    {"NegativeTimeShowsZero", 60, -4, 0, 0, "0", 0},
};

class TimerBar : public Pack, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerBar, ShowsTheTimeLeft) {
    const TimerCase& c = GetParam();
    // No frame is stepped after the time is set, so the countdown cannot alter the values before
    // they are read.
    TestMiniGame* game = launch();
    ASSERT_NE(game, nullptr);
    miniTimerBar* bar = game->getTimerBar();
    bar->setMaxTime(c.max);
    bar->setCurTime(c.current);
    if (c.bonus > 0)
        bar->addTime(c.bonus);
    if (c.penalty > 0)
        bar->reduceTime(c.penalty);
    EXPECT_EQ(bar->getNumberLabel()->getString(), c.label);
    EXPECT_NEAR(bar->getBar()->getPercentage(), c.percent, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Pack, TimerBar, testing::ValuesIn(kTimers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- sound

TEST_F(Pack, WithMusicOffThePackPlaysNothing) {
    // The option is switched off before the launch, so it already applies when the game would
    // start its music.
    engine::KeyValueStore::getInstance().setIntegerForKey("MusicOption", 0);
    game_.audio().clear();
    TestMiniGame* game = launchAndPlay();
    ASSERT_NE(game, nullptr);
    // Sets off a score effect, a time bonus and a win in turn, so that several sources of sound
    // get the chance to play.
    game->playGameNumEff(game, 10, {100, 100}, 5, 0);
    game->getTimerBar()->addTime(3);
    game->setScore(kTarget);
    game->showGameOver();
    game_.step(kPrizeSeconds);
    // The host may still make its own sounds, so the check covers just the pack's folder.
    // Searching backwards from position 0 can match only at the start of the name.
    for (const auto& effect : game_.audio().effects)
        EXPECT_EQ(effect.file.rfind("MiniGames/", 0), std::string::npos) << effect.file;
    EXPECT_NE(game_.audio().music, miniSound::kMusic);
}

TEST_F(Pack, WithMusicOnTheGamePlaysThePackTrackAndItsEffects) {
    // Drops what the menu has played so far, so the effects found below come from the launch and
    // the game.
    game_.audio().clear();
    TestMiniGame* game = launchAndPlay();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game_.audio().music, miniSound::kMusic);
    EXPECT_EQ(game_.audio().musicState, engine::RecordingAudio::MusicState::Playing);
    // Looks through everything recorded since the clear, so it tells whether an effect played but
    // not when or how often.
    const auto played = [this](const std::string& key) {
        const auto& effects = game_.audio().effects;
        return std::any_of(effects.begin(), effects.end(), [&](const auto& e) { return e.file == "MiniGames/" + key + ".wav"; });
    };
    EXPECT_TRUE(played("mini_se_click"));
    EXPECT_TRUE(played("mini_se_ready"));
    EXPECT_TRUE(played("mini_se_go"));
    // No score was set, so this is a loss and brings the failure effect. No frame passes before
    // the next check: the music has to stop within the call itself.
    game->showGameOver();
    EXPECT_EQ(game_.audio().musicState, engine::RecordingAudio::MusicState::Stopped);
    EXPECT_TRUE(played("mini_se_failed"));
}

// ---- every way out hands the host back as it was

enum class WayOut { SelectorButton, SelectorBack, SlotButton, SlotBackWhileSpinning, LossOk, WinOk };

struct WayOutCase {
    const char* name;
    WayOut way;
};

// Covers the close button and the back key on both pickers, plus OK after a lost and a won game. A
// new way out needs a row here and a case in the switch of the test.
const WayOutCase kWaysOut[] = {
    {"SelectorCloseButton", WayOut::SelectorButton}, {"SelectorBackKey", WayOut::SelectorBack},
    {"SlotCloseButton", WayOut::SlotButton},         {"SlotBackKeyWhileSpinning", WayOut::SlotBackWhileSpinning},
    {"LostGameOk", WayOut::LossOk},                  {"WonGameOk", WayOut::WinOk},
};

// Whether the node and every node above it are shown.
bool isDrawn(const engine::Node* node) {
    // A node's own flag says nothing about its parents, so the loop climbs to the top and stops at
    // the first hidden one.
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

class PackWayOut : public Pack, public testing::WithParamInterface<WayOutCase> {};

TEST_P(PackWayOut, RestoresScaleActionsAndBackKey) {
    // Makes sure the menu's actions are running beforehand, otherwise finding them running at the
    // end would prove nothing.
    ASSERT_FALSE(hostActionsPaused());
    // Recorded before the pack opens. The same nodes are checked at the end, which catches one
    // that was hidden for the pack and never shown again.
    std::vector<engine::Node*> shown;  // what the scene shows before the pack
    for (engine::Node* child : director()->getRunningScene()->getChildren())
        if (child->isVisible())
            shown.push_back(child);
    engine::Node* menu = GameManager::getInstance()->getCurrentScreen();
    ASSERT_NE(menu, nullptr);
    const bool slot = GetParam().way == WayOut::SlotButton || GetParam().way == WayOut::SlotBackWhileSpinning;
    openRecording(slot ? miniGameHost::Opening::SlotPicker : miniGameHost::Opening::Selector);
    ASSERT_TRUE(pack()->isOpen());
    // The pack works at scale 1 while the host uses about 0.83, so opening has to change the scale
    // and closing has to put it back.
    EXPECT_EQ(director()->getContentScaleFactor(), 1.0f);
    EXPECT_TRUE(hostActionsPaused());
    EXPECT_FALSE(hostKeyboardOn());

    switch (GetParam().way) {
    case WayOut::SelectorButton:
    case WayOut::SlotButton:
        ASSERT_TRUE(game_.tap("mini_btn_close"));
        break;
    case WayOut::SelectorBack:
        game_.back();
        break;
    case WayOut::SlotBackWhileSpinning:
        ASSERT_TRUE(game_.tap("mini_btn_start"));
        // One second in, the reel is still turning, so this way out interrupts a spin.
        game_.step(1.0);
        game_.back();
        break;
    case WayOut::LossOk:
    case WayOut::WinOk: {
        ASSERT_TRUE(game_.tap("mini_ss_btn_2"));
        game_.step(kPressSeconds + kCountInSeconds);
        TestMiniGame* game = TestMiniGame::running();
        ASSERT_NE(game, nullptr);
        // The running game covers the menu and the selector: neither is drawn under it.
        EXPECT_FALSE(isDrawn(menu));
        // The pack's root is recognised among the scene's children by its z-order. Of the parts
        // inside it, the running game alone may be visible.
        for (engine::Node* child : director()->getRunningScene()->getChildren()) {
            if (child->getLocalZOrder() != miniGameShared::kRootZOrder)
                continue;
            for (engine::Node* part : child->getChildren())
                EXPECT_EQ(part->isVisible(), part == game) << part->getName();
        }
        // Zero stays below the target for the loss, and the target itself is enough for the win.
        game->setScore(GetParam().way == WayOut::WinOk ? kTarget : 0);
        game->showGameOver();
        game_.step(kPrizeSeconds);
        ASSERT_TRUE(game_.tap("mini_btn_ok"));
        break;
    }
    }
    // Checked before any further frame: the pack counts as closed at once, while the state of the
    // scene and the host is read after a short step.
    EXPECT_FALSE(pack()->isOpen());
    game_.step(0.1);
    for (engine::Node* child : director()->getRunningScene()->getChildren())
        EXPECT_NE(child->getLocalZOrder(), miniGameShared::kRootZOrder);  // the root layer is gone
    EXPECT_NEAR(director()->getContentScaleFactor(), kHostScale, 1e-5);
    EXPECT_FALSE(hostActionsPaused());
    EXPECT_TRUE(hostKeyboardOn());
    EXPECT_EQ(heard_->back(), -1);
    // Closing is reported exactly once, and as the last thing the host hears. After a win a 1
    // comes before it.
    EXPECT_EQ(std::count(heard_->begin(), heard_->end(), -1), 1);
    EXPECT_EQ(game_.screen(), "UIHead");
    EXPECT_FALSE(game_.dialogUp("UIExit"));  // the key that closed the pack did nothing else
    EXPECT_TRUE(isDrawn(menu));
    for (engine::Node* node : shown)
        EXPECT_TRUE(node->isVisible()) << node->getName();  // shown again as before the pack
}

INSTANTIATE_TEST_SUITE_P(Pack, PackWayOut, testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// Three presses in all: the first closes the pack, the second shows nothing yet, and the third
// brings the dialog. The press that closed the pack must not count towards the menu's two.
TEST_F(Pack, AfterTheBackKeyClosesThePackTheMenuTakesTwoMoreForItsExitDialog) {
    ASSERT_TRUE(openPackSelector(game_));
    game_.back();
    game_.step(0.1);
    EXPECT_FALSE(pack()->isOpen());
    EXPECT_FALSE(game_.dialogUp("UIExit"));
    game_.back();
    EXPECT_FALSE(game_.dialogUp("UIExit"));
    game_.back();
    EXPECT_TRUE(game_.dialogUp("UIExit"));
}

TEST_F(Pack, OpensAgainWithAFreshRootAndTheNewCallback) {
    openRecording(miniGameHost::Opening::Selector);
    engine::Node* first = pack()->getGlobalLayer();
    ASSERT_TRUE(game_.tap("mini_btn_close"));
    game_.step(0.1);
    // A separate list for the second opening shows which callback was called. Each must end with a
    // single -1, so the second close may not reach the first callback.
    auto second = std::make_shared<std::vector<int>>();
    miniGameHost::open(miniGameHost::Opening::Selector, false, "hl_zs.png", [second](int r) { second->push_back(r); });
    game_.step(kPopInSeconds);
    ASSERT_TRUE(pack()->isOpen());
    EXPECT_EQ(pack()->getGlobalLayer()->getLocalZOrder(), miniGameShared::kRootZOrder);
    EXPECT_NE(pack()->getGlobalLayer(), first);
    ASSERT_TRUE(game_.tap("mini_btn_close"));
    game_.step(0.1);
    EXPECT_EQ(*heard_, std::vector<int>({-1}));
    EXPECT_EQ(*second, std::vector<int>({-1}));
}

// With the host already at the pack's scale there is nothing to switch, and the host's actions are
// left alone. Both the director and the pack are given the scale before opening, since the pack
// keeps a value of its own.
TEST_F(Pack, AtHostScaleOneTheHostKeepsItsActionsRunning) {
    director()->setContentScaleFactor(1.0f);
    pack()->setCurGameTPScale(1.0f);
    pack()->openMiniGameSelector([](int) {}, GameManager::getInstance()->getKeyboard());
    EXPECT_FALSE(hostActionsPaused());
    pack()->closeMiniGames();
    EXPECT_EQ(director()->getContentScaleFactor(), 1.0f);
}

// ---- taps and keys at awkward moments

TEST_F(Pack, ASecondGameButtonDuringThePressLaunchesNothingMore) {
    ASSERT_TRUE(openPackSelector(game_));
    ASSERT_TRUE(game_.tap("mini_ss_btn_2"));
    // Short enough to fall within the first button's press animation, before its game has been
    // launched.
    game_.step(0.1);
    ASSERT_TRUE(game_.tap("mini_ss_btn_3"));  // the flying bird: not built
    game_.step(1.0);
    // Counts the games under the root, since a second launch would add another child there even if
    // the first one stayed in front.
    int games = 0;
    for (engine::Node* child : pack()->getGlobalLayer()->getChildren())
        games += dynamic_cast<miniBaseGame*>(child) != nullptr;
    EXPECT_EQ(games, 1);
    EXPECT_TRUE(game_.dialogUp("miniGameHamster"));
}

TEST_F(Pack, AGameNotBuiltLogsAndLeavesTheSelectorUp) {
    // A slot without its game, whichever games are built by now.
    const miniGameCreateFunc built = setMiniGameCreateFunc(2, nullptr);
    ASSERT_TRUE(openPackSelector(game_));
    ASSERT_TRUE(game_.tap("mini_ss_btn_3"));
    game_.step(kPressSeconds);
    // Put back before the checks, once the press has run its course and the empty slot has been
    // used.
    setMiniGameCreateFunc(2, built);
    EXPECT_TRUE(game_.log().contains("miniGameFlyBird (game 2) is not built yet"));
    EXPECT_TRUE(game_.dialogUp("miniGameSelector"));
}

TEST_F(Pack, OkAndBackDoNothingDuringThePrize) {
    openRecording(miniGameHost::Opening::Selector);
    ASSERT_TRUE(game_.tap("mini_ss_btn_2"));
    game_.step(kPressSeconds + kCountInSeconds);
    TestMiniGame* game = TestMiniGame::running();
    ASSERT_NE(game, nullptr);
    game->setScore(kTarget);
    game->showGameOver();
    // Lands in the middle of the prize, when the win has been reported but OK is still disabled.
    game_.step(1.0);
    game_.back();
    game_.tapAt({320, 480 - 400 + 100});  // where OK will be
    EXPECT_TRUE(pack()->isOpen());
    EXPECT_FALSE(gameOver()->isOkEnabled());
    game_.step(3.0);
    EXPECT_TRUE(gameOver()->isOkEnabled());
    // The win is heard before OK is tapped. The -1 follows when the pack closes.
    EXPECT_EQ(*heard_, std::vector<int>({1}));
    ASSERT_TRUE(game_.tap("mini_btn_ok"));
    game_.back();  // after the close: the host's, and it must not reach the pack again
    game_.step(0.1);
    EXPECT_EQ(*heard_, std::vector<int>({1, -1}));
}

}  // namespace
