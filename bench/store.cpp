/*
 * Times a changing integer write followed by its read-back on the process-wide key-value store,
 * opened in a new temporary folder; set-up and clean-up stay outside the timed loop.
 */
#include "engine/platform/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One durable write and one read, as the game does when a coin is earned.
void storeSetThenGetInteger(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dentist-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on pattern is the name of the new folder.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temp dir");
        return;
    }
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    if (!store.open(pattern + "/store.db")) {
        state.SkipWithError("store did not open");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        store.setIntegerForKey("coins", ++value);
        benchmark::DoNotOptimize(store.getIntegerForKey("coins"));
    }
    store.close();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(storeSetThenGetInteger);

}  // namespace
