#pragma once

#include "bench/support/BenchGame.h"
#include "tests/gamesupport/GalleryScreen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace bench {

// The gallery entry `name` reached on a fresh install, nothing drawn, with the process's shared
// context current; nullptr after skipping the benchmark with the reason (no context, no such
// entry, its commands failed).
inline std::unique_ptr<gametest::HeadlessGame> reachGalleryScreen(benchmark::State& state, const std::string& name) {
    HeadlessGl& gl = sharedGl();
    if (!gl.renderer) {
        state.SkipWithError(kNoGl);
        return nullptr;
    }
    const GalleryEntry* entry = gametest::findGalleryEntry(name);
    if (!entry) {
        state.SkipWithError("no such gallery entry");
        return nullptr;
    }
    gl.context->makeCurrent();
    auto game = std::make_unique<gametest::HeadlessGame>(gametest::galleryOptions());
    std::string error;
    if (!gametest::reachGalleryEntry(*entry, *game, &error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return game;
}

}  // namespace bench
