/*
 * Passes each libFuzzer input unchanged to the particle plist target.
 */
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::particlePlist(data, size);
    return 0;
}
