#include "engine/base/Ref.h"
#include "tests/fuzz/NetFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gamefuzz::packageUnpack(data, size);
    engine::AutoreleasePool::current().drain();  // what the input made, as a frame's end would
    return 0;
}
