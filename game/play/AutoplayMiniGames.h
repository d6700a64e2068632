#pragma once
// The bot in the mini-game pack. AutoplayMiniGames.cpp opens the pack from the menus, spins
// the slot picker and, for every game that has a play, launches it twice: once to win, once
// to lose. Each game's play lives in its own file (AutoplayJewels.cpp, ...).

#include "game/play/Autoplay.h"

#include <string>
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
