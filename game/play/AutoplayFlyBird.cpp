#include "game/play/AutoplayMiniGames.h"

// The bot's play of miniGameFlyBird: none until the game is built.
MiniGameAutoplay flyBirdAutoplay() { return {}; }
