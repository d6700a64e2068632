#include "game/minigames/jewels/miniGameJewels.h"
#include "game/play/AutoplayMiniGames.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

// Polls a play's actions once a frame, as the bot does, until they are done (or 90 s).
int playOut(HeadlessGame& game, std::vector<Autoplay::Action> actions, std::string& said) {
    Autoplay bot({});
    for (Autoplay::Action& action : actions) {
        std::string why;
        Autoplay::Progress progress = Autoplay::Progress::Pending;
        for (int frame = 0; frame < 90 * 60 && progress == Autoplay::Progress::Pending; ++frame) {
            progress = action(bot, why);
            if (progress == Autoplay::Progress::Pending)
                game.frames(1);
        }
        EXPECT_EQ(progress, Autoplay::Progress::Done) << why;
    }
    miniBaseGame* played = gametest::runningMiniGame();
    said = played ? std::to_string(played->getScore()) : "no game";
    return played ? played->getScore() : -1;
}

TEST(JewelsBot, WinsByLiningUpMostAndLosesBySwapsThatLineUpNothing) {
    for (long seed : {3L, 11L}) {
        SCOPED_TRACE(seed);
        gametest::GameOptions options;
        options.seed = seed;
        HeadlessGame game(options);
        gametest::reachMenu(game);
        std::string why, said;
        ASSERT_NE(gametest::openMiniGameAt(game, 0, &why), nullptr) << why;
        gametest::skipCountIn(game);
        EXPECT_GE(playOut(game, jewelsAutoplay().win, said), 3900) << said;
        game.step(0.5);
        EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
        game.step(gametest::kPrizeSeconds);
        ASSERT_TRUE(game.tap("mini_btn_ok", &why)) << why;
        game.step(0.5);
        ASSERT_NE(gametest::openMiniGameAt(game, 0, &why), nullptr) << why;
        gametest::skipCountIn(game);
        EXPECT_LT(playOut(game, jewelsAutoplay().loss, said), 3900) << said;
    }
}

}  // namespace
