/*
 * Runs the flying bird game frame by frame and checks jumps and crashes, the growing speed, the
 * objects that come in and the scrolling background. The fixture stops in the count-in, and tests
 * that need the round itself call play(). The bird falls when nothing is tapped, so long runs call
 * holdHigh() before each frame to keep it off the ground and the objects. Tests about touching
 * push the next object far away and place their own at the bird's position. Bots then play a won
 * and a lost round with two seeds.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/base/Retained.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/flybird/miniFlyBirdObj.h"
#include "game/minigames/flybird/miniGameFlyBird.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/AutoplayMiniGames.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using gametest::HeadlessGame;
using Obj = miniFlyBirdObj;

class FlyBird : public testing::Test {
protected:
    // Leaves the game in its count-in, which the bobbing test needs; the others go on with play().
    void SetUp() override {
        gametest::reachMenu(game);
        std::string why;
        bird = dynamic_cast<miniGameFlyBird*>(gametest::openMiniGameAt(game, 2, &why));
        ASSERT_NE(bird, nullptr) << why;
    }
    void play() {
        gametest::skipCountIn(game);
        ASSERT_EQ(bird->getGameState(), MINI_GAME_STATE_PLAYING);
    }
    // Keeps the bird far above every object height, so it neither touches nor crashes.
    void holdHigh() { bird->getBird()->setPositionY(1500); }
    void tap() { game.tapAt(bird->convertToWorldSpace({320, 400})); }
    // Counts the effects recorded since the launch, so a test compares running totals and not just
    // the latest sound.
    int played(const std::string& key) const {
        const std::string file = "MiniGames/" + key + ".wav";
        const auto& effects = game.audio().effects;
        return static_cast<int>(std::count_if(effects.begin(), effects.end(),
                                              [&](const auto& effect) { return effect.file == file; }));
    }

    HeadlessGame game;
    miniGameFlyBird* bird = nullptr;
};

TEST_F(FlyBird, TheBirdBobsDuringTheCountInAndTapsThenDoNothing) {
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 120; ++frame) {
        // A tap before each of the 120 frames, so a single one that got through would break the
        // height limits or be heard as a jump.
        tap();
        game.frames(1);
        low = std::min(low, bird->getBird()->getPositionY());
        high = std::max(high, bird->getBird()->getPositionY());
    }
    EXPECT_EQ(bird->getGameState(), MINI_GAME_STATE_READY);
    EXPECT_NEAR(high, 630, 1.5f);
    EXPECT_GT(low, 569);
    EXPECT_LT(low, 600);
    EXPECT_EQ(played("mini_se_move"), 0);
}

TEST_F(FlyBird, WithoutTapsTheBirdCrashesBelowTheGroundLineAfterAboutASecond) {
    play();
    float lowest = 1e9f;
    // The limit of 5 seconds ends the loop even if the bird never crashes, and the checks below
    // then fail.
    while (bird->getGameState() == MINI_GAME_STATE_PLAYING && bird->getPlayTime() < 5) {
        game.frames(1);
        lowest = std::min(lowest, bird->getBird()->getPositionY());
    }
    EXPECT_TRUE(bird->isCrashed());
    EXPECT_LT(lowest, 140);
    EXPECT_GT(bird->getPlayTime(), 0.8f);
    EXPECT_LT(bird->getPlayTime(), 1.3f);
    game.step(1);
    EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
}

TEST_F(FlyBird, ATapJumpsBelowTheCeilingAndDoesNothingAboveIt) {
    play();
    tap();
    EXPECT_FLOAT_EQ(bird->getVelocity(), 600);
    EXPECT_EQ(played("mini_se_move"), 1);
    // Lets the fall slow the bird below the 600 of a jump. Without this an ignored tap would look
    // the same as one that set the velocity to 600 again.
    game.frames(3);
    // Just above the ceiling, where a tap must change neither the velocity nor the count of jump
    // sounds.
    bird->getBird()->setPositionY(bird->getJumpCeiling() + 5);
    const float velocity = bird->getVelocity();
    ASSERT_LT(velocity, 600);
    tap();
    EXPECT_FLOAT_EQ(bird->getVelocity(), velocity);
    EXPECT_EQ(played("mini_se_move"), 1);
    EXPECT_FLOAT_EQ(bird->getJumpCeiling(), bird->getPlaySize().height - 120);
    // The bird points along its path: nose up while rising, down while falling.
    game.frames(1);
    EXPECT_LT(bird->getBird()->getRotation(), 0);
    holdHigh();
    game.step(1);
    EXPECT_GT(std::fmod(bird->getBird()->getRotation() + 720, 360.0f), 0);
    EXPECT_LT(bird->getVelocity(), 0);
}

TEST_F(FlyBird, SpeedReaches120At1Point4SecondsThenGrowsTenASecondUpTo500) {
    play();
    auto until = [&](float time) {
        // The small allowance keeps rounding in the summed frame times from adding a frame. The
        // loop also ends when the round does, so it can't run on for ever.
        while (bird->getPlayTime() < time - 1e-4f && bird->getGameState() == MINI_GAME_STATE_PLAYING) {
            holdHigh();
            game.frames(1);
        }
    };
    until(1.4f);
    EXPECT_NEAR(bird->getSpeed(), 120, 1.5f);
    until(11.4f);
    // Ten seconds after the 120 the speed has grown by 10 * 10, to 220.
    EXPECT_NEAR(bird->getSpeed(), 220, 1.5f);
    until(45);
    // At 45 seconds the growth alone would give 120 + 436 = 556, so the limit of 500 is at work.
    // One frame adds about 0.17, so 500.2 allows a last step to go slightly past it.
    EXPECT_LE(bird->getSpeed(), 500.2f);
    EXPECT_GE(bird->getSpeed(), 499);
}

TEST_F(FlyBird, BombsOnlyAfterTenSecondsAndTheLowHeightsOnlyAfterThirty) {
    play();
    // The first object came on the first frame of play.
    ASSERT_EQ(bird->getObjects().size(), 1u);
    EXPECT_LT(bird->getTotalDistance(), 0.2f * 60);
    std::set<Obj*> seen;
    std::vector<engine::Retained<Obj>> keep;  // so a new object never reuses a seen address
    int bombs = 0, low = 0;
    while (bird->getGameState() == MINI_GAME_STATE_PLAYING) {
        holdHigh();
        game.frames(1);
        const float time = bird->getPlayTime();
        for (Obj* obj : bird->getObjects()) {
            // Each object is judged once, on the frame it is first seen, so the time compared is
            // the time it appeared.
            if (!seen.insert(obj).second)
                continue;
            keep.emplace_back(obj);
            // Read it as a rule: a bomb needs a time past 10. The next line does the same for
            // heights below 300, which need 30 seconds.
            EXPECT_TRUE(time > 10 || !obj->isBomb()) << "a bomb at " << time;
            EXPECT_TRUE(time >= 30 || obj->getPositionY() >= 300) << "low at " << time;
            bombs += obj->isBomb();
            low += obj->getPositionY() < 300;
        }
    }
    // More than three of both kinds must have come, or the two rules above would hold without
    // having been tried.
    EXPECT_GT(bombs, 3);
    EXPECT_GT(low, 3);
}

TEST_F(FlyBird, ABombWithUnderThreeSecondsLeftEndsTheGameOnTheNextFrame) {
    play();
    holdHigh();
    // Puts the next object out of reach, so the bomb added below is the only thing the bird can
    // touch.
    bird->setNextObjDistance(1e9f);
    // A bomb takes 3 seconds off, so with 2 left the time falls to 0 or less.
    bird->getTimerBar()->setCurTime(2);
    bird->addGameObjAt(Obj::OBJ_TYPE_BOMB, bird->getBird()->getPosition());
    game.frames(1);
    // The round is still on in the frame of the hit; the used-up time is acted upon one frame
    // later.
    EXPECT_EQ(bird->getGameState(), MINI_GAME_STATE_PLAYING);
    EXPECT_LE(bird->getTimerBar()->getCurTime(), 0);
    EXPECT_EQ(played("mini_se_explode"), 1);
    game.frames(1);
    EXPECT_EQ(bird->getGameState(), MINI_GAME_STATE_OVER);
}

TEST_F(FlyBird, AnObjectCountsOnceAndGoesAwayWhenItsAnimationEnds) {
    play();
    bird->setNextObjDistance(1e9f);
    Obj* coin = nullptr;
    for (int frame = 0; frame < 40; ++frame) {
        holdHigh();
        if (!coin)
            coin = bird->addGameObjAt(Obj::OBJ_TYPE_COIN, bird->getBird()->getPosition());
        else if (bird->getObjects().contains(coin))
            coin->setPosition(bird->getBird()->getPosition());  // stays on the bird while it animates
        game.frames(1);
    }
    // The coin lay on the bird for many frames, so 10 shows that the touch counted on the first
    // one only.
    EXPECT_EQ(bird->getScore(), 10);
    EXPECT_EQ(played("mini_se_bingo"), 1);
    // Its number floats over the game, 50 above where it was touched.
    int numbers = 0;
    for (engine::Node* child : bird->getChildren())
        if (auto* label = dynamic_cast<engine::LabelAtlas*>(child); label && label != bird->getScoreLabel() && label->getLocalZOrder() == 800) {
            ++numbers;
            EXPECT_EQ(label->getString(), ":10");
            EXPECT_GT(label->getOpacity(), 100);
        }
    EXPECT_EQ(numbers, 1);
    // Compares just the address, since the coin itself may be gone by now.
    EXPECT_FALSE(bird->getObjects().contains(coin));
    // A bomb far from the bird is not touched; one 94 away is.
    Obj* far = bird->addGameObjAt(Obj::OBJ_TYPE_BOMB, bird->getBird()->getPosition() + engine::Vec2(0, 120));
    game.frames(1);
    EXPECT_EQ(far->getState(), Obj::OBJ_STATE_FLYING);
    const float before = bird->getTimerBar()->getCurTime();
    far->setPosition(bird->getBird()->getPosition() + engine::Vec2(0, 94));
    game.frames(1);
    EXPECT_NE(far->getState(), Obj::OBJ_STATE_FLYING);
    // The hit costs 3 seconds, and the frame that found it takes its own 1 / 60 as well.
    EXPECT_NEAR(bird->getTimerBar()->getCurTime(), before - 3 - 1 / 60.0f, 0.02f);
}

TEST_F(FlyBird, GroundAndStarsStaySeamlessOverTheWholeMinute) {
    play();
    const float W = bird->getPlaySize().width;
    ASSERT_GT(bird->getFgWidth(), W / 2);
    ASSERT_EQ(bird->getStars().size(), 3u);
    int wraps = 0;
    float lastX = bird->getFgPart(0)->getPositionX();
    while (bird->getGameState() == MINI_GAME_STATE_PLAYING) {
        holdHigh();
        game.frames(1);
        engine::Sprite* a = bird->getFgPart(0);
        engine::Sprite* b = bird->getFgPart(1);
        // The two ground pieces must stay exactly one width apart, also on the frame where one of
        // them jumps from the left end to the right.
        ASSERT_NEAR(std::abs(a->getPositionX() - b->getPositionX()), bird->getFgWidth(), 0.01f);
        // The left piece starts at or before 0, so no gap opens at the left edge.
        ASSERT_LE(std::min(a->getPositionX(), b->getPositionX()), 0);
        // The ground moves to the left, so a position that has grown since the last frame means
        // the piece was wrapped round.
        wraps += a->getPositionX() > lastX;
        lastX = a->getPositionX();
        std::vector<float> xs;
        for (engine::Sprite* star : bird->getStars())
            xs.push_back(star->getPositionX());
        // Wrapping changes which star picture is leftmost, so the positions are sorted before
        // neighbours are compared. The sorted ends also check that the game's own first and last
        // star are kept up to date.
        std::sort(xs.begin(), xs.end());
        ASSERT_NEAR(xs[1] - xs[0], bird->getStarWidth(), 0.01f);
        ASSERT_NEAR(xs[2] - xs[1], bird->getStarWidth(), 0.01f);
        ASSERT_LE(xs[0], 0);
        // Three pictures 320 wide, 319 apart, wrap at -319: the right edge may lack 2 points of
        // the sparse star field just before a wrap.
        ASSERT_GE(xs[2] + bird->getStarWidth() + 1, W - 2);
        ASSERT_EQ(bird->getLastStar()->getPositionX(), xs[2]);
        ASSERT_EQ(bird->getFirstStar()->getPositionX(), xs[0]);
    }
    // The seams were checked on every frame; this makes sure that the run contained enough wraps
    // for that to mean something.
    EXPECT_GT(wraps, 10);
}

// The winning bot needs 300 points with both seeds, while the losing one falls without collecting
// anything and ends at exactly 0.
TEST(FlyBirdBot, WinsByCoinsAndLosesByFalling) {
    for (long seed : {3L, 11L}) {
        SCOPED_TRACE(seed);
        gametest::GameOptions options;
        options.seed = seed;
        HeadlessGame game(options);
        gametest::reachMenu(game);
        EXPECT_GE(gametest::playRound(game, 2, flyBirdAutoplay().win, 120 * 60), 300);
        gametest::takePrize(game);
        EXPECT_EQ(gametest::playRound(game, 2, flyBirdAutoplay().loss, 120 * 60), 0);
    }
}

}  // namespace
