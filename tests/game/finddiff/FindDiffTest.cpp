/*
 * Plays the game of finding the odd picture on a small level file and checks how grids are built,
 * how taps are judged and which grid follows. The fixture places that file ahead of the shipped
 * one before it opens the game, then waits for the first grid to grow in. The helpers find icons
 * by their tag and turn them into screen points, so a test can tap the right or a wrong picture
 * without knowing the layout. Icons belong to one grid, so they are looked up again after each
 * change. The bot test plays the shipped puzzles instead.
 */
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/finddiff/miniGameFindDiff.h"
#include "game/play/AutoplayMiniGames.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using enginetest::TempDir;
using gametest::HeadlessGame;

constexpr int kIndex = 4;

// Level 1: a wide 7 x 2 grid and a group naming a picture the sheet lacks; level 2: 2 x 2;
// no level 3, so the fifth grid finds nothing.
constexpr const char* kLevels = R"(<mgDatas><find_diff>
<diff_group><level>1</level><cols>7</cols><rows>2</rows><img_a>mini_fd_pic01_a.png</img_a><img_b>mini_fd_pic01_b.png</img_b></diff_group>
<diff_group><level>1</level><cols>3</cols><rows>3</rows><img_a>mini_fd_nothing.png</img_a><img_b>mini_fd_pic02_b.png</img_b></diff_group>
<diff_group><level>2</level><cols>2</cols><rows>2</rows><img_a>mini_fd_pic07_a.png</img_a><img_b>mini_fd_pic07_b.png</img_b></diff_group>
</find_diff></mgDatas>)";

int countTagged(const miniGameFindDiff* game, int tag) {
    int n = 0;
    for (const engine::Sprite* icon : game->getIcons())
        n += icon->getTag() == tag;
    return n;
}

// Marks on the grid's icons: ticks are on the odd one, crosses on the others.
int marksOn(const miniGameFindDiff* game, int tag) {
    // Counts the children of the icons, so it relies on an icon having no children besides its
    // marks.
    int n = 0;
    for (const engine::Sprite* icon : game->getIcons())
        if (icon->getTag() == tag)
            n += static_cast<int>(icon->getChildren().size());
    return n;
}

// Icon positions are relative to the board, so the board does the conversion, not the icon.
engine::Vec2 worldOf(const miniGameFindDiff* game, const engine::Sprite* icon) {
    return game->getBoard()->convertToWorldSpace(icon->getPosition());
}

// The skip count goes down only on icons with the right tag, because && stops before it on the
// others: 0 gives the first match and 1 the second. Returns null when there are too few matches.
const engine::Sprite* firstTagged(const miniGameFindDiff* game, int tag, int skip = 0) {
    for (const engine::Sprite* icon : game->getIcons())
        if (icon->getTag() == tag && skip-- == 0)
            return icon;
    return nullptr;
}

class FindDiff : public testing::Test {
protected:
    void SetUp() override {
        gametest::reachMenu(game);
        levels.write("MiniGames/mgDatas.dat", kLevels);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        // Both calls must come before the game is opened: the folder has to be searched ahead of
        // the content, and a remembered location of the shipped level file has to be dropped, or
        // the game would load that one.
        files.addSearchPath(levels.path(), true);
        files.purgeCachedEntries();
        std::string why;
        findDiff = dynamic_cast<miniGameFindDiff*>(gametest::openMiniGameAt(game, kIndex, &why));
        ASSERT_NE(findDiff, nullptr) << why;
        gametest::skipCountIn(game);
        ASSERT_EQ(findDiff->getGameState(), MINI_GAME_STATE_PLAYING);
        game.step(0.3);  // the grid grows in
    }

    HeadlessGame game;
    TempDir levels;
    miniGameFindDiff* findDiff = nullptr;
};

// The cell is the width divided by the columns, cut to 100. Seven columns give 640 / 7 = 91.43,
// while six would give 106.67 and so get 100.
TEST(FindDiffCells, CellFitsTheWidthUpToAHundred) {
    EXPECT_NEAR(miniGameFindDiff::cellSize(640, 7), 91.43f, 0.01f);
    for (int cols : {2, 5, 6})
        EXPECT_FLOAT_EQ(miniGameFindDiff::cellSize(640, cols), 100) << cols;
}

// The log counts groups from 1 in file order, so the group with the missing picture is number 2.
// Of the three groups two stay, and the 7 x 2 grid of the remaining level 1 group makes 14 icons
// with a single odd one.
TEST_F(FindDiff, SkipsAGroupWithAMissingPictureAndPlaysTheRest) {
    EXPECT_TRUE(game.log().contains("find_diff group 2 (level 1)")) << "the group is named";
    EXPECT_TRUE(game.log().contains("mini_fd_nothing.png"));
    ASSERT_EQ(findDiff->getPuzzles().size(), 2u);
    EXPECT_EQ(findDiff->getIcons().size(), 14u);
    EXPECT_EQ(countTagged(findDiff, miniGameFindDiff::kTagOdd), 1);
}

TEST_F(FindDiff, WidePicturesShrinkToTheCellAndTheGridIsCentred) {
    const float cell = miniGameFindDiff::cellSize(640, 7);
    float minX = 1e9f, maxX = -1e9f;
    for (const engine::Sprite* icon : findDiff->getIcons()) {
        // The picture is wider than its cell, so the scale is the cell width divided by the
        // picture's own width.
        EXPECT_NEAR(icon->getScale(), cell / icon->getContentSize().width, 1e-4f);
        minX = std::min(minX, icon->getPosition().x);
        maxX = std::max(maxX, icon->getPosition().x);
    }
    // The outermost centres add up to 640 when the grid's middle is at 320, half the width.
    EXPECT_NEAR(minX + maxX, 640, 0.01f);
    // Seven centres are six cells apart from first to last: 6 * 91.43 is about 548.6.
    EXPECT_NEAR(maxX - minX, 6 * cell, 0.01f);
}

TEST_F(FindDiff, WrongTapScoresNothingButCountsAndTheLevelsFollowTwoGridsEach) {
    // A wrong tap: a cross there, the answer's tick, no score; a tap in the pause is ignored.
    const engine::Sprite* common = firstTagged(findDiff, miniGameFindDiff::kTagCommon);
    game.tapAt(worldOf(findDiff, common));
    EXPECT_TRUE(findDiff->isBusy());
    // This is the right answer, but it comes while the game is busy with the wrong tap, so it must
    // bring no points.
    game.tapAt(worldOf(findDiff, firstTagged(findDiff, miniGameFindDiff::kTagOdd)));
    game.step(0.4);
    EXPECT_EQ(findDiff->getScore(), 0);
    EXPECT_EQ(marksOn(findDiff, miniGameFindDiff::kTagCommon), 1);
    EXPECT_EQ(marksOn(findDiff, miniGameFindDiff::kTagOdd), 1);
    // Together with the 0.4 above this makes 1.2 seconds, the same wait the later grids get before
    // the next one is up.
    game.step(0.8);
    // The counter reads 1 while the second grid is up, and the level is still 1; the next grid
    // moves on to level 2.
    EXPECT_EQ(findDiff->getGridsShown(), 1);
    EXPECT_EQ(findDiff->getLevel(), 1);
    EXPECT_FALSE(findDiff->isBusy());

    // The right one scores 10; the next grid comes from level 2, its narrow pictures unscaled.
    game.step(0.3);
    // Looked up anew, since the icons of the first grid have been replaced.
    game.tapAt(worldOf(findDiff, firstTagged(findDiff, miniGameFindDiff::kTagOdd)));
    EXPECT_EQ(findDiff->getScore(), 10);
    game.step(1.2);
    EXPECT_EQ(findDiff->getLevel(), 2);
    ASSERT_EQ(findDiff->getIcons().size(), 4u);
    for (const engine::Sprite* icon : findDiff->getIcons())
        EXPECT_FLOAT_EQ(icon->getScale(), 1);

    // Two more grids, then level 3 has no puzzles: the board stays empty and taps do nothing.
    for (int grid = 0; grid < 2; ++grid) {
        // Lets the new grid grow in before it is tapped.
        game.step(0.3);
        game.tapAt(worldOf(findDiff, firstTagged(findDiff, miniGameFindDiff::kTagOdd)));
        game.step(1.2);
    }
    EXPECT_EQ(findDiff->getLevel(), 3);
    EXPECT_TRUE(findDiff->getIcons().empty());
    game.tapAt({320, 500});
    game.step(0.5);
    // Four grids were answered, one wrongly and three rightly, which gives 3 * 10; the tap on the
    // empty board adds nothing.
    EXPECT_EQ(findDiff->getScore(), 30);
    // A level without puzzles leaves the round running instead of ending it.
    EXPECT_EQ(findDiff->getGameState(), MINI_GAME_STATE_PLAYING);
}

TEST_F(FindDiff, OneTapOnTwoIconsCountsOnce) {
    // The game hands out its icons as const, but the test has to move one on top of the other, so
    // that a single tap falls on both.
    auto* under = const_cast<engine::Sprite*>(firstTagged(findDiff, miniGameFindDiff::kTagCommon, 0));
    auto* over = const_cast<engine::Sprite*>(firstTagged(findDiff, miniGameFindDiff::kTagCommon, 1));
    over->setPosition(under->getPosition());
    game.tapAt(worldOf(findDiff, under));
    game.step(0.4);
    EXPECT_EQ(marksOn(findDiff, miniGameFindDiff::kTagCommon), 1);
    EXPECT_EQ(marksOn(findDiff, miniGameFindDiff::kTagOdd), 1);
    game.step(0.8);
    // If both icons had been judged, two grids would have been counted.
    EXPECT_EQ(findDiff->getGridsShown(), 1);
}

// The bot through the real pack with the shipped puzzles: to the target and to nothing.
TEST(FindDiffBot, WinsOnTheOddPicturesAndLosesOnTheOthers) {
    gametest::GameOptions options;
    // A fixed seed makes the random choices repeat, so the bots meet the same round on each run.
    options.seed = 5;
    HeadlessGame game(options);
    gametest::reachMenu(game);
    EXPECT_GE(gametest::playRound(game, kIndex, findDiffAutoplay().win, 70 * 60), 300);
    EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
    gametest::takePrize(game);
    // Exactly 0 can be asked for, because a wrong tap neither adds nor takes points.
    EXPECT_EQ(gametest::playRound(game, kIndex, findDiffAutoplay().loss, 70 * 60), 0);
}

}  // namespace
