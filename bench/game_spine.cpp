// The game's spine: launch to the logo's first drawn frame, the switch from the logo to the
// menu, and one frame of the idle menu (logic only, and drawn by the GLES2 renderer on a
// headless context when the machine can make one).
#include "bench/support/BenchGame.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using bench::dataDir;
using bench::frames;

constexpr float kFrame = 1.0f / 60.0f;

// A fresh writable directory for the whole run, removed at exit.
void launch(engine::Renderer* renderer) { bench::launchGame(renderer, dataDir()); }

void shutDown() {
    GameApp::getInstance()->applicationWillTerminate();
    engine::Director::getInstance()->setRenderer(nullptr);
}

void BM_LaunchToFirstLogoFrame(benchmark::State& state) {
    engine::NullRenderer renderer;
    for (auto _ : state) {
        launch(&renderer);
        frames(1);
        state.PauseTiming();
        shutDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstLogoFrame)->Unit(benchmark::kMillisecond);

void BM_SwitchLogoToMenu(benchmark::State& state) {
    engine::NullRenderer renderer;
    launch(&renderer);
    for (auto _ : state) {
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        frames(1);
        state.PauseTiming();
        GameManager::getInstance()->execute(ExecuteType_Logo, nullptr);
        frames(1);
        state.ResumeTiming();
    }
    shutDown();
}
BENCHMARK(BM_SwitchLogoToMenu)->Unit(benchmark::kMillisecond);

void BM_IdleMenuFrameLogic(benchmark::State& state) {
    launch(nullptr);
    frames(60 * 8);  // past the logo and the menu's entrance
    for (auto _ : state)
        engine::Director::getInstance()->mainLoop(kFrame);
    shutDown();
}
BENCHMARK(BM_IdleMenuFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_IdleMenuFrameRendered(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    launch(renderer.get());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    frames(60 * 8);
    for (auto _ : state) {
        engine::Director::getInstance()->mainLoop(kFrame);
        bench::finishFrame(*context);
    }
    shutDown();
}
BENCHMARK(BM_IdleMenuFrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace
