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
        std::string why;
        ASSERT_NE(gametest::openMiniGameAt(game, 1, &why), nullptr) << why;
        gametest::skipCountIn(game);
        EXPECT_GE(gametest::playOut(game, hamsterAutoplay().win, 120 * 60), 900);
        game.step(gametest::kPrizeSeconds + 0.5);
        ASSERT_TRUE(game.tap("mini_btn_ok", &why)) << why;
        game.step(0.5);
        ASSERT_NE(gametest::openMiniGameAt(game, 1, &why), nullptr) << why;
        gametest::skipCountIn(game);
        EXPECT_EQ(gametest::playOut(game, hamsterAutoplay().loss, 120 * 60), 0);
    }
}

}  // namespace
