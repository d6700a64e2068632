/*
 * Creates the fishing game and returns it as a miniBaseGame pointer.
 */
#include "game/minigames/fishing/miniGameFishing.h"
#include "game/minigames/miniGameTable.h"

miniBaseGame* createMiniGameFishing() { return miniGameFishing::create(); }
