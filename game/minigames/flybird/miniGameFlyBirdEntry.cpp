/*
 * Creates the flying-bird game and returns it as a miniBaseGame pointer.
 */
#include "game/minigames/flybird/miniGameFlyBird.h"
#include "game/minigames/miniGameTable.h"

miniBaseGame* createMiniGameFlyBird() { return miniGameFlyBird::create(); }
