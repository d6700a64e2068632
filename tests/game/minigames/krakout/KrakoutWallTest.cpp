// The walls, prizes, missiles and the end of the brick breaker, played through the real game.
#include "tests/game/minigames/krakout/KrakoutFixture.h"

#include "engine/platform/Device.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"

#include <array>
#include <map>
#include <set>

namespace krakouttest {
namespace {

// One expected wall per layout. perType is indexed directly by getBrickType, hence the unused slot
// 0. Its counts add up to 92, 140, 92 and 98 bricks for layouts 0 to 3, and the prize counts
// follow from those totals.
struct WallCase {
    int layout;
    std::array<int, 8> perType;  // bricks of types 1 to 7 (index 0 unused)
    int ballPrizes;              // as many missiles
    int bombs;
};

// Counted from the four layouts' rows.
const WallCase kWalls[] = {
    {0, {0, 26, 24, 12, 6, 6, 14, 4}, 2, 1},
    {1, {0, 28, 28, 24, 24, 24, 12, 0}, 4, 2},
    {2, {0, 10, 24, 12, 6, 0, 30, 10}, 2, 1},
    {3, {0, 33, 15, 12, 6, 6, 14, 12}, 2, 1},
};

// Layouts come up at random, so wallOf rebuilds until the wanted one stands and has finished
// popping in. Each brick's cell is then worked back from its position and tallied against the
// table.
TEST_F(KrakoutGame, EachWallStandsOnItsCellsInRowOrderWithItsPrizes) {
    play();
    std::set<int> seen;
    for (const WallCase& wall : kWalls) {
        wallOf(wall.layout);
        seen.insert(krakout_->getLayoutIndex());
        std::array<int, 8> perType{};
        std::map<int, int> rewards;
        std::set<std::pair<int, int>> cells;
        int previousCell = -1;
        for (miniBrickObj* brick : krakout_->getBricks()) {
            const engine::Vec2 at = brick->getPosition();
            // Inverts the grid: columns are 50 apart from x 45, rows 25 apart downwards from y
            // 747.5. A brick at (595, 372.5) gives column 11 and row 15. Anything off the grid
            // leaves a fraction, which the two asserts catch before the casts below would cut it
            // off.
            const float column = (at.x - 45) / 50, row = (747.5f - at.y) / 25;
            ASSERT_FLOAT_EQ(column, std::round(column)) << at.x;
            ASSERT_FLOAT_EQ(row, std::round(row)) << at.y;
            // Numbers the cells along the rows, 12 to a row, so row 15, column 11 is 191. Starting
            // previousCell at -1 lets cell 0 pass, and a strictly rising number means the list
            // runs top to bottom, left to right.
            const int cell = static_cast<int>(row) * 12 + static_cast<int>(column);
            EXPECT_GT(cell, previousCell) << "row order";
            previousCell = cell;
            EXPECT_TRUE(cells.insert({static_cast<int>(row), static_cast<int>(column)}).second);
            ++perType.at(brick->getBrickType());
            ++rewards[brick->getRewardItem()];
            // The gift mark shows on exactly the bricks with a prize.
            EXPECT_EQ(brick->getChildrenCount(), brick->getRewardItem() == miniBrickObj::kRewardNone ? 0u : 1u);
            EXPECT_EQ(brick->getDelegate(), krakout_);
            EXPECT_FLOAT_EQ(brick->getScale(), 1);
        }
        EXPECT_EQ(perType, wall.perType) << "layout " << wall.layout;
        // A reward the wall never used reads as 0 here, because the map's operator[] adds a
        // missing key with a zero count.
        EXPECT_EQ(rewards[miniBrickObj::kRewardBalls], wall.ballPrizes) << "layout " << wall.layout;
        EXPECT_EQ(rewards[miniBrickObj::kRewardMissile], wall.ballPrizes) << "layout " << wall.layout;
        EXPECT_EQ(rewards[miniBrickObj::kRewardBomb], wall.bombs) << "layout " << wall.layout;
    }
    // A fatal failure inside wallOf leaves only wallOf, not this test, so a layout that never came
    // up would show here as fewer than four.
    EXPECT_EQ(seen.size(), 4u);
    // The corners of the grid.
    EXPECT_EQ(krakout_->getBricks().front()->getPosition(), engine::Vec2(45, 747.5f));
    EXPECT_EQ(miniGameKrakout::getBrickPosition(15, 11), engine::Vec2(595, 372.5f));
}

// The counts are static functions of the wall's size, so no game is opened. Even a single brick
// yields one ball prize and one bomb. Between 92 and 100 bricks both counts go up by one, and 140
// is the size of layout 1.
TEST(KrakoutRewards, SmallAndLargeWallsCountTheirPrizes) {
    const struct {
        int bricks, balls, bombs;
    } cases[] = {{20, 1, 1}, {1, 1, 1}, {92, 2, 1}, {100, 3, 2}, {140, 4, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(miniGameKrakout::getBallRewardCount(c.bricks), c.balls) << c.bricks;
        EXPECT_EQ(miniGameKrakout::getBombRewardCount(c.bricks), c.bombs) << c.bricks;
    }
}

// Follows the opening in order: the field during the count-in, the wall once it is over, then the
// launch by the first touch. The count-in tap has to come before play(), since the same tap
// afterwards would launch the ball.
TEST_F(KrakoutGame, SetsUpTheFieldAndWaitsForTheFirstTouch) {
    EXPECT_EQ(krakout_->getGameIndex(), 6);
    EXPECT_EQ(krakout_->getTargetScore(), 900);
    EXPECT_TRUE(krakout_->getBricks().empty()) << "no wall during the count-in";
    EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
    EXPECT_EQ(krakout_->getPaddle()->getPosition(), engine::Vec2(320, 150));
    ASSERT_EQ(krakout_->getBalls().size(), 1u);
    EXPECT_EQ(ball()->getPosition(), engine::Vec2(320, 170));
    const engine::Vec2 centre = krakout_->getBox()->getPosition();
    EXPECT_EQ(centre, engine::Vec2(320, 960 / 2 - 80));
    // Touches during the count-in do nothing.
    game_.tapAt(world({100, 600}));
    play();
    EXPECT_FALSE(krakout_->isBallLaunched());
    EXPECT_FALSE(krakout_->getBricks().empty());
    // This sound goes with a wall being built: once here, and a second time when a cleared wall is
    // replaced.
    EXPECT_EQ(timesPlayed("mini_se_move"), 1);
    // Resting: neither ball nor paddle moves.
    game_.step(1);
    EXPECT_EQ(ball()->getPosition(), engine::Vec2(320, 170));
    // The first touch aims the ball, clamped to 45 to 135 degrees; later touches only steer.
    game_.tapAt(world({600, 180}));
    EXPECT_TRUE(krakout_->isBallLaunched());
    // From the ball at (320, 170) the tap lies 280 to the right and only 10 up, about 2 degrees,
    // so the lower limit of 45 applies.
    EXPECT_FLOAT_EQ(ball()->getHeading(), 45);
    EXPECT_FLOAT_EQ(ball()->getSpeed(), 350);
    EXPECT_EQ(timesPlayed("mini_se_hitted"), 1);
    game_.tapAt(world({100, 700}));
    // Seen from the resting place, this second tap lies at about 113 degrees, well inside the
    // limits, so a ball aimed again would no longer head 45.
    EXPECT_FLOAT_EQ(ball()->getHeading(), 45);
}

// The ball moves straight up and down between the brick and the resting paddle, which reflects it
// without spin. The same brick is therefore hit twice, with no steering in between.
TEST_F(KrakoutGame, AnIronBrickTakesAHitThenBreaksForTen) {
    play();
    wallOf(2);  // row 10 is iron from column 3 to 8
    // The tap is at the paddle's own x, so it launches the ball without drawing the paddle away
    // from 320. The paddle then covers x 260 to 380, which includes the ball's column at 295.
    game_.tapAt(world({320, 600}));
    aim(ball(), {295, 400}, 90, 350);  // straight up column 5, over the resting paddle
    miniBrickObj* iron = brickAt(miniGameKrakout::getBrickPosition(10, 5));
    ASSERT_NE(iron, nullptr);
    ASSERT_EQ(iron->getBrickType(), 7);
    for (int frame = 0; frame < 120 && iron->getBrickType() == 7; ++frame)
        game_.frames(1);
    // The first hit only turns type 7 into type 6: the brick stands, takes the picture of its new
    // type and scores nothing. The points come with the second hit.
    EXPECT_EQ(iron->getBrickType(), 6);
    EXPECT_EQ(iron->getState(), miniBrickObj::kStateStanding);
    EXPECT_EQ(krakout_->getScore(), 0);
    EXPECT_EQ(timesPlayed("mini_se_iron"), 1);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().findSpriteFrame("mini_kk_brick06_0.png"), iron->getSpriteFrame());
    for (int frame = 0; frame < 240 && iron->getState() == miniBrickObj::kStateStanding; ++frame)
        game_.frames(1);
    EXPECT_EQ(iron->getState(), miniBrickObj::kStateBreaking);
    EXPECT_EQ(krakout_->getScore(), 10);
    EXPECT_EQ(timesPlayed("mini_se_brick"), 1);
}

// The ball is never launched here, so it can't break a brick, and the whole score must come from
// the blast.
TEST_F(KrakoutGame, AMissileRidesCountsDownRisesAndBlastsIronForThirty) {
    play();
    wallOf(2);
    // Grants the prize directly, without a gift falling to the paddle, so the countdown starts at
    // a known moment.
    krakout_->eatProp(miniBrickObj::kRewardMissile);
    ASSERT_EQ(krakout_->getMissiles().size(), 1u);
    engine::Sprite* missile = krakout_->getMissiles().front();
    EXPECT_EQ(missile->getPosition(), krakout_->getPaddle()->getPosition() + engine::Vec2(0, 10));
    EXPECT_EQ(timesPlayed("mini_se_bingo"), 1);
    auto shows = [](engine::Node* node, const char* frame) {
        return static_cast<engine::Sprite*>(node)->getSpriteFrame() ==
               engine::SpriteFrameCache::getInstance().findSpriteFrame(frame);
    };
    game_.step(0.5);
    EXPECT_TRUE(missile->getChildByTag(87)->isVisible());
    EXPECT_TRUE(shows(missile->getChildByTag(87), "mini_kk_countnum_3.png"));
    // That makes 2.5 seconds of riding: the number has gone from 3 to 1, and the missile is still
    // loaded.
    game_.step(2.0);
    EXPECT_TRUE(shows(missile->getChildByTag(87), "mini_kk_countnum_1.png"));
    EXPECT_EQ(missile->getTag(), miniGameKrakout::kMissileLoaded);
    // The paddle never moved (no kick): the missile flies up from x 320 into the iron row.
    std::map<miniBrickObj*, int> typeAtBlast;
    // A hit can change a brick's type, as iron going from 7 to 6 shows, so the types are noted
    // before the blast to work out the points afterwards.
    for (miniBrickObj* brick : krakout_->getBricks())
        typeAtBlast[brick] = brick->getBrickType();
    // Stops in the very frame the missile is gone, while the bricks it broke are still listed as
    // breaking and can be counted. The list is checked again after each frame because the
    // missile's children may only be read while it is still there.
    for (int frame = 0; frame < 180 && !krakout_->getMissiles().empty(); ++frame) {
        game_.frames(1);
        if (!krakout_->getMissiles().empty() && krakout_->getMissiles().front()->getTag() == miniGameKrakout::kMissileFlying) {
            EXPECT_FALSE(missile->getChildByTag(87)->isVisible());
            EXPECT_TRUE(missile->getChildByTag(86)->isVisible());
        }
    }
    ASSERT_TRUE(krakout_->getMissiles().empty());
    int expected = 0, iron = 0;
    for (miniBrickObj* brick : krakout_->getBricks()) {
        if (brick->getState() != miniBrickObj::kStateBreaking)
            continue;
        // Iron caught in a blast breaks at once for 30, without the first hit a ball would need.
        // Other bricks give the usual 10.
        expected += typeAtBlast[brick] == 7 ? 30 : 10;
        iron += typeAtBlast[brick] == 7;
    }
    // The iron bricks of columns 3 to 8 have their centres at x 195 to 445, at most 125 to either
    // side of the missile's path at 320.
    EXPECT_EQ(iron, 6) << "the whole iron row is within 150 of the blast";
    EXPECT_EQ(krakout_->getScore(), expected);
    EXPECT_EQ(timesPlayed("mini_se_explode"), 1);
}

// Two gifts are dropped 1.5 seconds apart, so a countdown shared by both missiles would show the
// same number on each.
TEST_F(KrakoutGame, TwoMissilesRideWithTheirOwnCountdowns) {
    launch();
    const engine::Vec2 above = krakout_->getPaddle()->getPosition() + engine::Vec2(0, 30);
    krakout_->addPropGift(miniBrickObj::kRewardMissile, above);
    game_.step(0.5);
    ASSERT_EQ(krakout_->getMissiles().size(), 1u) << "caught by the paddle";
    EXPECT_TRUE(krakout_->getPrizes().empty());
    game_.step(1.0);
    krakout_->addPropGift(miniBrickObj::kRewardMissile, krakout_->getPaddle()->getPosition() + engine::Vec2(0, 30));
    game_.step(0.5);
    ASSERT_EQ(krakout_->getMissiles().size(), 2u);
    engine::Sprite* first = krakout_->getMissiles().at(0);
    engine::Sprite* second = krakout_->getMissiles().at(1);
    const auto* cache = &engine::SpriteFrameCache::getInstance();
    // Reads the number a missile shows by comparing its picture with the three count frames. 0
    // means that no number is visible.
    auto count = [cache](engine::Sprite* missile) {
        auto* number = static_cast<engine::Sprite*>(missile->getChildByTag(87));
        for (int n = 1; n <= 3; ++n)
            if (number->isVisible() && number->getSpriteFrame() == cache->findSpriteFrame("mini_kk_countnum_" + std::to_string(n) + ".png"))
                return n;
        return 0;
    };
    EXPECT_EQ(count(first), 2);
    EXPECT_EQ(count(second), 3);
    EXPECT_EQ(first->getPosition(), second->getPosition()) << "both ride on the paddle";
    // Since its catch the first missile has now ridden at least 1.0 + 0.5 + 1.6 = 3.1 seconds,
    // past the end of its count, while the second still shows 2.
    game_.step(1.6);
    EXPECT_EQ(first->getTag(), miniGameKrakout::kMissileFlying);
    EXPECT_EQ(second->getTag(), miniGameKrakout::kMissileLoaded);
    EXPECT_EQ(count(second), 2);
}

// Neither the clock nor a lost ball may be the cause of this end, so both are checked to have
// something left.
TEST_F(KrakoutGame, ABombEndsTheGameWithTimeAndBallsLeftAndStillExplodes) {
    launch();
    krakout_->addPropGift(miniBrickObj::kRewardBomb, krakout_->getPaddle()->getPosition() + engine::Vec2(0, 30));
    for (int frame = 0; frame < 60 && krakout_->getGameState() == MINI_GAME_STATE_PLAYING; ++frame)
        game_.frames(1);
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_OVER);
    EXPECT_GT(krakout_->getTimerBar()->getCurTime(), 50);
    EXPECT_FALSE(krakout_->getBalls().empty());
    EXPECT_EQ(timesPlayed("mini_se_explode"), 1);
    // Unlike a caught missile, a bomb doesn't play the prize sound.
    EXPECT_EQ(timesPlayed("mini_se_bingo"), 0);
    game_.step(0.1);
    EXPECT_TRUE(game_.dialogUp("miniGameOverScene"));
    const engine::Vec2 ballAt = ball()->getPosition();
    game_.step(0.5);
    EXPECT_EQ(krakout_->getPaddle()->getOpacity(), 0);
    EXPECT_EQ(ball()->getPosition(), ballAt) << "nothing moves after the end";
}

// The prize adds two balls to the one in play. No frame runs between the prize and the checks, so
// the new balls must still be exactly where the first one is.
TEST_F(KrakoutGame, ExtraBallsStartAtTheFirstBallGoingUp) {
    launch();
    krakout_->eatProp(miniBrickObj::kRewardBalls);
    ASSERT_EQ(krakout_->getBalls().size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(ball(i)->getPosition(), ball()->getPosition());
        EXPECT_GE(ball(i)->getHeading(), 30);
        EXPECT_LE(ball(i)->getHeading(), 150);
        EXPECT_FLOAT_EQ(ball(i)->getSpeed(), 350);
    }
}

TEST_F(KrakoutGame, AClearedWallIsRebuiltAtOnceWithNewPrizes) {
    launch();
    const std::size_t standing = krakout_->getBricks().size();
    ASSERT_GT(standing, 0u);
    // A copy, so that the loop doesn't walk the game's own list while the bricks in it are
    // breaking.
    std::vector<miniBrickObj*> old(krakout_->getBricks().begin(), krakout_->getBricks().end());
    for (miniBrickObj* brick : old)
        brick->brickBreak();
    EXPECT_EQ(krakout_->getScore() % 10, 0);
    for (int frame = 0; frame < 30 && krakout_->getBricks().size() == standing; ++frame)
        game_.frames(1);
    // The last brick left and a new wall stood in the same frame.
    ASSERT_FALSE(krakout_->getBricks().empty());
    for (miniBrickObj* brick : krakout_->getBricks())
        EXPECT_EQ(brick->getState(), miniBrickObj::kStateStanding);
    EXPECT_LT(krakout_->getBricks().front()->getScale(), 1) << "popping in";
    EXPECT_EQ(timesPlayed("mini_se_move"), 2);
    int prizes = 0;
    for (miniBrickObj* brick : krakout_->getBricks())
        prizes += brick->getRewardItem() != miniBrickObj::kRewardNone;
    const int count = static_cast<int>(krakout_->getBricks().size());
    // There are as many missiles as ball prizes, hence the factor 2: a wall of 92 has 2 * 2 + 1 =
    // 5 prizes, one of 140 has 2 * 4 + 2 = 10.
    EXPECT_EQ(prizes, 2 * miniGameKrakout::getBallRewardCount(count) + miniGameKrakout::getBombRewardCount(count));
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_PLAYING);
}

// A lost ball stays in the list while it shrinks, and the game ends when the list becomes empty,
// not when the last ball touches the floor.
TEST_F(KrakoutGame, OnlyTheLastLostBallEndsTheGame) {
    launch();
    krakout_->eatProp(miniBrickObj::kRewardBalls);
    ASSERT_EQ(krakout_->getBalls().size(), 3u);
    // At speed 400 a frame moves the ball 6.67, so from y 35 it drops to about 28 and meets the
    // floor in the next frame.
    aim(ball(1), {100, 35}, 270, 400);
    aim(ball(2), {540, 35}, 260, 400);
    // From this height the first ball can't reach the floor in the 0.4 seconds the other two need
    // to vanish.
    aim(ball(0), {320, 500}, 90, 350);
    game_.frames(1);
    EXPECT_EQ(ball(1)->getState(), miniKrakoutBallObj::kStateLost);
    EXPECT_EQ(ball(2)->getState(), miniKrakoutBallObj::kStateLost);
    game_.step(0.4);
    EXPECT_EQ(krakout_->getBalls().size(), 1u);
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_PLAYING);
    aim(ball(0), {100, 35}, 270, 400);
    game_.frames(1);
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_PLAYING) << "until its shrink ends";
    game_.step(0.4);
    EXPECT_TRUE(krakout_->getBalls().empty());
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_OVER);
    game_.step(0.1);
    EXPECT_TRUE(game_.dialogUp("miniGameOverScene"));
}

// The pictures are removed after the launch, so it is the balls, missile and wall made from here
// on that have to do without them.
TEST_F(KrakoutGame, AMissingPictureCostsThePictureAndALogLineButNotThePlay) {
    launch();
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const char* frame : {"mini_kk_ball_0.png", "mini_kk_brick03_0.png", "mini_kk_rocket_0.png"})
        frames.removeSpriteFrameByName(frame);
    krakout_->eatProp(miniBrickObj::kRewardBalls);
    krakout_->eatProp(miniBrickObj::kRewardMissile);
    wallOf(1);  // rows 4 and 5 are type 3
    EXPECT_TRUE(game_.log().contains("mini_kk_ball_0.png"));
    EXPECT_TRUE(game_.log().contains("mini_kk_brick03_0.png"));
    EXPECT_TRUE(game_.log().contains("mini_kk_rocket_0.png"));
    ASSERT_EQ(krakout_->getBalls().size(), 3u);
    // Without its picture a ball still measures 20 by 20, and a brick below still fills its 50 by
    // 25 cell.
    EXPECT_EQ(ball(2)->getContentSize(), engine::Size(20, 20));
    miniBrickObj* green = brickAt(miniGameKrakout::getBrickPosition(4, 0));
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->getContentSize(), engine::Size(50, 25));
    EXPECT_EQ(krakout_->getBricks().size(), 140u);
    game_.step(1);
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_PLAYING);
}

// The ball is left resting on the paddle, so it can't be lost, and the clock runs all the same.
TEST_F(KrakoutGame, TheClockEndsTheGameAfterAMinute) {
    play();
    game_.step(59.8);
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_PLAYING);
    game_.step(0.3);
    EXPECT_EQ(krakout_->getGameState(), MINI_GAME_STATE_OVER);
    game_.step(0.1);
    EXPECT_TRUE(game_.dialogUp("miniGameOverScene"));
    game_.tap("mini_btn_ok");
    game_.step(0.5);
    EXPECT_FALSE(miniGameShared::getInstance()->isOpen());
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled()) << "off again once the game is gone";
}

}  // namespace
}  // namespace krakouttest
