// The bot's play of whack-a-hamster: once an object has risen enough to be hit, it taps it,
// at a point where no object spawned earlier would take the hit instead. To win it hits every
// hamster, a clock when it needs the time, and never a bomb; to lose, bombs only.
#include "game/play/AutoplayMiniGames.h"
#include "game/play/AutoplaySteps.h"

#include "engine/scene/LabelAtlas.h"
#include "game/minigames/hamster/miniGameHamster.h"
#include "game/minigames/hamster/miniHamsterObj.h"
#include "game/minigames/miniTimerBar.h"

#include <memory>

using namespace autoplay;

namespace {

bool hittable(const miniHamsterObj* obj) {
    return obj->getState() == miniHamsterObj::OBJ_STATE_UP &&
           obj->getPosition().distance(obj->getUpPosition()) < miniGameHamster::kHitReach;
}

// What a tap at `point` (hole-field points) would hit: the game's own rule.
const miniHamsterObj* hitAt(const miniGameHamster* game, const engine::Vec2& point) {
    for (const miniHamsterObj* obj : game->getObjects())
        if (hittable(obj) && obj->getBoundingBox().containsPoint(point))
            return obj;
    return nullptr;
}

struct HamsterPlay {
    bool toWin = true;
    int hits = 0;
    int bombs = 0;
    int clocks = 0;
};

// Every clock adds 3 s, and they come often enough to stretch the minute for good: the bot
// takes one only while it is short of the target with little time left.
constexpr float kClockWhenBelow = 20;
constexpr float kRisenWell = 12;  // from the up position

bool wanted(const HamsterPlay& play, const miniGameHamster* game, const miniHamsterObj* obj) {
    switch (obj->getObjType()) {
    case miniHamsterObj::OBJ_TYPE_BOMB:
        return !play.toWin;
    case miniHamsterObj::OBJ_TYPE_CLOCK:
        return play.toWin && game->getScore() < game->getTargetScore() &&
               game->getTimerBar()->getCurTime() < kClockWhenBelow;
    default:
        return play.toWin;
    }
}

// Plays until `until` holds or the game is over, then says the score and what was hit.
Autoplay::Action playHamsterUntil(std::shared_ptr<HamsterPlay> play, std::function<bool(miniGameHamster*)> until) {
    auto summary = [play](miniGameHamster* game) {
        return "score " + std::to_string(game->getScore()) + " after " + std::to_string(play->hits) + " hits (" +
               std::to_string(play->clocks) + " clocks, " + std::to_string(play->bombs) + " bombs)";
    };
    return playMiniGameUntil<miniGameHamster>("whack-a-hamster", std::move(until), summary, [play](miniGameHamster* game) {
        if (game->isHitting())
            return;
        for (const miniHamsterObj* obj : game->getObjects()) {
            // Risen 40 of 100 is enough for the game; the bot waits for the whole face.
            if (!hittable(obj) || obj->getPosition().distance(obj->getUpPosition()) > kRisenWell ||
                !wanted(*play, game, obj))
                continue;
            // Below the middle first: the object of the row behind covers only its top.
            const engine::Vec2 centre = obj->getPosition();
            for (const engine::Vec2& offset : {engine::Vec2(0, -20), engine::Vec2(0, 10), engine::Vec2(-30, -30),
                                               engine::Vec2(30, -30)}) {
                const engine::Vec2 point = centre + offset;
                if (hitAt(game, point) != obj)
                    continue;
                ++play->hits;
                if (obj->getObjType() == miniHamsterObj::OBJ_TYPE_BOMB)
                    ++play->bombs;
                if (obj->getObjType() == miniHamsterObj::OBJ_TYPE_CLOCK)
                    ++play->clocks;
                GameProbe::tapAt(game->getHoleField()->convertToWorldSpace(point));
                return;
            }
        }
    });
}

// A picture's moment: a hit hamster still shows its dazed face, its number has grown, and
// another object is up.
bool hitShowing(miniGameHamster* game) {
    bool dazed = false, up = false, number = false;
    for (const miniHamsterObj* obj : game->getObjects()) {
        dazed = dazed || (obj->getState() == miniHamsterObj::OBJ_STATE_FINISHED && obj->isHamster() && obj->getOpacity() > 120);
        up = up || hittable(obj);
    }
    for (engine::Node* child : game->getHoleField()->getChildren())
        number = number || (dynamic_cast<engine::LabelAtlas*>(child) && child->getScale() >= 0.6f);
    return dazed && up && number;
}

}  // namespace

MiniGameAutoplay hamsterAutoplay() {
    auto win = std::make_shared<HamsterPlay>();
    auto loss = std::make_shared<HamsterPlay>();
    loss->toWin = false;
    return {{playHamsterUntil(win, hitShowing), playHamsterUntil(win, nullptr)}, {playHamsterUntil(loss, nullptr)}, {"hit"}};
}
