// The balls of the brick breaker: one frame of motion against walls, floor, paddle and the
// nearest brick, and the paddle by finger and by tilt, played through the real game.
#include "tests/game/minigames/krakout/KrakoutFixture.h"

#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"

#include <cstdlib>
#include <map>

namespace krakouttest {
namespace {

struct BounceCase {
    const char* name;
    engine::Vec2 start;
    float heading, speed;
    int code;  // what the ball meets in its next frame
    float headingAfter, speedAfter;
    engine::Vec2 positionAfter;  // (-1, -1): not checked
};

const engine::Vec2 kUnchecked{-1, -1};

// On layout 0: its lowest bricks are column 0 and 11 of rows 11 to 15 (x 20 to 70 and 570 to
// 620, y 360 to 485) and row 10's type-5 bricks in columns 3 to 8 (y 485 to 510).
const BounceCase kBounces[] = {
    {"left wall at 135 leaves at 45, faster", {32, 250}, 135, 350, miniGameKrakout::kHitWall, 45, 400, {30.8f, 254.125f}},
    {"right wall at 45 leaves at 135, at most 500", {608, 250}, 45, 500, miniGameKrakout::kHitWall, 135, 500, kUnchecked},
    {"a brick from below slows by 50", {45, 345}, 90, 400, miniGameKrakout::kHitBrick, 270, 350, {45, 349.2f}},
    {"never below 350", {295, 470}, 60, 350, miniGameKrakout::kHitBrick, 300, 350, kUnchecked},
    {"a corner from below and left: out along the left face (it ties with the bottom)", {564, 352}, 45, 400,
     miniGameKrakout::kHitBrick, 135, 350, {559.2f, 360}},
    {"a corner from straight below: the bottom face", {180, 470}, 90, 400, miniGameKrakout::kHitBrick, 270, 350,
     {180, 474.2f}},
    {"the resting paddle reflects purely and keeps the speed", {320, 175}, 240, 450, miniGameKrakout::kHitPaddle, 120, 450,
     {320, 170.8f}},
    {"the floor takes the ball", {400, 32}, 270, 400, miniGameKrakout::kHitFloor, 90, 400, kUnchecked},
    {"open space", {320, 300}, 100, 400, miniGameKrakout::kHitNothing, 100, 400, kUnchecked},
};

class KrakoutBounce : public KrakoutGame {
protected:
    void SetUp() override {
        KrakoutGame::SetUp();
        launch();
        wallOf(0);
        aim(ball(), {320, 300}, 90, 350);
    }
    // What checkCollide answers for the ball's next step, without moving it.
    int nextCode(const miniKrakoutBallObj* which) const {
        const engine::Vec2 step =
            miniGameMath::getVectorBySpeedAndAngle(which->getSpeed() * HeadlessGame::kFrame, which->getHeading());
        engine::Vec2 position = which->getPosition() + step, contact, normal;
        return krakout_->checkCollide(position, miniGameKrakout::kBallRadius, step, contact, normal);
    }
};

TEST_F(KrakoutBounce, OneFrameAgainstEachSurface) {
    for (const BounceCase& c : kBounces) {
        SCOPED_TRACE(c.name);
        aim(ball(), c.start, c.heading, c.speed);
        EXPECT_EQ(nextCode(ball()), c.code);
        game_.frames(1);
        EXPECT_NEAR(ball()->getHeading(), c.headingAfter, 0.01);
        EXPECT_FLOAT_EQ(ball()->getSpeed(), c.speedAfter);
        if (!(c.positionAfter == kUnchecked)) {
            EXPECT_NEAR(ball()->getPositionX(), c.positionAfter.x, 0.01);
            EXPECT_NEAR(ball()->getPositionY(), c.positionAfter.y, 0.01);
        }
        if (c.code == miniGameKrakout::kHitFloor) {
            EXPECT_EQ(ball()->getState(), miniKrakoutBallObj::kStateLost);
        }
        if (c.code == miniGameKrakout::kHitBrick) {
            EXPECT_NE(krakout_->getLastHitBrick(), nullptr);
        }
    }
}

TEST_F(KrakoutBounce, OfTwoBricksEquallyNearTheEarlierIsTested) {
    miniBrickObj* left = brickAt(miniGameKrakout::getBrickPosition(10, 3));
    miniBrickObj* right = brickAt(miniGameKrakout::getBrickPosition(10, 4));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(krakout_->getNearestBrick({220, 470}), left);
    aim(ball(), {220, 470}, 90, 400);
    game_.frames(1);
    EXPECT_EQ(left->getState(), miniBrickObj::kStateBreaking);
    EXPECT_EQ(right->getState(), miniBrickObj::kStateStanding);
    // A breaking brick is passed over.
    EXPECT_EQ(krakout_->getNearestBrick({220, 470}), right);
}

// The paddle moving at full speed in the five frames before the hit turns the ball by 45.
TEST_F(KrakoutBounce, APaddleMovingAtFullSpeedSpinsTheBallWithinTenTo170) {
    const struct {
        float incoming;
        int direction;  // +1 right, -1 left
        float outgoing;
    } cases[] = {{270, 1, 45}, {240, 1, 75}, {320, 1, 10}, {220, -1, 170}, {300, -1, 105}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.incoming);
        krakout_->getPaddle()->setPositionX(320);
        aim(ball(), {320, 650}, 90, 350);  // out of the way
        const engine::Vec2 finger = world({c.direction > 0 ? 620.0f : 20.0f, 150});
        game_.tapAt(finger);  // clears the touch of the last case
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, 7, finger);
        krakout_->getPaddle()->setPositionX(320);
        game_.frames(5);
        const float x = krakout_->getPaddle()->getPositionX();
        ASSERT_NEAR(x, 320 + c.direction * 5 * 800 / 60.0f, 0.01);
        // Meets the paddle's top in the next frame, just right of where the paddle will be.
        aim(ball(), {x, 172}, c.incoming, 350);
        game_.frames(1);
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended, 7, finger);
        EXPECT_NEAR(ball()->getHeading(), c.outgoing, 0.01);
    }
}

TEST_F(KrakoutGame, TheTiltSteersWithADeadZoneAndYieldsToTheFinger) {
    tilt(0.5);
    EXPECT_EQ(krakout_->getTiltInput(), 0) << "no tilt during the count-in";
    launch();
    const float start = krakout_->getPaddle()->getPositionX();
    tilt(0.05);  // 2.9 degrees: inside the dead zone
    EXPECT_EQ(krakout_->getTiltInput(), 0);
    game_.frames(10);
    EXPECT_EQ(krakout_->getPaddle()->getPositionX(), start);
    tilt(0.5);  // 28.6 degrees: 0.716 of full
    EXPECT_NEAR(krakout_->getTiltInput(), 0.5 * 57.29578 / 40, 1e-4);
    game_.frames(1);
    EXPECT_NEAR(krakout_->getPaddle()->getPositionX(), start + 800 / 60.0 * 0.716 * 1.5, 0.05);
    tilt(-2);  // beyond full: -1
    EXPECT_FLOAT_EQ(krakout_->getTiltInput(), -1);
    // A finger wins: the tilt reads as level while it is down, and the paddle follows it.
    const engine::Vec2 finger = world({500, 150});
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::TouchPhase::Began, 3, finger);
    tilt(-1.5);
    EXPECT_EQ(krakout_->getTiltInput(), 0);
    game_.step(0.5);
    EXPECT_NEAR(krakout_->getPaddle()->getPositionX(), 500, 0.01);
    events->dispatchTouch(engine::TouchPhase::Ended, 3, finger);
    EXPECT_FALSE(krakout_->isTouching());
}

TEST_F(KrakoutGame, TheFingerMovesThePaddleAt800AndStopsAtTheWalls) {
    launch();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::TouchPhase::Began, 1, world({621, 150}));
    game_.frames(1);
    EXPECT_NEAR(krakout_->getPaddle()->getPositionX(), 320 + 800 / 60.0, 0.01);
    game_.step(1);
    EXPECT_FLOAT_EQ(krakout_->getPaddle()->getPositionX(), 620 - 60);
    events->dispatchTouch(engine::TouchPhase::Moved, 1, world({562, 150}));  // within 3: stays
    game_.frames(1);
    EXPECT_FLOAT_EQ(krakout_->getPaddle()->getPositionX(), 560);
    events->dispatchTouch(engine::TouchPhase::Moved, 1, world({0, 150}));
    game_.step(1);
    EXPECT_FLOAT_EQ(krakout_->getPaddle()->getPositionX(), 20 + 60);
    events->dispatchTouch(engine::TouchPhase::Ended, 1, world({0, 150}));
}

// Random fingers, tilts and back presses at any moment: no crash, no ball outside the box or
// resting against anything, and the game ends only for a reason.
TEST(KrakoutRobustness, RandomPlayKeepsEveryBallInTheBoxAndMoving) {
    for (long seed : {11, 12, 13}) {
        SCOPED_TRACE(seed);
        gametest::GameOptions options;
        options.seed = seed;
        options.draw = false;
        HeadlessGame game(options);
        gametest::reachMenu(game);
        std::string why;
        auto* krakout = dynamic_cast<miniGameKrakout*>(gametest::openMiniGameAt(game, kKrakoutIndex, &why));
        ASSERT_NE(krakout, nullptr) << why;
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        std::srand(static_cast<unsigned>(seed));
        auto random = [](float low, float high) { return low + (high - low) * static_cast<float>(std::rand()) / RAND_MAX; };
        std::map<const miniKrakoutBallObj*, std::pair<engine::Vec2, int>> marks;  // where each ball was, when
        bool fingers[3] = {};
        for (int frame = 0; frame < 70 * 60 && miniGameShared::getInstance()->isOpen(); ++frame) {
            const int finger = std::rand() % 3;
            const engine::Vec2 at(random(0, 640), random(0, 960));
            switch (std::rand() % 12) {
            case 0: events->dispatchTouch(fingers[finger] ? engine::TouchPhase::Ended : engine::TouchPhase::Began, finger, at);
                fingers[finger] = !fingers[finger];
                break;
            case 1: if (fingers[finger]) events->dispatchTouch(engine::TouchPhase::Moved, finger, at); break;
            case 2: events->dispatchAcceleration({random(-1, 1), 0, 0, 0}); break;
            case 3: if (frame % 97 == 0) krakout->eatProp(1 + std::rand() % 2); break;
            default: break;
            }
            game.frames(1);
            if (krakout->getGameState() == MINI_GAME_STATE_OVER)
                break;
            for (const miniKrakoutBallObj* ball : krakout->getBalls()) {
                const engine::Vec2 p = ball->getPosition();
                ASSERT_TRUE(krakout->getBox()->getBoundingBox().size.width > 0);
                ASSERT_GE(p.x, 0);
                ASSERT_LE(p.x, 640);
                ASSERT_GE(p.y, 0);
                ASSERT_LE(p.y, 780);
                if (ball->getState() != miniKrakoutBallObj::kStateMoving || !krakout->isBallLaunched())
                    continue;
                auto [mark, inserted] = marks.try_emplace(ball, p, frame);
                if (frame - mark->second.second >= 30) {
                    EXPECT_GT(mark->second.first.distance(p), 20) << "a ball stuck at (" << p.x << ", " << p.y << ")";
                    mark->second = {p, frame};
                }
            }
        }
        const bool timeUp = krakout->getTimerBar()->getCurTime() <= 0;
        const bool bomb = krakout->getPaddle()->getNumberOfRunningActions() > 0;  // fading out
        EXPECT_TRUE(timeUp || krakout->getBalls().empty() || bomb)
            << "ended by the clock, the last ball or a bomb";
        for (int id = 0; id < 3; ++id)
            if (fingers[id])
                events->dispatchTouch(engine::TouchPhase::Ended, id, {0, 0});
        game.step(5);
    }
}

}  // namespace
}  // namespace krakouttest
