/*
 * Creates the darts game and returns it through the base-class pointer.
 */
#include "game/minigames/dart/miniGameDart.h"
#include "game/minigames/miniGameTable.h"

miniBaseGame* createMiniGameDart() { return miniGameDart::create(); }
