#include "game/minigames/krakout/miniGameKrakout.h"
#include "game/minigames/miniGameTable.h"

// The pack's way into the brick breaker.
miniBaseGame* createMiniGameKrakout() { return miniGameKrakout::create(); }
