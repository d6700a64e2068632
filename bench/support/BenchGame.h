#pragma once

// The real game launched for a benchmark: the built Resources, a writable folder of the
// benchmark's own, English, no sound device, a fixed seed and no content update.
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "game/app/GameApp.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

// A writable folder for the benchmark's game, made once per process.
inline const std::string& dataDir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern : "/tmp");
    }();
    return dir;
}

// Runs `count` frames of 1/60 s.
inline void frames(int count) {
    for (int i = 0; i < count; ++i)
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// Ends a rendered frame as a display would: the swap, then a wait until the GPU (llvmpipe's
// threads, or the one pinned core) has finished every pixel of it. Without the wait a headless
// swap returns at once and a figure shows only the cost of recording the draws.
inline void finishFrame(engine::GlesContext& context) {
    context.swap();
    glFinish();
}

// A headless GLES2 context and the renderer drawing on it. The renderer is null when the
// machine can make no context; declared in this order so the renderer goes before its context.
struct HeadlessGl {
    std::unique_ptr<engine::GlesContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
};

inline constexpr const char* kNoGl = "no headless GLES2 context on this machine";

inline HeadlessGl makeGl(int wide = 640, int high = 960) {
    HeadlessGl gl;
    gl.context = engine::GlesContext::create(false, "bench", wide, high);
    if (gl.context)
        gl.renderer = engine::GlesRenderer::create();
    return gl;
}

// A context of the benchmark's own; without one the benchmark is skipped with the reason
// (test `renderer` and return).
inline HeadlessGl openGl(benchmark::State& state) {
    HeadlessGl gl = makeGl();
    if (!gl.renderer)
        state.SkipWithError(kNoGl);
    return gl;
}

// One context for the process, kept to the end (the driver's exit tears it down).
inline HeadlessGl& sharedGl() {
    static HeadlessGl* gl = new HeadlessGl(makeGl());
    return *gl;
}

// `renderer` may be nullptr for logic-only figures (then nothing is drawn).
inline void launchGame(engine::Renderer* renderer, const std::string& writableDir) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({});
    files.setResourceRoot(DENTIST_RESOURCES_DIR);
    files.setWritablePath(writableDir);
    engine::Device::setLanguageOverride("en");
    engine::Audio::install(nullptr);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize({640, 960});
    director->setRenderer(renderer);
    director->setDrawEveryFrame(renderer != nullptr);
    GameApp::LaunchOptions options;
    options.seed = 1;
    options.contentUpdate = false;
    GameApp::getInstance()->applicationDidFinishLaunching(options);
}

}  // namespace bench
