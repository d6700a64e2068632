#include "game/minigames/hamster/miniGameHamster.h"
#include "game/play/AutoplayMiniGames.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

int playOut(HeadlessGame& game, std::vector<Autoplay::Action> actions) {
    Autoplay bot({});
    for (Autoplay::Action& action : actions) {
        std::string why;
        Autoplay::Progress progress = Autoplay::Progress::Pending;
        for (int frame = 0; frame < 120 * 60 && progress == Autoplay::Progress::Pending; ++frame) {
            progress = action(bot, why);
            if (progress == Autoplay::Progress::Pending)
                game.frames(1);
        }
        EXPECT_EQ(progress, Autoplay::Progress::Done) << why;
    }
    miniBaseGame* played = gametest::runningMiniGame();
    return played ? played->getScore() : -1;
}

TEST(HamsterBot, WinsByHittingHamstersAndClocksAndLosesOnBombs) {
    for (long seed : {3L, 11L}) {
        SCOPED_TRACE(seed);
        gametest::GameOptions options;
        options.seed = seed;
        HeadlessGame game(options);
        gametest::reachMenu(game);
        std::string why;
        ASSERT_NE(gametest::openMiniGameAt(game, 1, &why), nullptr) << why;
        gametest::skipCountIn(game);
        EXPECT_GE(playOut(game, hamsterAutoplay().win), 900);
        game.step(gametest::kPrizeSeconds + 0.5);
        ASSERT_TRUE(game.tap("mini_btn_ok", &why)) << why;
        game.step(0.5);
        ASSERT_NE(gametest::openMiniGameAt(game, 1, &why), nullptr) << why;
        gametest::skipCountIn(game);
        EXPECT_EQ(playOut(game, hamsterAutoplay().loss), 0);
    }
}

}  // namespace
