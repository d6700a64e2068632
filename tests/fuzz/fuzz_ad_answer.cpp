/*
 * Passes each libFuzzer input unchanged to the ad answer target.
 */
#include "tests/fuzz/GameFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gamefuzz::adAnswer(data, size);
    return 0;
}
