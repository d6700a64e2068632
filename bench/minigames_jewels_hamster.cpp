// The jewels and whack-a-hamster games: one logic frame at each one's busiest moment (a
// whole-board burst and refill of 64 jewels; twelve busy holes with numbers floating), and a
// whole game played by the bot, logic only and drawn by the GLES2 renderer when the machine
// can make a headless context. "x_real_time" is game seconds per wall second.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "game/app/GameApp.h"
#include "game/minigames/hamster/miniGameHamster.h"
#include "game/minigames/hamster/miniHamsterObj.h"
#include "game/minigames/jewels/miniGameJewels.h"
#include "game/minigames/jewels/miniJewelShape.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/AutoplayMiniGames.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using bench::dataDir;
using bench::frames;

// A benchmark launches the game, lets openGame() reach a playing mini-game, runs the director in
// fixed steps and ends with shutDown(). The burst and busy-field benchmarks rebuild their heavy
// moment with the timer paused before each measurement, while the whole-game ones let the bot's
// list of actions decide when to step. Rendered variants run the same code with a renderer and
// context that the caller owns and keeps alive throughout.
constexpr float kFrame = 1.0f / 60.0f;

// The app is terminated first, while its renderer is still set; then the director lets go of the
// raw pointer, before the caller destroys the renderer.
void shutDown() {
    GameApp::getInstance()->applicationWillTerminate();
    engine::Director::getInstance()->setRenderer(nullptr);
}

// The game of `index` in the open pack, playing (past its count-in).
miniBaseGame* openGame(int index) {
    // At 60 steps to the second, 480 frames are 8 s of game time.
    frames(60 * 8);  // the logo, then the menu
    miniGameShared* pack = miniGameShared::getInstance();
    pack->openMiniGameSelector([](int) {}, nullptr);
    if (!pack->openMiniGame(index))
        return nullptr;
    frames(60 * 3);
    miniBaseGame* game = pack->getRunningGame();
    // The state is checked, not just the pointer, so a game still in its count-in counts as a
    // failure. Callers must test for null before using the result.
    return game && game->getGameState() == MINI_GAME_STATE_PLAYING ? game : nullptr;
}

// Waits until the board accepts touches and has no gaps to fill, for at most 600 frames (10 s). It
// returns in either case and does not report which.
void settleJewels(miniGameJewels* jewels) {
    for (int frame = 0; frame < 600 && !(jewels->isTouchEnabled() && !jewels->isNeedFill()); ++frame)
        frames(1);
}

void BM_JewelsWholeBoardBurstFrame(benchmark::State& state) {
    bench::launchGame(nullptr, dataDir());
    auto* jewels = dynamic_cast<miniGameJewels*>(openGame(0));
    if (!jewels) {
        state.SkipWithError("the jewels game did not start");
        shutDown();
        return;
    }
    std::int64_t measured = 0;
    for (auto _ : state) {
        // Preparation is untimed: the previous burst has to finish refilling before all cells can
        // be marked again, since getJewel() is used on each one. The clock is refilled so that the
        // game stays in play however many iterations run.
        state.PauseTiming();
        settleJewels(jewels);
        jewels->getTimerBar()->setCurTime(60);  // the clock never runs out here
        for (int row = 0; row < miniGameJewels::kRows; ++row)
            for (int col = 0; col < miniGameJewels::kCols; ++col)
                jewels->getJewel(row, col)->setIsNeedRemove(true);
        jewels->removeSprite();  // 64 jewels shrink with their rings
        state.ResumeTiming();
        // The burst frames, then the refill: 64 new jewels falling, the move check.
        for (int frame = 0; frame < 20; ++frame)
            engine::Director::getInstance()->mainLoop(kFrame);
        // One iteration covers 20 frames, so the reported iteration time is that of the group; the
        // counter below needs the number of single frames.
        measured += 20;
    }
    // A rate divides the frames by the elapsed time, and the inversion turns that into seconds per
    // frame: 200 frames in 0.1 s are 2,000 per second, shown as 0.0005 s.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(measured),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    shutDown();
}
// No iteration count is fixed, so the library may call the function several times while it looks
// for one, and each call launches and shuts down the game.
BENCHMARK(BM_JewelsWholeBoardBurstFrame)->Unit(benchmark::kMillisecond);

void BM_HamsterBusyFieldFrame(benchmark::State& state) {
    bench::launchGame(nullptr, dataDir());
    auto* hamster = dynamic_cast<miniGameHamster*>(openGame(1));
    if (!hamster) {
        state.SkipWithError("the whack-a-hamster game did not start");
        shutDown();
        return;
    }
    frames(60 * 50);  // late in the minute: the fastest spawns
    for (auto _ : state) {
        state.PauseTiming();
        // Setting the clock back on every iteration keeps the game from ending during the
        // measurement.
        hamster->getTimerBar()->setCurTime(30);
        // The first argument runs from 2 to 7 and differs between neighbouring holes: row 0,
        // column 0 gives 2, and row 1, column 2 gives 2 + 3 = 5. The six numbers below are spread
        // at x = 100, 180 and so on up to 500.
        for (int row = 0; row < miniHamsterObj::kHoleRows; ++row)
            for (int col = 0; col < miniHamsterObj::kHoleCols; ++col)
                hamster->spawnObject(2 + (row + col) % 6, col, row);
        for (int i = 0; i < 6; ++i)
            hamster->playGameNumEff(hamster->getHoleField(), 100, {100.0f + 80 * i, 400}, 10, 0);
        state.ResumeTiming();
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    shutDown();
}
BENCHMARK(BM_HamsterBusyFieldFrame)->Unit(benchmark::kMicrosecond);

// One whole game played by the bot to its end.
void playWhole(benchmark::State& state, int index, engine::Renderer* renderer, engine::GlesContext* context) {
    // Two clocks are kept: the game's own time and the wall time of the bot's loop alone.
    // Launching, the menu and the count-in enter neither.
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::launchGame(renderer, dataDir());
        if (context)
            engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
        miniBaseGame* game = openGame(index);
        if (!game) {
            state.SkipWithError("the game did not start");
            break;
        }
        const MiniGameAutoplay play = index == 0 ? jewelsAutoplay() : hamsterAutoplay();
        std::vector<Autoplay::Action> actions = play.win;
        Autoplay bot({});
        // Taken after openGame(), so the seconds spent getting to the game are not counted as
        // play.
        const double startTime = engine::Director::getInstance()->getGameTime();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::size_t next = 0;
        // Each action is polled until it is done. A finished action moves on to the next without a
        // step, so several can complete within one frame; only a pending one advances the game. A
        // failed action ends the play early, and the figures then cover just the part played.
        while (next < actions.size()) {
            std::string why;
            const Autoplay::Progress progress = actions[next](bot, why);
            if (progress == Autoplay::Progress::Failed)
                break;
            if (progress == Autoplay::Progress::Done) {
                ++next;
                continue;
            }
            engine::Director::getInstance()->mainLoop(kFrame);
            if (context)
                bench::finishFrame(*context);
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        gameSeconds += engine::Director::getInstance()->getGameTime() - startTime;
        // The score and the game time are read before shutDown(), which ends the app that the game
        // belongs to.
        state.counters["score"] = game->getScore();
        shutDown();
        state.ResumeTiming();
    }
    // The maximum with 1 avoids dividing by zero when no iteration completed. The ratio below uses
    // the totals: 60 game seconds in 0.5 wall seconds give 120.
    state.counters["game_seconds"] = gameSeconds / std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["x_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}

void BM_JewelsBotGameLogic(benchmark::State& state) { playWhole(state, 0, nullptr, nullptr); }
void BM_HamsterBotGameLogic(benchmark::State& state) { playWhole(state, 1, nullptr, nullptr); }
BENCHMARK(BM_JewelsBotGameLogic)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HamsterBotGameLogic)->Unit(benchmark::kMillisecond)->Iterations(5);

void rendered(benchmark::State& state, int index) {
    // Both owners live in this function, so the raw pointers handed on stay valid until
    // playWhole() returns. Without a renderer nothing is launched.
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    playWhole(state, index, renderer.get(), context.get());
}
void BM_JewelsBotGameRendered(benchmark::State& state) { rendered(state, 0); }
void BM_HamsterBotGameRendered(benchmark::State& state) { rendered(state, 1); }
BENCHMARK(BM_JewelsBotGameRendered)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HamsterBotGameRendered)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// One drawn frame of a game at rest (the jewel board settled; the hamster field with what is up).
void restingFrameRendered(benchmark::State& state, int index) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    bench::launchGame(renderer.get(), dataDir());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    if (!openGame(index)) {
        state.SkipWithError("the game did not start");
        shutDown();
        return;
    }
    // Another 180 untimed frames let the opening movement die down before the first measured one.
    frames(60 * 3);
    for (auto _ : state) {
        // The logic step and finishing the frame on the context are timed together, so the result
        // is the cost of a whole drawn frame.
        engine::Director::getInstance()->mainLoop(kFrame);
        bench::finishFrame(*context);
    }
    shutDown();
}
void BM_JewelsFrameRendered(benchmark::State& state) { restingFrameRendered(state, 0); }
void BM_HamsterFrameRendered(benchmark::State& state) { restingFrameRendered(state, 1); }
BENCHMARK(BM_JewelsFrameRendered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HamsterFrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace
