#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameDart: none until the game is built.
MiniGameAutoplay dartAutoplay() { return {}; }
