/*
 * Takes a test through the mini-game pack: from the menu to the selector, into a game, past its
 * count-in and through a list of bot actions. Each helper steps a fixed stretch of game time after
 * a tap, because the next button or state is there only once the animation has run. TestMiniGame
 * is a game without a field that can be put into a table slot, so the surrounding frame can be
 * tested by itself.
 */
#include "tests/gamesupport/MiniGameSupport.h"

#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

namespace gametest {

TestMiniGame* TestMiniGame::create() {
    auto* game = new TestMiniGame();
    // The slot it is launched in names its best-score key.
    game->setGameIndex(miniGameShared::getInstance()->getCurGameIndex());
    return createWith(game);
}

TestMiniGame* TestMiniGame::running() { return dynamic_cast<TestMiniGame*>(runningMiniGame()); }

bool TestMiniGame::init() {
    if (!initGameScene())
        return false;
    // Maximum and current time are both set, so the bar starts full at 60 of 60.
    getTimerBar()->setMaxTime(kSeconds);
    getTimerBar()->setCurTime(kSeconds);
    scheduleUpdate();
    updateScoreInfo();
    showGameGuid();
    return true;
}

void TestMiniGame::update(float dt) {
    if (getGameState() != MINI_GAME_STATE_PLAYING)
        return;
    getTimerBar()->onUpdate(dt);
    // A frame can carry the clock past zero, so the test is not for equality.
    if (getTimerBar()->getCurTime() <= 0)
        showGameOver();
}

bool TestMiniGame::onTouchBegan(engine::Touch*) {
    if (getGameState() == MINI_GAME_STATE_PLAYING)
        ++touchesWhilePlaying;
    else
        ++touchesBeforePlay;
    // The touch is claimed in both states; the counters alone tell them apart.
    return true;
}

void TestMiniGame::gameStart() {
    ++starts;
    miniBaseGame::gameStart();
}

// The setter hands back the function it replaced, which the destructor puts back. Nested scopes on
// one slot therefore unwind correctly in reverse order. The cast gives the lambda the base pointer
// type that the table's function returns.
ScopedTestMiniGame::ScopedTestMiniGame(int index)
    : index_(index), previous_(setMiniGameCreateFunc(index, [] { return static_cast<miniBaseGame*>(TestMiniGame::create()); })) {}

ScopedTestMiniGame::~ScopedTestMiniGame() { setMiniGameCreateFunc(index_, previous_); }

void reachMenu(HeadlessGame& game) { game.step(5.05 + 2.2); }

bool openPackSelector(HeadlessGame& game, std::string* why) {
    if (!game.tap("Button_Mini", why))
        return false;
    game.step(kPopInSeconds);
    if (!game.dialogUp("miniGameSelector")) {
        if (why)
            *why = "the selector did not open";
        return false;
    }
    return true;
}

miniBaseGame* openMiniGameAt(HeadlessGame& game, int index, std::string* why) {
    // With the pack already open the menu button is skipped, so several games can be opened in a
    // row.
    if (!miniGameShared::getInstance()->isOpen() && !openPackSelector(game, why))
        return nullptr;
    // Button names count from 1: index 0 taps "mini_ss_btn_1".
    if (!game.tap("mini_ss_btn_" + std::to_string(index + 1), why))
        return nullptr;
    game.step(kPressSeconds);
    miniBaseGame* running = runningMiniGame();
    if (!running && why)
        *why = std::string(getMiniGameEntry(index).className) + " did not start (not built yet?)";
    return running;
}

void skipCountIn(HeadlessGame& game) { game.step(kCountInSeconds); }

miniBaseGame* runningMiniGame() { return miniGameShared::getInstance()->getRunningGame(); }

// An action that finishes uses no frame of its own, so the next is polled at once. The limit holds
// per action: three actions with 100 frames each may take 300. One that fails or times out is
// reported and the rest still run.
int playOut(HeadlessGame& game, std::vector<Autoplay::Action> actions, int maxFrames) {
    Autoplay bot({});
    for (Autoplay::Action& action : actions) {
        std::string why;
        Autoplay::Progress progress = Autoplay::Progress::Pending;
        for (int frame = 0; frame < maxFrames && progress == Autoplay::Progress::Pending; ++frame) {
            progress = action(bot, why);
            if (progress == Autoplay::Progress::Pending)
                game.frames(1);
        }
        EXPECT_EQ(progress, Autoplay::Progress::Done) << why;
    }
    miniBaseGame* played = runningMiniGame();
    return played ? played->getScore() : -1;
}

int playRound(HeadlessGame& game, int index, std::vector<Autoplay::Action> actions, int maxFrames) {
    std::string why;
    if (!openMiniGameAt(game, index, &why)) {
        ADD_FAILURE() << "game " << index << " did not open: " << why;
        return -1;
    }
    skipCountIn(game);
    return playOut(game, std::move(actions), maxFrames);
}

void takePrize(HeadlessGame& game) {
    // The half second on top of the prize time leaves a margin before OK is tapped.
    game.step(kPrizeSeconds + 0.5);
    std::string why;
    EXPECT_TRUE(game.tap("mini_btn_ok", &why)) << why;
    game.step(0.5);
}

}  // namespace gametest
