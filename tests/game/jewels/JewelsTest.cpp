#include "engine/audio/recording/RecordingAudio.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/jewels/miniGameJewels.h"
#include "game/minigames/jewels/miniJewelShape.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/GameProbe.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using gametest::HeadlessGame;
using Mode = miniJewelShape::DisplayMode;

constexpr int kRows = miniGameJewels::kRows;
constexpr int kCols = miniGameJewels::kCols;

// Four kinds in a pattern with no line and no move anywhere; kinds 4 and 5 build the cases.
int plain(int row, int col) { return (row % 2) * 2 + (col % 2); }

class Jewels : public testing::Test {
protected:
    void SetUp() override {
        gametest::reachMenu(game);
        std::string why;
        jewels = dynamic_cast<miniGameJewels*>(gametest::openMiniGameAt(game, 0, &why));
        ASSERT_NE(jewels, nullptr) << why;
        gametest::skipCountIn(game);
        ASSERT_EQ(jewels->getGameState(), MINI_GAME_STATE_PLAYING);
        ASSERT_TRUE(settle());
    }

    // Frames until the board is at rest and touchable (at most `seconds`).
    bool settle(double seconds = 10) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (jewels->isTouchEnabled() && !jewels->isNeedFill() && full())
                return true;
            game.frames(1);
        }
        return false;
    }
    bool full() const {
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                if (!jewels->getJewel(row, col))
                    return false;
        return true;
    }
    // The plain board, with refills that keep to it, and the changes of a case.
    void lay(std::initializer_list<std::pair<std::pair<int, int>, int>> changes) {
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                jewels->getJewel(row, col)->setDisplayMode(Mode::DISPLAY_MODE_NORMAL);
                jewels->setJewelKind(row, col, plain(row, col));
            }
        for (const auto& [cell, kind] : changes)
            jewels->setJewelKind(cell.first, cell.second, kind);
        // Columns that lose one jewel keep the pattern, one row up.
        jewels->setNewJewelKinds([](int row, int col) { return plain(row + 1, col); });
        game.audio().clear();
    }
    engine::Vec2 world(int row, int col) const {
        return jewels->getBox()->convertToWorldSpace(jewels->positionOfItem(row, col));
    }
    void drag(int row, int col, int row2, int col2) {
        GameProbe::touchDown(world(row, col));
        GameProbe::touchMove(world(row2, col2));
        GameProbe::touchUp(world(row2, col2));
    }
    // Frames until the score changes (at most 3 s); the change.
    int nextScoreChange() {
        const int before = jewels->getScore();
        for (int frame = 0; frame < 180 && jewels->getScore() == before; ++frame)
            game.frames(1);
        return jewels->getScore() - before;
    }
    int played(const std::string& key) const {
        const std::string file = "MiniGames/" + key + ".wav";
        const auto& effects = game.audio().effects;
        return static_cast<int>(std::count_if(effects.begin(), effects.end(),
                                              [&](const auto& effect) { return effect.file == file; }));
    }
    // Every cell holds one jewel of the box whose row and column are its own.
    void expectConsistentBoard() {
        jewels->setNewJewelKinds(nullptr);  // random refills end any whole-board bursting
        ASSERT_TRUE(settle());
        int inBox = 0;
        for (engine::Node* child : jewels->getBox()->getChildren())
            inBox += dynamic_cast<miniJewelShape*>(child) ? 1 : 0;
        EXPECT_EQ(inBox, kRows * kCols);
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                const miniJewelShape* jewel = jewels->getJewel(row, col);
                ASSERT_NE(jewel, nullptr);
                EXPECT_EQ(jewel->getParent(), jewels->getBox());
                EXPECT_EQ(jewel->getRow(), row);
                EXPECT_EQ(jewel->getCol(), col);
                EXPECT_EQ(jewel->getPosition(), jewels->positionOfItem(row, col));
            }
    }

    HeadlessGame game;
    miniGameJewels* jewels = nullptr;
};

TEST_F(Jewels, TheFirstLayoutSettlesIntoAFullBoard) {
    expectConsistentBoard();
    EXPECT_EQ(jewels->getScore() % 30, 0);  // only refills score
}

TEST_F(Jewels, ASwapOfThreeScoresNinetyOnceRefilled) {
    lay({{{0, 0}, 4}, {{0, 1}, 4}, {{1, 2}, 4}});
    drag(1, 2, 0, 2);
    EXPECT_FALSE(jewels->isTouchEnabled());
    game.step(0.25);  // the swap, then the burst
    EXPECT_EQ(played("mini_se_bubble"), 3);
    EXPECT_EQ(nextScoreChange(), 90);
    expectConsistentBoard();
}

TEST_F(Jewels, ASwapThatLinesUpNothingBouncesBackForNothing) {
    lay({});
    miniJewelShape* a = jewels->getJewel(3, 3);
    miniJewelShape* b = jewels->getJewel(3, 4);
    const int score = jewels->getScore();
    drag(3, 3, 3, 4);
    game.step(0.2);
    EXPECT_LT(a->getPosition().distance(jewels->positionOfItem(3, 4)), 2);  // half-way through the bounce
    ASSERT_TRUE(settle());
    EXPECT_EQ(jewels->getJewel(3, 3), a);
    EXPECT_EQ(jewels->getJewel(3, 4), b);
    EXPECT_EQ(jewels->getScore(), score);
    expectConsistentBoard();
}

TEST_F(Jewels, FourLinedUpBySwappingMakeTheSwappedJewelAClearerAlongTheSwap) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<std::pair<int, int>, int>> kinds;
        int from[2], onto[2];
        int mode;
        const char* frame;
    };
    // A horizontal swap completing a column of four gives a row clearer; a vertical one
    // completing a row of four a column clearer.
    const Case cases[] = {
        {"horizontal", {{{0, 0}, 4}, {{1, 0}, 4}, {{3, 0}, 4}, {{2, 1}, 4}}, {2, 1}, {2, 0}, Mode::DISPLAY_MODE_HORIZONTAL,
         "mini_jw_icon_4_h.png"},
        {"vertical", {{{0, 0}, 5}, {{0, 1}, 5}, {{0, 3}, 5}, {{1, 2}, 5}}, {1, 2}, {0, 2}, Mode::DISPLAY_MODE_VERTICAL,
         "mini_jw_icon_5_v.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settle());
        lay(c.kinds);
        miniJewelShape* swapped = jewels->getJewel(c.from[0], c.from[1]);
        drag(c.from[0], c.from[1], c.onto[0], c.onto[1]);
        EXPECT_EQ(nextScoreChange(), 90);  // three burst, the fourth stays as the clearer
        EXPECT_EQ(swapped->getDisplayMode(), c.mode);
        EXPECT_EQ(swapped->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance().findSpriteFrame(c.frame));
        EXPECT_EQ(played("mini_se_bingo"), 1);
        expectConsistentBoard();
    }
}

TEST_F(Jewels, FourLinedUpByFallingMakeTheirLastJewelAClearer) {
    // Column 3's three burst; the 5 above falls into the gap of 5 5 _ 5 on the bottom row. The
    // 4s top right leave a move on the board, so it is not burst whole after the refill.
    lay({{{0, 1}, 5}, {{0, 2}, 5}, {{0, 4}, 5}, {{0, 3}, 4}, {{1, 3}, 4}, {{2, 3}, 4}, {{3, 3}, 5},
         {{6, 5}, 4}, {{6, 6}, 4}, {{5, 7}, 4}});
    EXPECT_EQ(nextScoreChange(), 90);
    miniJewelShape* last = jewels->getJewel(0, 4);
    EXPECT_EQ(nextScoreChange(), 90);
    EXPECT_EQ(last->getDisplayMode(), Mode::DISPLAY_MODE_VERTICAL);  // refills count as along a column
    expectConsistentBoard();
}

TEST_F(Jewels, AClearerBurstsItsLineSetsOffAClearerInItAndAddsThreeSecondsEach) {
    lay({{{0, 0}, 4}, {{0, 1}, 4}, {{0, 2}, 4}});
    jewels->getJewel(0, 1)->setDisplayMode(Mode::DISPLAY_MODE_HORIZONTAL);
    jewels->getJewel(0, 5)->setDisplayMode(Mode::DISPLAY_MODE_VERTICAL);
    game.audio().clear();
    jewels->getTimerBar()->setCurTime(30);
    game.frames(1);
    EXPECT_NEAR(jewels->getTimerBar()->getCurTime(), 36, 0.1);
    EXPECT_EQ(played("mini_se_cross"), 2);
    EXPECT_EQ(nextScoreChange(), 30 * (kCols + kRows - 1));  // the bottom row and column 5
    expectConsistentBoard();
}

TEST_F(Jewels, ABoardWithoutAMoveBurstsWholeAndRefills) {
    lay({{{7, 0}, 4}, {{7, 1}, 4}, {{7, 2}, 4}});
    jewels->setNewJewelKinds(plain);  // every refill gives the plain board back: no move on it
    EXPECT_FALSE(jewels->isHaveMove());
    EXPECT_EQ(nextScoreChange(), 90);
    EXPECT_EQ(nextScoreChange(), 1920);
    jewels->setNewJewelKinds(nullptr);
    expectConsistentBoard();
}

TEST_F(Jewels, TouchesAreIgnoredWhileTheBoardMoves) {
    lay({});
    drag(3, 3, 3, 4);  // a bounce: 0.4 s of moving
    game.frames(3);
    miniJewelShape* other = jewels->getJewel(5, 5);
    drag(5, 5, 6, 5);
    EXPECT_EQ(jewels->getJewel(5, 5), other);
    game.step(0.2);
    EXPECT_EQ(other->getPosition(), jewels->positionOfItem(5, 5));
    expectConsistentBoard();
}

TEST_F(Jewels, TapsAndDragsAnywhereAtAnyTimeKeepTheBoardWhole) {
    const engine::Vec2 points[] = {{5, 5}, {320, 480}, {630, 900}, {320, 20}, {100, 500}};
    for (int round = 0; round < 40; ++round) {
        const engine::Vec2& from = points[round % 5];
        const engine::Vec2& to = points[(round * 3 + 1) % 5];
        GameProbe::touchDown(from);
        GameProbe::touchMove((from + to) * 0.5f);
        GameProbe::touchMove(to);
        GameProbe::touchUp(to);
        game.frames(round % 7);
    }
    expectConsistentBoard();
}

TEST_F(Jewels, QuittingDuringACascadeLeavesNothingRunning) {
    lay({{{0, 0}, 4}, {{0, 1}, 4}, {{1, 2}, 4}});
    drag(1, 2, 0, 2);
    game.frames(14);
    game.back();  // the game is quit mid-burst
    game.step(0.5);
    ASSERT_TRUE(game.dialogUp("miniGameOverScene"));
    std::string why;
    ASSERT_TRUE(game.tap("mini_btn_ok", &why)) << why;
    game.step(0.1);
    EXPECT_FALSE(miniGameShared::getInstance()->isOpen());
    EXPECT_EQ(game.screen(), "UIHead");
    game.step(1);
}

}  // namespace
