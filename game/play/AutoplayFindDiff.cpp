#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameFindDiff: none until the game is built.
MiniGameAutoplay findDiffAutoplay() { return {}; }
