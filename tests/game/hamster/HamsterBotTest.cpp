/*
 * Lets the autoplay strategies play whole rounds of the hamster mini-game, expecting at least 900
 * points from the winning one and 0 from the losing one, under two seeds.
 */
#include "game/minigames/hamster/miniGameHamster.h"
#include "game/play/AutoplayMiniGames.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

TEST(HamsterBot, WinsByHittingHamstersAndClocksAndLosesOnBombs) {
    for (long seed : {3L, 11L}) {
        SCOPED_TRACE(seed);
        gametest::GameOptions options;
        options.seed = seed;
        HeadlessGame game(options);
        gametest::reachMenu(game);
        EXPECT_GE(gametest::playRound(game, 1, hamsterAutoplay().win, 120 * 60), 900);
        // The prize of the won round is taken before the next round is started.
        gametest::takePrize(game);
        EXPECT_EQ(gametest::playRound(game, 1, hamsterAutoplay().loss, 120 * 60), 0);
    }
}

}  // namespace
