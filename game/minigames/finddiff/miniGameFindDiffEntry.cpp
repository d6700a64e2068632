/*
 * Creates the odd-picture game and returns it through the base-class pointer.
 */
#include "game/minigames/finddiff/miniGameFindDiff.h"
#include "game/minigames/miniGameTable.h"

miniBaseGame* createMiniGameFindDiff() { return miniGameFindDiff::create(); }
