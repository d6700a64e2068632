// The bot's play of the flying bird. To win it aims at the nearest coin still ahead: it jumps
// when the bird has fallen far enough below the coin that the jump's top (180 up) stays within
// reach of it, and before each decision it looks ahead a little: a jump that would fly into a
// bomb is held back, and a fall into one (or into the ground) is jumped out of. To lose it
// never taps, so the bird falls to the ground within about a second.
#include "game/play/AutoplayMiniGames.h"
#include "game/play/AutoplaySteps.h"

#include "engine/scene/LabelAtlas.h"
#include "game/minigames/flybird/miniFlyBirdObj.h"
#include "game/minigames/flybird/miniGameFlyBird.h"
#include "game/minigames/miniTimerBar.h"

#include <cmath>
#include <memory>

using namespace autoplay;

namespace {

constexpr float kBirdX = 150;
constexpr float kAimBelow = 88;     // jump from this far under the coin: the top is 92 above it
constexpr float kBombMargin = 115;  // the game's 95 and some room for the bot's rough forecast
constexpr float kLookAhead = 0.7f;
constexpr float kFloor = 210;       // never fall lower than this without jumping
constexpr float kStep = 1 / 60.0f;

struct FlyBirdPlay {
    bool toWin = true;
    int jumps = 0;
};

struct Forecast {
    bool hitsBomb = false;
    bool hitsGround = false;
};

// The target: the nearest flying coin that has not passed the bird yet.
const miniFlyBirdObj* nextCoin(const miniGameFlyBird* game) {
    const miniFlyBirdObj* best = nullptr;
    for (const miniFlyBirdObj* obj : game->getObjects())
        if (!obj->isBomb() && obj->getState() == miniFlyBirdObj::OBJ_STATE_FLYING && obj->getPositionX() > kBirdX - 60 &&
            (!best || obj->getPositionX() < best->getPositionX()))
            best = obj;
    return best;
}

// The bird's path over the next moments, jumping now or not, then following the aim rule.
Forecast forecast(const miniGameFlyBird* game, bool jumpNow, float aim) {
    Forecast result;
    float y = game->getBird()->getPositionY();
    float v = jumpNow ? miniGameFlyBird::kJumpVelocity : game->getVelocity();
    const float speed = game->getSpeed();
    for (float t = 0; t < kLookAhead; t += kStep) {
        if (t > 0 && v < 0 && y < aim - kAimBelow && y <= game->getJumpCeiling())
            v = miniGameFlyBird::kJumpVelocity;
        v -= miniGameFlyBird::kGravity * kStep;
        y += v * kStep;
        if (y < game->getGroundLine() + 10)
            result.hitsGround = true;
        for (const miniFlyBirdObj* obj : game->getObjects()) {
            if (!obj->isBomb() || obj->getState() != miniFlyBirdObj::OBJ_STATE_FLYING)
                continue;
            const float x = obj->getPositionX() - speed * (t + kStep);
            if (std::hypot(x - kBirdX, obj->getPositionY() - y) < kBombMargin)
                result.hitsBomb = true;
        }
    }
    return result;
}

bool shouldJump(const miniGameFlyBird* game) {
    const float y = game->getBird()->getPositionY();
    if (y > game->getJumpCeiling())
        return false;  // the game would ignore it
    const miniFlyBirdObj* coin = nextCoin(game);
    const float aim = coin ? coin->getPositionY() : 500;
    const bool falling = game->getVelocity() < 0;
    const bool wants = (falling && y < aim - kAimBelow) || (falling && y < kFloor);
    const Forecast stay = forecast(game, false, aim);
    const Forecast jump = forecast(game, true, aim);
    if (wants)
        return !jump.hitsBomb || stay.hitsBomb || y < kFloor;
    return falling && ((stay.hitsBomb && !jump.hitsBomb) || (stay.hitsGround && !jump.hitsBomb));
}

Autoplay::Action playFlyBirdUntil(std::shared_ptr<FlyBirdPlay> play, std::function<bool(miniGameFlyBird*)> until) {
    auto summary = [play](miniGameFlyBird* game) {
        return "score " + std::to_string(game->getScore()) + " after " + std::to_string(play->jumps) + " jumps, " +
               std::to_string(static_cast<int>(game->getPlayTime())) + " s of flight" +
               (game->isCrashed() && game->getTimerBar()->getCurTime() > 0 ? ", down on the ground" : "");
    };
    return playMiniGameUntil<miniGameFlyBird>("flying-bird", std::move(until), summary, [play](miniGameFlyBird* game) {
        if (!play->toWin || !shouldJump(game))
            return;
        ++play->jumps;
        const engine::Size& size = game->getPlaySize();
        GameProbe::tapAt(game->convertToWorldSpace({size.width / 2, size.height / 2}));
    });
}

// A picture's moment: a coin and a bomb on screen and a floating number still large.
bool coinsBombAndNumber(miniGameFlyBird* game) {
    bool coin = false, bomb = false, number = false;
    for (const miniFlyBirdObj* obj : game->getObjects()) {
        const bool onScreen = obj->getPositionX() < game->getPlaySize().width - 40 &&
                              obj->getState() == miniFlyBirdObj::OBJ_STATE_FLYING;
        coin = coin || (onScreen && !obj->isBomb());
        bomb = bomb || (onScreen && obj->isBomb());
    }
    for (engine::Node* child : game->getChildren())
        number = number || (dynamic_cast<engine::LabelAtlas*>(child) && child != game->getScoreLabel() &&
                            child->getLocalZOrder() == 800 && child->getScale() >= 0.6f && child->getOpacity() >= 200);
    return coin && bomb && number;
}

}  // namespace

MiniGameAutoplay flyBirdAutoplay() {
    auto win = std::make_shared<FlyBirdPlay>();
    auto loss = std::make_shared<FlyBirdPlay>();
    loss->toWin = false;
    return {{playFlyBirdUntil(win, coinsBombAndNumber), playFlyBirdUntil(win, nullptr)},
            {playFlyBirdUntil(loss, nullptr)},
            {"fly"}};
}
