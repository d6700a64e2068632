#pragma once

#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "game/minigames/krakout/miniBrickObj.h"
#include "game/minigames/krakout/miniGameKrakout.h"
#include "game/minigames/krakout/miniKrakoutBallObj.h"
#include "game/minigames/miniGameMath.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace krakouttest {

using gametest::HeadlessGame;

inline constexpr int kKrakoutIndex = 6;

// The brick breaker opened from the main menu through the pack's selector, counting in.
class KrakoutGame : public testing::Test {
protected:
    KrakoutGame() {
        gametest::reachMenu(game_);
        std::string why;
        krakout_ = dynamic_cast<miniGameKrakout*>(gametest::openMiniGameAt(game_, kKrakoutIndex, &why));
        opened_ = why;
    }
    void SetUp() override { ASSERT_NE(krakout_, nullptr) << opened_; }

    // Past the count-in, the wall built, the ball resting on the paddle.
    void play() { gametest::skipCountIn(game_); }
    // Playing, the ball sent straight up by a tap above it.
    void launch() {
        play();
        game_.tapAt(world(ball()->getPosition() + engine::Vec2(0, 200)));
        game_.frames(1);
    }
    // New walls until one of the layout stands.
    void wallOf(int layout) {
        for (int i = 0; i < 200 && krakout_->getLayoutIndex() != layout; ++i)
            krakout_->initBrickArray();
        ASSERT_EQ(krakout_->getLayoutIndex(), layout);
        game_.step(0.35);  // popped in
    }

    engine::Vec2 world(const engine::Vec2& boxPoint) const { return krakout_->getBox()->convertToWorldSpace(boxPoint); }
    miniKrakoutBallObj* ball(std::size_t index = 0) const { return krakout_->getBalls().at(index); }
    miniBrickObj* brickAt(const engine::Vec2& position) const {
        for (miniBrickObj* brick : krakout_->getBricks())
            if (brick->getPosition() == position)
                return brick;
        return nullptr;
    }
    // The ball placed, headed and sped as given.
    void aim(miniKrakoutBallObj* which, const engine::Vec2& position, float heading, float speed) const {
        which->setPosition(position);
        which->setHeading(heading);
        which->setSpeed(speed);
    }
    int timesPlayed(const std::string& key) const {
        const std::vector<std::string> played = game_.audio().audibleEffects();
        return static_cast<int>(std::count(played.begin(), played.end(), "MiniGames/" + key + ".wav"));
    }
    void tilt(double x) const {
        engine::Director::getInstance()->getEventDispatcher()->dispatchAcceleration({x, 0, 0, 0});
    }

    HeadlessGame game_;
    miniGameKrakout* krakout_ = nullptr;
    std::string opened_;
};

}  // namespace krakouttest
