/*
 * Plays a round with the winning autoplay and then one with the losing autoplay in the same game,
 * for two seeds, and compares both scores with 3900.
 */
#include "game/minigames/jewels/miniGameJewels.h"
#include "game/play/AutoplayMiniGames.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

TEST(JewelsBot, WinsByLiningUpMostAndLosesBySwapsThatLineUpNothing) {
    for (long seed : {3L, 11L}) {
        SCOPED_TRACE(seed);
        gametest::GameOptions options;
        options.seed = seed;
        HeadlessGame game(options);
        gametest::reachMenu(game);
        EXPECT_GE(gametest::playRound(game, 0, jewelsAutoplay().win, 90 * 60), 3900);
        game.step(0.5);
        EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
        // The prize sequence has to run out before the button can be tapped, and the losing round
        // needs the result dialog closed.
        game.step(gametest::kPrizeSeconds);
        std::string why;
        ASSERT_TRUE(game.tap("mini_btn_ok", &why)) << why;
        game.step(0.5);
        EXPECT_LT(gametest::playRound(game, 0, jewelsAutoplay().loss, 90 * 60), 3900);
    }
}

}  // namespace
