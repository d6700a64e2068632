#include "game/minigames/miniGameUtils.h"

#include <cstdlib>

int miniGameUtils::getRandomInt(int a, int b) {
    // lrand48 gives 0 .. 2^31 - 1, so the scaled value stays below b - a + 1.
    const double unit = static_cast<double>(lrand48()) / 2147483648.0;
    return static_cast<int>(unit * (static_cast<double>(b) - a + 1) + a);
}

bool miniGameUtils::getRandomBool(float percent) {
    return percent > static_cast<float>(getRandomInt(0, 10001)) / 100.0f;
}
