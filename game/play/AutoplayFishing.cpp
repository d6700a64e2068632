#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameFishing: none until the game is built.
MiniGameAutoplay fishingAutoplay() { return {}; }
