/*
 * Drives the air jump mini game headlessly with touches, tilt and steps of game time, and checks
 * its speed, score, scrolling, spawning and crash. Each fixture test writes its own small level
 * file, opens the game and skips the count-in, so it begins in the playing state but before the
 * first jump. Objects are then added at or near the jumper, to be eaten in the next frame. The bot
 * test at the end plays whole rounds on the shipped layouts instead.
 */
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/airjump/miniAirJumpObj.h"
#include "game/minigames/airjump/miniGameAirJump.h"
#include "game/play/AutoplayMiniGames.h"
#include "game/play/GameProbe.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

using enginetest::TempDir;
using gametest::HeadlessGame;
using Obj = miniAirJumpObj;

// The place handed to openMiniGameAt and playRound; the cast in SetUp gives null if another game
// sits there.
constexpr int kIndex = 3;

// One far-right star a group on levels 1 and 2 (out of the jumper's reach up the middle), an
// empty group, and no level 3: the game repeats level 2.
constexpr const char* kLevels = R"(<mgDatas><air_jump>
<pos_group><level>1</level><length>300</length><pos_array>280,100,0</pos_array></pos_group>
<pos_group><level>1</level><length>300</length><pos_array></pos_array></pos_group>
<pos_group><level>2</level><length>300</length><pos_array>280,100,1</pos_array></pos_group>
</air_jump></mgDatas>)";

class AirJump : public testing::Test {
protected:
    void SetUp() override {
        gametest::reachMenu(game);
        // The levels must be written, and cached lookups dropped, before the mini game opens, or
        // it could read a mgDatas.dat found earlier.
        levels.write("MiniGames/mgDatas.dat", kLevels);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.addSearchPath(levels.path(), true);
        files.purgeCachedEntries();
        std::string why;
        jump = dynamic_cast<miniGameAirJump*>(gametest::openMiniGameAt(game, kIndex, &why));
        ASSERT_NE(jump, nullptr) << why;
        gametest::skipCountIn(game);
        ASSERT_EQ(jump->getGameState(), MINI_GAME_STATE_PLAYING);
    }

    // The first touch: the first jump. The finger stays down at `x`.
    void start(float x = 320) {
        GameProbe::touchDown({x, 300});
        // A failed ASSERT leaves only this helper, so the calling test still runs on.
        ASSERT_TRUE(jump->isStarted());
    }

    // The place on screen, which the scrolling holds down; getHeight() tells how far the jumper
    // has climbed.
    engine::Vec2 at() const { return jump->getCharacter()->getPosition(); }

    HeadlessGame game;
    TempDir levels;
    miniGameAirJump* jump = nullptr;
};

TEST_F(AirJump, StartsOnTheFirstTouchAndSkipsAnEmptyGroup) {
    EXPECT_TRUE(game.log().contains("air_jump group 2 (level 1)"));
    // Three groups are written; the one with an empty pos_array is dropped.
    EXPECT_EQ(jump->getGroups().size(), 2u);
    game.step(1);
    EXPECT_FALSE(jump->isStarted());
    EXPECT_NEAR(at().y, 200, 5.01f);  // bobbing
    start();
    EXPECT_FLOAT_EQ(jump->getSpeed(), miniGameAirJump::kJumpSpeed);
}

TEST_F(AirJump, AnObjectAtTheTopOfAJumpRestartsTheClimb) {
    start();
    // Ends on the first frame without upward speed, so the exact kFallStart is seen before gravity
    // adds to it.
    while (jump->getSpeed() > 0)
        game.frames(1);
    EXPECT_FLOAT_EQ(jump->getSpeed(), miniGameAirJump::kFallStart) << "the fall starts at once";
    jump->addObject(Obj::OBJ_TYPE_STAR, at() + engine::Vec2(30, -40));
    game.frames(1);
    EXPECT_FLOAT_EQ(jump->getSpeed(), miniGameAirJump::kJumpSpeed);
    EXPECT_EQ(jump->getScore(), 10);
}

TEST_F(AirJump, TwoObjectsInOneFrameBothCount) {
    start();
    game.frames(10);
    jump->addObject(Obj::OBJ_TYPE_STAR, at() + engine::Vec2(40, 0));
    jump->addObject(Obj::OBJ_TYPE_GEM, at() + engine::Vec2(-40, 20));
    game.frames(1);
    // 10 for the star and 100 for the gem.
    EXPECT_EQ(jump->getScore(), 110);
    game.step(0.5);
    EXPECT_EQ(jump->getScore(), 110) << "an eaten object counts once";
}

TEST_F(AirJump, ABoostHoldsItsSpeedForTwoSeconds) {
    start();
    game.frames(5);
    jump->addObject(Obj::OBJ_TYPE_ROCKET, at());
    game.frames(1);
    EXPECT_EQ(jump->getScore(), 50);
    game.step(1.9);
    EXPECT_FLOAT_EQ(jump->getSpeed(), miniGameAirJump::kBoostSpeed);
    // About 2.1 seconds after the rocket: the boost is over and gravity has acted for roughly a
    // tenth of a second, hence a drop above 0 but under 150.
    game.step(0.2);
    EXPECT_LT(jump->getSpeed(), miniGameAirJump::kBoostSpeed);
    EXPECT_GT(jump->getSpeed(), miniGameAirJump::kBoostSpeed - 150) << "gravity resumes from 1500";
}

TEST_F(AirJump, StaysWithinTheSidesByFingerAndTilt) {
    start(0);
    jump->addObject(Obj::OBJ_TYPE_ROCKET, at());  // boosts keep the jumper up for the test
    game.step(0.6);
    EXPECT_FLOAT_EQ(at().x, miniGameAirJump::kSideMargin);
    GameProbe::touchMove({640, 300});
    game.step(1.1);
    EXPECT_FLOAT_EQ(at().x, 640 - miniGameAirJump::kSideMargin);
    // The finger goes up so that the tilt alone steers the next stretch.
    GameProbe::touchUp({640, 300});
    // The first rocket has spent 0.6 + 1.1 of its two seconds, too little left for the 0.8 seconds
    // of tilting.
    jump->addObject(Obj::OBJ_TYPE_ROCKET, at());
    engine::Acceleration left;
    left.x = -1.5;  // far past 60 degrees
    jump->onAcceleration(left);
    EXPECT_FLOAT_EQ(jump->getTilt(), -1);
    game.step(0.8);
    EXPECT_FLOAT_EQ(at().x, miniGameAirJump::kSideMargin);
    GameProbe::touchDown({320, 300});
    jump->onAcceleration(engine::Acceleration{});
    EXPECT_FLOAT_EQ(jump->getTilt(), 0) << "a finger overrides the tilt";
}

TEST_F(AirJump, ScrollsOnlyAboveTheBandOrBelowItHighOverTheFloor) {
    start();
    // A plain jump from 200 peaks near 520: the world scrolls only past screen y 500.
    float topSeen = 0;
    bool scrolledInBand = false;
    for (int frame = 0; frame < 90 && jump->getGameState() == MINI_GAME_STATE_PLAYING; ++frame) {
        const float tileBefore = jump->getStarTile(0)->getPositionY();
        const float yBefore = at().y;
        game.frames(1);
        // A star tile moves only with the world, so a changed y means this frame scrolled.
        const bool scrolled = jump->getStarTile(0)->getPositionY() != tileBefore;
        // The old y plus one frame of speed is where the jumper would be without scrolling. With
        // the band ending at 500, 490 at speed 300 gives 495, where the tile must stay put; at
        // speed 900 it gives 505, where scrolling is right.
        if (scrolled && yBefore + jump->getSpeed() / 60 < miniGameAirJump::kBandTop &&
            yBefore + jump->getSpeed() / 60 > miniGameAirJump::kBandBottom)
            scrolledInBand = true;
        topSeen = std::max(topSeen, at().y);
    }
    EXPECT_FALSE(scrolledInBand);
    // Equality shows both that the jump reached the top of the band and that scrolling held it
    // there.
    EXPECT_FLOAT_EQ(topSeen, miniGameAirJump::kBandTop);
    // Falling below 200 close to the floor: no scroll, the jumper leaves the band.
    EXPECT_LT(at().y, miniGameAirJump::kBandBottom);
}

TEST_F(AirJump, TheFloorTrailsByTwoThousandAndACrashComesAHundredBelow) {
    start();
    for (int boost = 0; boost < 2; ++boost) {
        jump->addObject(Obj::OBJ_TYPE_ROCKET, at());
        // Just past the two seconds of a boost, so the second rocket adds a full boost of its own
        // instead of overlapping the first.
        game.step(2.05);
    }
    float peak = 0;
    // Coasts to the very top, because the floor is measured from the greatest height reached: a
    // peak of 4500 would put it at 2500 and the crash at 2400.
    while (jump->getSpeed() > 0) {
        game.frames(1);
        peak = std::max(peak, jump->getHeight());
    }
    ASSERT_GT(peak, 4000);
    EXPECT_NEAR(jump->getFloor(), peak - miniGameAirJump::kFloorTrail, 1);
    const float floor = jump->getFloor();
    while (jump->getGameState() == MINI_GAME_STATE_PLAYING) {
        // Checked before each frame while still playing, so a crash that comes too late fails here
        // instead of looping on.
        ASSERT_GT(jump->getHeight(), floor - miniGameAirJump::kCrashDepth);
        game.frames(1);
    }
    EXPECT_TRUE(jump->isCrashed());
    EXPECT_LE(jump->getHeight(), floor - miniGameAirJump::kCrashDepth);
    // The last frame may carry the jumper past the crash line, but by less than 100.
    EXPECT_GT(jump->getHeight(), floor - miniGameAirJump::kCrashDepth - 100);
    game.step(1);
    EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
}

TEST_F(AirJump, AMissingNextLevelRepeatsTheLast) {
    start(320);
    for (int boost = 0; boost < 3; ++boost) {
        jump->addObject(Obj::OBJ_TYPE_ROCKET, at());
        game.step(2.05);
    }
    EXPECT_EQ(jump->getLevel(), 2);
    EXPECT_GT(jump->getNextSpawnHeight(), jump->getHeight() + 1500 - 401) << "spawning keeps up";
    // Only level 2's group holds a gem, and just one, so two gems at once mean that the group was
    // spawned again. They hang too far right to be eaten on the way up.
    int gems = 0;
    for (const Obj* obj : jump->getObjects())
        gems += obj->getObjType() == Obj::OBJ_TYPE_GEM;
    EXPECT_GE(gems, 2) << "level 2's group again and again";
}

// The bot through the real pack with the shipped layouts: to the target and to a quick fall.
TEST(AirJumpBot, WinsByClimbingAndLosesByFalling) {
    // Made without the fixture, so the test's own levels are not in the search path.
    HeadlessGame game;
    gametest::reachMenu(game);
    EXPECT_GE(gametest::playRound(game, kIndex, airJumpAutoplay().win, 70 * 60), 5000);
    EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
    // The won round ends in its dialog, which has to be dealt with before the same game can play a
    // second round.
    gametest::takePrize(game);
    EXPECT_LT(gametest::playRound(game, kIndex, airJumpAutoplay().loss, 70 * 60), 5000);
}

}  // namespace
