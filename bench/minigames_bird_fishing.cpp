// The flying bird and fishing in the real game, logic only: a frame at each game's busiest
// moment (the bird at top speed among the most objects with a bomb bursting; every fish group's
// fish out with the hook dropping through them and bubbles flowing), and each game played whole
// by the bot from the end of its count-in to its game-over screen.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "game/app/GameManager.h"
#include "game/minigames/fishing/miniFishObj.h"
#include "game/minigames/fishing/miniGameFishing.h"
#include "game/minigames/flybird/miniFlyBirdObj.h"
#include "game/minigames/flybird/miniGameFlyBird.h"
#include "game/minigames/miniGameHost.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/AutoplayMiniGames.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using bench::frames;

miniGameShared* pack() { return miniGameShared::getInstance(); }

// The real game on its main menu with one game of the pack open and past its count-in.
class OpenGame {
public:
    explicit OpenGame(int index) {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-birdfish-XXXXXX").string();
        dataDir_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
        engine::setLogToStderr(false);
        bench::launchGame(nullptr, dataDir_);
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        frames(150);
        reopen(index);
    }
    ~OpenGame() {
        pack()->closeMiniGames();
        frames(1);
        GameApp::getInstance()->applicationWillTerminate();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    OpenGame(const OpenGame&) = delete;
    OpenGame& operator=(const OpenGame&) = delete;

    void reopen(int index) {
        if (pack()->isOpen()) {
            pack()->closeMiniGames();
            frames(1);
        }
        miniGameHost::open(miniGameHost::Opening::Selector, false, "hl_zs.png", [](int) {});
        frames(20);
        pack()->openMiniGame(index);
        frames(140);  // the count-in
    }
    miniBaseGame* game() const { return pack()->getRunningGame(); }

private:
    std::string dataDir_;
};

void BM_FlyBirdTopSpeedFrame(benchmark::State& state) {
    OpenGame open(2);
    auto* bird = dynamic_cast<miniGameFlyBird*>(open.game());
    if (!bird) {
        state.SkipWithError("no flying bird");
        return;
    }
    // The bird is held in the middle, jumping, and the clock full, so the game never ends.
    auto hold = [bird] {
        bird->getBird()->setPositionY(600);
        bird->birdJump();
        bird->getTimerBar()->setCurTime(60);
    };
    while (bird->getSpeed() < miniGameFlyBird::kMaxSpeed) {
        hold();
        frames(1);
    }
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hold();
        if (frame++ % 24 == 0)  // a burst lasts 0.4 s: one always shows
            bird->addGameObjAt(miniFlyBirdObj::OBJ_TYPE_BOMB, bird->getBird()->getPosition());
        state.ResumeTiming();
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    state.counters["objects"] = static_cast<double>(bird->getObjects().size());
}
BENCHMARK(BM_FlyBirdTopSpeedFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_FishingFullSeaFrame(benchmark::State& state) {
    OpenGame open(5);
    auto* fishing = dynamic_cast<miniGameFishing*>(open.game());
    if (!fishing) {
        state.SkipWithError("no fishing");
        return;
    }
    while (fishing->getTotalTime() < 31) {  // every group has started
        fishing->getTimerBar()->setCurTime(60);
        frames(1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        fishing->getTimerBar()->setCurTime(60);
        if (fishing->getHookState() == miniGameFishing::HOOK_SWINGING)
            fishing->hookFlyOut();
        for (miniObjFishingInfo* group : fishing->getFishGroups())
            group->countdown = 0;  // each group's next fish comes at once
        state.ResumeTiming();
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    state.counters["fish"] = static_cast<double>(fishing->getFishes().size());
}
BENCHMARK(BM_FishingFullSeaFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The bot's winning play, from the end of the count-in to the game-over screen.
void playWhole(benchmark::State& state, int index, MiniGameAutoplay (*play)()) {
    OpenGame open(index);
    for (auto _ : state) {
        Autoplay bot({});
        int count = 0;
        for (Autoplay::Action& action : play().win) {
            std::string why;
            while (count < 70 * 60 && action(bot, why) == Autoplay::Progress::Pending) {
                engine::Director::getInstance()->mainLoop(kFrame);
                ++count;
            }
        }
        state.counters["frames"] = count;
        state.counters["score"] = open.game() ? open.game()->getScore() : -1;
        state.PauseTiming();
        open.reopen(index);
        state.ResumeTiming();
    }
}

void BM_FlyBirdWholeGameByTheBot(benchmark::State& state) { playWhole(state, 2, flyBirdAutoplay); }
BENCHMARK(BM_FlyBirdWholeGameByTheBot)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FishingWholeGameByTheBot(benchmark::State& state) { playWhole(state, 5, fishingAutoplay); }
BENCHMARK(BM_FishingWholeGameByTheBot)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
