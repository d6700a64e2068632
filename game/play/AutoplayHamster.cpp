#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameHamster: none until the game is built.
MiniGameAutoplay hamsterAutoplay() { return {}; }
