/*
 * Creates the air jump game and returns it through the base-class pointer.
 */
#include "game/minigames/airjump/miniGameAirJump.h"
#include "game/minigames/miniGameTable.h"

miniBaseGame* createMiniGameAirJump() { return miniGameAirJump::create(); }
