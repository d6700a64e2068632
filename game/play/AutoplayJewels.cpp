#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameJewels: none until the game is built.
MiniGameAutoplay jewelsAutoplay() { return {}; }
