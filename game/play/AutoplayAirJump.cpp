#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameAirJump: none until the game is built.
MiniGameAutoplay airJumpAutoplay() { return {}; }
