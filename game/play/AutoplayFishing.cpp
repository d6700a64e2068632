// The bot's play of fishing. While the hook swings it forecasts, frame by frame with the
// game's own rules, what a drop now would grab first (each fish moving on at its speed) and
// taps when that is worth it: early on only the better fish, near the end anything. To lose
// it never taps.
#include "game/play/AutoplayMiniGames.h"
#include "game/play/AutoplaySteps.h"

#include "engine/scene/LabelAtlas.h"
#include "game/minigames/fishing/miniFishObj.h"
#include "game/minigames/fishing/miniGameFishing.h"
#include "game/minigames/miniTimerBar.h"

#include <cmath>
#include <memory>

using namespace autoplay;

namespace {

constexpr float kStep = 1 / 60.0f;
constexpr float kDegrees = 3.14159265f / 180;

struct FishingPlay {
    bool toWin = true;
    int casts = 0;
    int fish = 0;
};

// The fish a drop starting now would grab, or nullptr when it would come back empty.
const miniFishObj* forecastCatch(const miniGameFishing* game) {
    const engine::Vec2 boat = game->getBoatPoint();
    const engine::Size hook = game->getHookSize();
    const float width = game->getField()->getContentSize().width;
    const float angle = game->getHookAngle() * kDegrees;
    float rope = game->getRopeRestLength();
    for (float t = kStep; t < 3; t += kStep) {
        // The hook's centre hangs 0.45 of its height below the rope's end; the pivot turns
        // clockwise by the angle.
        const float reach = rope + 0.45f * hook.height;
        const engine::Vec2 centre = boat + engine::Vec2(-reach * std::sin(angle), -reach * std::cos(angle));
        const engine::Rect box(centre.x - hook.width / 2, centre.y - hook.height / 2, hook.width, hook.height);
        if (box.getMinX() < miniGameFishing::kAreaMargin || box.getMaxX() > width - miniGameFishing::kAreaMargin ||
            box.getMinY() < miniGameFishing::kAreaBottom)
            return nullptr;
        for (const miniFishObj* fish : game->getFishes()) {
            if (fish->getState() != miniFishObj::FISH_STATE_SWIMMING)
                continue;
            engine::Rect body = fish->getBoundingBox();
            const float dx = fish->getTagPos().x - fish->getPositionX();
            if (fish->getMoveSpeed() > 0 && std::abs(dx) > 1)
                body.origin.x += (dx > 0 ? 1 : -1) * fish->getMoveSpeed() * t;
            // Fish that show up in place fade out when their stay ends; the bot aims only at
            // those in view.
            if (fish->getMoveSpeed() == 0 && fish->getOpacity() < 200)
                continue;
            if (body.intersectsRect(box))
                return fish;
        }
        rope += miniGameFishing::kRopeSpeed * kStep;
    }
    return nullptr;
}

int worthCasting(const miniGameFishing* game) {
    const float left = game->getTimerBar()->getCurTime();
    return left < 12 ? 1 : left < 30 ? 15 : 20;
}

Autoplay::Action playFishingUntil(std::shared_ptr<FishingPlay> play, std::function<bool(miniGameFishing*)> until) {
    auto summary = [play](miniGameFishing* game) {
        return "score " + std::to_string(game->getScore()) + " after " + std::to_string(play->casts) + " casts";
    };
    return playMiniGameUntil<miniGameFishing>("fishing", std::move(until), summary, [play](miniGameFishing* game) {
        if (!play->toWin || game->getHookState() != miniGameFishing::HOOK_SWINGING)
            return;
        const miniFishObj* fish = forecastCatch(game);
        if (!fish || fish->getFishInfo()->score < worthCasting(game))
            return;
        ++play->casts;
        const engine::Size& size = game->getPlaySize();
        GameProbe::tapAt(game->convertToWorldSpace({size.width / 2, size.height / 2}));
    });
}

// A picture's moment: a fish hangs on the hook being reeled in and several kinds swim.
bool fishOnTheHook(miniGameFishing* game) {
    int swimming = 0;
    for (const miniFishObj* fish : game->getFishes())
        swimming += fish->getState() == miniFishObj::FISH_STATE_SWIMMING && fish->getOpacity() > 200 &&
                    fish->getPositionX() > 0 && fish->getPositionX() < game->getPlaySize().width;
    return game->getCaughtFish() && game->getHookState() == miniGameFishing::HOOK_REELING &&
           game->getRopeLength() > 200 && swimming >= 3;
}

// A landed fish's number is still large.
bool numberShowing(miniGameFishing* game) {
    for (engine::Node* child : game->getField()->getChildren())
        if (dynamic_cast<engine::LabelAtlas*>(child) && child->getScale() >= 0.8f)
            return true;
    return false;
}

}  // namespace

MiniGameAutoplay fishingAutoplay() {
    auto win = std::make_shared<FishingPlay>();
    auto loss = std::make_shared<FishingPlay>();
    loss->toWin = false;
    return {{playFishingUntil(win, fishOnTheHook), playFishingUntil(win, numberShowing), playFishingUntil(win, nullptr)},
            {playFishingUntil(loss, nullptr)},
            {"hooked", "landed"}};
}
