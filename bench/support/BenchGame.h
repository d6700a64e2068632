#pragma once

// The real game launched for a benchmark: the built Resources, a writable folder of the
// benchmark's own, English, no sound device, a fixed seed and no content update.
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/gles2/GlesContext.h"
#include "game/app/GameApp.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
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
