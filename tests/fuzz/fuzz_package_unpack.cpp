#include "tests/fuzz/NetFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gamefuzz::packageUnpack(data, size);
    return 0;
}
