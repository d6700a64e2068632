// The bot's play of darts: it keeps a finger down, so every dart aims as soon as it is loaded,
// steers the joystick until the aim sits on its spot and lifts the finger while the marker
// passes the gauge centre, where the dart lands on the aim. To win it aims at the treble 20; to
// lose, at the double 1 on the board's edge, where a dart scores 2 at best.
#include "game/play/AutoplayMiniGames.h"
#include "game/play/AutoplaySteps.h"

#include "engine/scene/Sprite.h"
#include "game/minigames/dart/miniGameDart.h"
#include "game/minigames/miniGameMath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace autoplay;

namespace {

struct DartPlay {
    float distance = 115.5f;  // of the spot from the board centre
    float angle = 90;         // its direction: the 20 is straight up
    bool down = false;
    int throws = 0;
    int frames = 0;          // since the last touch down: a tap needs one frame between its ends
};

constexpr float kOnSpot = 1.5f;
constexpr float kGaugeLow = 0.04f;
constexpr engine::Vec2 kFingerRest{320, 260};  // low in the play area, clear of the board

Autoplay::Action playDartUntil(std::shared_ptr<DartPlay> play, std::function<bool(miniGameDart*)> until) {
    auto summary = [play](miniGameDart* game) {
        return "score " + std::to_string(game->getScore()) + " after " + std::to_string(play->throws) + " darts";
    };
    return playMiniGameUntil<miniGameDart>("darts", std::move(until), summary, [play](miniGameDart* game) {
        ++play->frames;
        if (!play->down) {
            GameProbe::touchDown(kFingerRest);
            play->down = true;
            play->frames = 0;
            return;
        }
        if (game->getDartState() != miniGameDart::DART_AIMING)
            return;
        const engine::Vec2 spot =
            game->getBoardCentre() + miniGameMath::getVectorBySpeedAndAngle(play->distance, play->angle);
        const engine::Vec2 toSpot = spot - game->getAimPoint();
        const float off = toSpot.length();
        engine::Sprite* wheel = game->getJoystick();
        const engine::Vec2 centre = wheel->getPosition();
        if (off <= kOnSpot) {
            GameProbe::touchMove(centre);  // the knob back in the middle: the aim holds still
            const float value = game->getGaugeValue();
            if (value <= kGaugeLow && play->frames > 1) {
                GameProbe::touchUp(centre);
                play->down = false;
                ++play->throws;
            }
            return;
        }
        // The knob's reach for a drift that closes most of the gap in a few frames.
        const float reach = wheel->getContentSize().width / 2 - game->getKnob()->getContentSize().width / 2;
        const float drift = std::min(miniGameDart::kMaxDrift, off * 10);
        const float r = reach * std::pow(drift / miniGameDart::kMaxDrift, 1 / 1.5f);
        GameProbe::touchMove(centre + toSpot * (r / off));
    });
}

// A picture's moment: aiming with the gauge well up, three darts on the board already.
bool aimingShown(miniGameDart* game) {
    return game->getDartsThrown() >= 4 && game->getDartState() == miniGameDart::DART_AIMING &&
           game->getGaugeValue() > 0.4f && game->getJoystick()->getOpacity() == 255;
}

}  // namespace

MiniGameAutoplay dartAutoplay() {
    auto win = std::make_shared<DartPlay>();
    auto loss = std::make_shared<DartPlay>();
    loss->distance = 195;
    loss->angle = 72;  // the 1
    return {{playDartUntil(win, aimingShown), playDartUntil(win, nullptr)}, {playDartUntil(loss, nullptr)}, {"aim"}};
}
