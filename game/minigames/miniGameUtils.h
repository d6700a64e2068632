#pragma once

// The pack's random numbers, from the C library's 48-bit generator that the game seeds once
// at launch (the pack never seeds it).
class miniGameUtils {
public:
    // Uniform in a..b, both included.
    static int getRandomInt(int a, int b);
    // true with a probability of about `percent` per cent.
    static bool getRandomBool(float percent);
};
