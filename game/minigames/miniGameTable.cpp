/*
 * Keeps the pack's writable game table; lookups hand out references into it, so a create function
 * swapped in here takes effect at the next lookup or through a reference already held.
 */
#include "game/minigames/miniGameTable.h"

namespace {

miniGameEntry gEntries[kMiniGameCount] = {
    {"miniGameJewels", "jewels", 3900, &createMiniGameJewels},
    {"miniGameHamster", "hamster", 900, &createMiniGameHamster},
    {"miniGameFlyBird", "flybird", 300, &createMiniGameFlyBird},
    {"miniGameAirJump", "airjump", 5000, &createMiniGameAirJump},
    {"miniGameFindDiff", "finddiff", 300, &createMiniGameFindDiff},
    {"miniGameFishing", "fishing", 500, &createMiniGameFishing},
    {"miniGameKrakout", "krakout", 900, &createMiniGameKrakout},
    {"miniGameDart", "dart", 400, &createMiniGameDart},
};

}  // namespace

const miniGameEntry& getMiniGameEntry(int index) {
    // Index 7 gives the last entry, while 8 or -1 falls back to entry 0.
    return gEntries[index >= 1 && index < kMiniGameCount ? index : 0];
}

miniGameCreateFunc setMiniGameCreateFunc(int index, miniGameCreateFunc create) {
    if (index < 0 || index >= kMiniGameCount)
        return nullptr;
    // Handing this pointer back in a second call restores the entry.
    miniGameCreateFunc previous = gEntries[index].create;
    gEntries[index].create = create;
    return previous;
}
