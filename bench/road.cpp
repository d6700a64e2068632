// The bot's whole road as `dentist --headless --autoplay` plays it: a fresh data folder each
// time, nothing drawn, one 1/60 s frame per step of the bot. The counter game_s_per_wall_s is
// how many seconds of game time pass in one second of wall time; screen builds dominate it.
// game_s_per_cpu_s is the same per second of the process's CPU time (all threads): on one
// otherwise idle core the two agree, and on a loaded machine the CPU figure is the steadier.
#include "engine/director/Director.h"
#include "game/play/Autoplay.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace {

void BM_BotRoad(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        long frames = 0;
        bool failed = false;
        std::string failure;
        {
            gametest::GameOptions options;
            options.draw = false;  // headless runs draw only what they capture
            gametest::HeadlessGame game(options);
            Autoplay bot(Autoplay::standardSteps());
            // An hour of game time at most, far beyond the road.
            for (; frames < 60L * 3600 && bot.advance(); ++frames)
                game.frames(1);
            failed = bot.failed() || !bot.finished();
            failure = bot.failed() ? bot.failure() : "the road did not end";
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        gameSeconds += static_cast<double>(frames) / 60.0;
        if (failed) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
}
BENCHMARK(BM_BotRoad)->MeasureProcessCPUTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
