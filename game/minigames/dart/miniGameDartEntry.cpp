#include "game/minigames/miniGameTable.h"

// The pack's way into this game: nullptr until the game is built (the pack logs that).
miniBaseGame* createMiniGameDart() { return nullptr; }
