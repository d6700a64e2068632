// The bot's play of air jump: to win it holds a finger under the next object it can still
// reach (gems and rockets before stars), so the jumper steers there; to lose it taps once and
// lets the jumper fall.
#include "game/play/AutoplayMiniGames.h"
#include "game/play/AutoplaySteps.h"

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/airjump/miniAirJumpObj.h"
#include "game/minigames/airjump/miniGameAirJump.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace autoplay;

namespace {

struct AirJumpPlay {
    bool steer = true;
    bool down = false;
    bool tapped = false;
    int frames = 0;
};

// The height the jumper still climbs at its speed (with the boost's rest), from its screen y.
float climbLeft(const miniGameAirJump* game) {
    float v = game->getSpeed();
    float climb = game->getBoostLeft() * miniGameAirJump::kBoostSpeed;
    if (game->getBoostLeft() > 0)
        v = miniGameAirJump::kBoostSpeed;
    if (v > 0)
        climb += v * v / (2 * miniGameAirJump::kGravity);
    return climb;
}

// The object to steer under: reachable in height and, at the side speed, in time; gems and
// rockets first, then the nearest in height.
const miniAirJumpObj* pickTarget(const miniGameAirJump* game) {
    const engine::Vec2 at = game->getCharacter()->getPosition();
    const float climb = climbLeft(game);
    const miniAirJumpObj* best = nullptr;
    float bestRank = 1e9f;
    for (const miniAirJumpObj* obj : game->getObjects()) {
        if (obj->getState() != miniAirJumpObj::OBJ_STATE_ACTIVE)
            continue;
        const float dy = obj->getPositionY() - at.y;
        if (dy > climb + 40 || dy < -350)
            continue;
        const float dx = std::fabs(obj->getPositionX() - at.x);
        const float rise = std::max(0.0f, dy);
        const float time = game->getSpeed() > 0 ? rise / std::max(300.0f, game->getSpeed()) + 0.15f : 0.4f;
        if (dx > miniGameAirJump::kSideSpeed * time + 80)
            continue;
        const bool prized = obj->getObjType() == miniAirJumpObj::OBJ_TYPE_GEM ||
                            obj->getObjType() == miniAirJumpObj::OBJ_TYPE_ROCKET;
        const float rank = std::fabs(dy) + dx * 0.3f - (prized ? 200 : 0);
        if (rank < bestRank) {
            bestRank = rank;
            best = obj;
        }
    }
    return best;
}

Autoplay::Action playAirJumpUntil(std::shared_ptr<AirJumpPlay> play, std::function<bool(miniGameAirJump*)> until) {
    auto summary = [](miniGameAirJump* game) {
        return "score " + std::to_string(game->getScore()) + " at height " +
               std::to_string(static_cast<int>(game->getHeight())) + (game->isCrashed() ? ", crashed" : "");
    };
    return playMiniGameUntil<miniGameAirJump>("air-jump", std::move(until), summary, [play](miniGameAirJump* game) {
        const engine::Vec2 at = game->getCharacter()->getPosition();
        if (!play->steer) {
            if (!play->tapped) {
                GameProbe::tapAt({at.x, 300});
                play->tapped = true;
            }
            return;
        }
        float x = at.x;
        if (const miniAirJumpObj* target = pickTarget(game))
            x = target->getPositionX();
        const engine::Vec2 finger(x, 150);
        if (!play->down) {
            GameProbe::touchDown(finger);
            play->down = true;
        } else {
            GameProbe::touchMove(finger);
        }
    });
}

// A picture's moment: boosting, with objects around.
bool boostShown(miniGameAirJump* game) { return game->getBoostLeft() > 0.8f && game->getObjects().size() >= 4; }

}  // namespace

MiniGameAutoplay airJumpAutoplay() {
    auto win = std::make_shared<AirJumpPlay>();
    auto loss = std::make_shared<AirJumpPlay>();
    loss->steer = false;
    return {{playAirJumpUntil(win, boostShown), playAirJumpUntil(win, nullptr)}, {playAirJumpUntil(loss, nullptr)},
            {"boost"}};
}
