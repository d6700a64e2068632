/*
 * Gives out a new hamster game as a plain mini game pointer.
 */
#include "game/minigames/hamster/miniGameHamster.h"
#include "game/minigames/miniGameTable.h"

miniBaseGame* createMiniGameHamster() { return miniGameHamster::create(); }
