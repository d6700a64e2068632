#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "game/minigames/miniGameOverScene.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace gametest;

constexpr int kTestIndex = 1;  // the hamster's slot, target 900

class PackFromMenu : public testing::Test {
protected:
    PackFromMenu() : slot_(kTestIndex) { reachMenu(game_); }

    HeadlessGame game_;
    ScopedTestMiniGame slot_;
};

TEST_F(PackFromMenu, OpensTheSelectorLaunchesTheGameAndClosesBackToTheMenu) {
    std::string why;
    miniBaseGame* game = openMiniGameAt(game_, kTestIndex, &why);
    ASSERT_NE(game, nullptr) << why;
    EXPECT_TRUE(game_.dialogUp("miniGameHamster"));
    EXPECT_EQ(game->getTargetScore(), 900);
    skipCountIn(game_);
    EXPECT_EQ(game->getGameState(), MINI_GAME_STATE_PLAYING);
    game->setScore(900);
    game->showGameOver();
    game_.step(0.1);
    EXPECT_TRUE(game_.dialogUp("miniGameOverScene"));
    game_.step(kPrizeSeconds);
    ASSERT_TRUE(game_.tap("mini_btn_ok", &why)) << why;
    game_.step(0.1);
    EXPECT_FALSE(miniGameShared::getInstance()->isOpen());
    EXPECT_EQ(game_.screen(), "UIHead");
    EXPECT_EQ(game_.key("mgame_high_score_1"), "900");
}

}  // namespace
