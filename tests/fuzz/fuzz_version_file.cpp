#include "engine/base/Ref.h"
#include "tests/fuzz/GameFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gamefuzz::versionFile(data, size);
    engine::AutoreleasePool::current().drain();  // what the input made, as a frame's end would
    return 0;
}
