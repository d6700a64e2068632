/*
 * Creates the jewels game and returns it as a miniBaseGame pointer.
 */
#include "game/minigames/jewels/miniGameJewels.h"
#include "game/minigames/miniGameTable.h"

miniBaseGame* createMiniGameJewels() { return miniGameJewels::create(); }
