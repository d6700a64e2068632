/*
 * Plays darts rounds in a headless game and checks the scoring, the gauge, the aiming and the
 * cycle of a throw. The fixture opens the round from the menu, skips the count-in and waits for a
 * ready dart, so its tests start from the same state. Touching down moves a ready dart to aiming,
 * lifting throws it, and after the flight the next one loads; tests step the clock past the flight
 * before they read the score. The bot test at the end makes its own game and plays two rounds in
 * it.
 */
#include "engine/scene/Sprite.h"
#include "game/minigames/dart/miniGameDart.h"
#include "game/minigames/miniGameMath.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/AutoplayMiniGames.h"
#include "game/play/GameProbe.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

constexpr int kIndex = 7;

class Dart : public testing::Test {
protected:
    // A fatal failure in here makes gtest skip the test body, so the tests may use dart without
    // checking it for null.
    void SetUp() override {
        gametest::reachMenu(game);
        std::string why;
        dart = dynamic_cast<miniGameDart*>(gametest::openMiniGameAt(game, kIndex, &why));
        ASSERT_NE(dart, nullptr) << why;
        gametest::skipCountIn(game);
        ASSERT_EQ(dart->getGameState(), MINI_GAME_STATE_PLAYING);
        waitForState(miniGameDart::DART_READY);
    }

    // Steps one frame at a time and stops as soon as the state is reached, after at most 180
    // frames. The assertion leaves just this helper, so a test body that calls it runs on with the
    // failure recorded.
    void waitForState(int state) {
        for (int i = 0; i < 180 && dart->getDartState() != state; ++i)
            game.frames(1);
        ASSERT_EQ(dart->getDartState(), state);
    }

    // Angles are in degrees and grow counter-clockwise from the right: the score table finds the 6
    // at 0, the 20 at 90 and the 3 at 270.
    engine::Vec2 onBoard(float distance, float angle) const {
        return dart->getBoardCentre() + miniGameMath::getVectorBySpeedAndAngle(distance, angle);
    }

    HeadlessGame game;
    miniGameDart* dart = nullptr;
};

TEST_F(Dart, ScoresAsARealBoard) {
    struct Case {
        float distance, angle;
        int points;
    } cases[] = {
        {0, 90, 50},      {10.9f, 30, 50},   {11.01f, 30, 25},      {15, 90, 25},      {19.9f, 200, 25},
        {20, 90, 20},     {107.9f, 90, 20},  {108, 90, 60},     {115, 90, 60},     {122.9f, 90, 60},
        {123, 90, 20},    {180.9f, 90, 20},  {181, 90, 40},     {190, 90, 40},     {195.9f, 90, 40},
        {196, 90, 0},     {250, 90, 0},      {60, 81.1f, 20},   {60, 80.9f, 1},    {60, 98.9f, 20},
        {60, 99.1f, 5},   {60, 0, 6},        {60, 351.1f, 6},   {60, 350.9f, 10},  {60, 270, 3},
        {115, 0, 18},     {190, 180, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dart->getResScore(onBoard(c.distance, c.angle)), c.points) << c.distance << " at " << c.angle;
}

TEST_F(Dart, GaugeSpeedsUpFromOnceToNearlyFourTimes) {
    EXPECT_FLOAT_EQ(miniGameDart::gaugeSpeed(0), 1);
    EXPECT_FLOAT_EQ(miniGameDart::gaugeSpeed(30), 2.4f);
    EXPECT_FLOAT_EQ(miniGameDart::gaugeSpeed(60), 3.8f);
    EXPECT_FLOAT_EQ(miniGameDart::gaugeSpeed(90), 3.8f);
}

TEST_F(Dart, AThrowAtTheGaugeCentreLandsOnTheAim) {
    GameProbe::touchDown({320, 300});
    ASSERT_EQ(dart->getDartState(), miniGameDart::DART_AIMING);
    // Set directly before the lift with no frame in between, so the gauge can't move on and shift
    // the hit point away from the aim.
    dart->setGaugeValue(0, true);
    const engine::Vec2 aim = dart->getAimPoint();
    GameProbe::touchUp({320, 300});
    EXPECT_EQ(dart->getDartState(), miniGameDart::DART_THROWN);
    EXPECT_NEAR(dart->getHitPoint().distance(aim), 0, 1e-3f);
    const int before = dart->getScore();
    game.step(0.6);
    EXPECT_EQ(dart->getScore(), before + dart->getResScore(aim));
    // One throw brings this counter to 2, and it still reads 2 once the next dart is ready, so it
    // is not the plain number of darts released.
    EXPECT_EQ(dart->getDartsThrown(), 2);
    EXPECT_EQ(dart->getDartState(), miniGameDart::DART_LOADING);
}

TEST_F(Dart, TheAimNeverLeavesTheDoubleRing) {
    GameProbe::touchDown({320, 300});
    for (float angle : {0.0f, 135.0f, 250.0f}) {
        const engine::Vec2 centre = dart->getJoystick()->getPosition();
        // A pull of 300 is far enough to give the full drift, which the next line confirms before
        // the long run depends on it.
        GameProbe::touchMove(centre + miniGameMath::getVectorBySpeedAndAngle(300, angle));
        EXPECT_FLOAT_EQ(dart->getDrift(), miniGameDart::kMaxDrift);
        for (int frame = 0; frame < 240; ++frame) {
            game.frames(1);
            ASSERT_LE(dart->getAimPoint().distance(dart->getBoardCentre()), miniGameDart::kAimLimit + 1e-3f);
        }
        // An aim that hardly moved would pass the bound above as well, so after 240 frames it must
        // also have come within 0.5 of the limit.
        EXPECT_NEAR(dart->getAimPoint().distance(dart->getBoardCentre()), miniGameDart::kAimLimit, 0.5f);
    }
    GameProbe::touchUp({320, 300});
}

TEST_F(Dart, AQuickTapThrowsAndALiftWhileLoadingThrowsNothing) {
    game.tapAt({320, 300});
    EXPECT_EQ(dart->getDartState(), miniGameDart::DART_THROWN);
    game.step(0.6);
    ASSERT_EQ(dart->getDartState(), miniGameDart::DART_LOADING);
    EXPECT_EQ(dart->getDartsThrown(), 2);
    // Read after the first dart has landed, so a later change could come only from the two taps
    // during loading.
    const int score = dart->getScore();

    // Two fingers down and up while the dart loads: the next dart only gets ready.
    game.tapAt({100, 200});
    game.tapAt({500, 200});
    waitForState(miniGameDart::DART_READY);
    // One more second gives a throw that was wrongly remembered from those taps time to show.
    game.step(1);
    EXPECT_EQ(dart->getDartState(), miniGameDart::DART_READY);
    EXPECT_EQ(dart->getDartsThrown(), 2);
    EXPECT_EQ(dart->getScore(), score);
    EXPECT_FALSE(dart->getAimRing()->isVisible());
}

// The finger goes down while the dart loads, which changes nothing at first. No second touch
// follows, so reaching the aiming state shows that the held finger is taken up once loading is
// over.
TEST_F(Dart, AFingerHeldThroughTheLoadAimsAtOnce) {
    game.tapAt({320, 300});
    game.step(0.6);
    GameProbe::touchDown({320, 300});
    EXPECT_EQ(dart->getDartState(), miniGameDart::DART_LOADING);
    waitForState(miniGameDart::DART_AIMING);
    EXPECT_TRUE(dart->getAimRing()->isVisible());
    EXPECT_LE(dart->getAimPoint().distance(dart->getBoardCentre()), 157);
    GameProbe::touchUp({320, 300});
    EXPECT_EQ(dart->getDartState(), miniGameDart::DART_THROWN);
}

TEST_F(Dart, ADartLandingAfterTheClockScoresNothing) {
    GameProbe::touchDown({320, 300});
    dart->setGaugeValue(0, true);
    GameProbe::touchUp({320, 300});
    // The aim is wherever it happened to be, so a score of 0 could also be a plain miss; this flag
    // just tells the two apart in the failure message.
    const bool scoring = dart->getResScore(dart->getHitPoint()) > 0;
    // Cut after the lift, so the clock runs out while the dart is still in the air.
    dart->getTimerBar()->setCurTime(0.01f);
    game.step(0.6);
    EXPECT_EQ(dart->getGameState(), MINI_GAME_STATE_OVER);
    EXPECT_EQ(dart->getScore(), 0) << (scoring ? "the aim was on the board" : "a miss anyway");
}

// The same 400 points separate both outcomes: the winning bot must reach them and the losing one
// must stay below.
TEST(DartBot, WinsOnTheTrebleTwentyAndLosesOnTheEdge) {
    HeadlessGame game;
    gametest::reachMenu(game);
    EXPECT_GE(gametest::playRound(game, kIndex, dartAutoplay().win, 70 * 60), 400);
    EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
    gametest::takePrize(game);
    EXPECT_LT(gametest::playRound(game, kIndex, dartAutoplay().loss, 70 * 60), 400);
}

}  // namespace
