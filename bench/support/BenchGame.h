#pragma once

// The real game launched for a benchmark: the built Resources, a writable folder of the
// benchmark's own, English, no sound device, a fixed seed and no content update.
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "game/app/GameApp.h"

#include <string>

namespace bench {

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
