#pragma once
// The bot in the mini-game pack. AutoplayMiniGames.cpp opens the pack from the menus, spins
// the slot picker and, for every game that has a play, launches it twice: once to win, once
// to lose. Each game's play lives in its own file (AutoplayJewels.cpp, ...).

#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameShared.h"
#include "game/play/Autoplay.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the bot does in one game after its count-in (the game is in state 1). The actions run
// in order, polled once a frame; the play is over when the game has ended, which the pack
// step waits for (up to 70 s of game time), then it checks the game-over panel's result.
struct MiniGameAutoplay {
    std::vector<Autoplay::Action> win;   // should reach the target; empty: the game is not played
    std::vector<Autoplay::Action> loss;  // should end below it; empty: let the clock run out idle
    // Moments of the win worth a picture: the first winShots.size() actions of `win` each end a
    // step of the round named after them, and its picture shows that moment; the rest play on.
    std::vector<std::string> winShots;
};

// One per game, each in its own file; empty until the game is built.
MiniGameAutoplay jewelsAutoplay();
MiniGameAutoplay hamsterAutoplay();
MiniGameAutoplay flyBirdAutoplay();
MiniGameAutoplay airJumpAutoplay();
MiniGameAutoplay findDiffAutoplay();
MiniGameAutoplay fishingAutoplay();
MiniGameAutoplay krakoutAutoplay();
MiniGameAutoplay dartAutoplay();

// The pack's running game when it is a `Game`, else nullptr.
template <class Game>
Game* runningMiniGame() {
    return dynamic_cast<Game*>(miniGameShared::getInstance()->getRunningGame());
}

// A play of the running `Game`, polled once a frame: it fails, saying "no <what> game is
// running", without one; it is done, saying `summary`, once the game is over or `until` (when
// set) holds; otherwise `playFrame` plays a frame while the game is in play (state 1).
template <class Game>
Autoplay::Action playMiniGameUntil(std::string what, std::function<bool(Game*)> until,
                                   std::function<std::string(Game*)> summary, std::function<void(Game*)> playFrame) {
    return [what = std::move(what), until = std::move(until), summary = std::move(summary),
            playFrame = std::move(playFrame)](Autoplay& bot, std::string& why) {
        Game* game = runningMiniGame<Game>();
        if (!game) {
            why = "no " + what + " game is running";
            return Autoplay::Progress::Failed;
        }
        if (game->getGameState() == MINI_GAME_STATE_OVER || (until && until(game))) {
            bot.say(summary(game));
            return Autoplay::Progress::Done;
        }
        if (game->getGameState() == MINI_GAME_STATE_PLAYING)
            playFrame(game);
        return Autoplay::Progress::Pending;
    };
}
