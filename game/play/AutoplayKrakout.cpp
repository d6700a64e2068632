#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameKrakout: none until the game is built.
MiniGameAutoplay krakoutAutoplay() { return {}; }
