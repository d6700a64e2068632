// The brick breaker: one frame of logic at its busiest (a full wall of the 140-brick layout,
// nine balls or more in play, two missiles riding or flying, prizes falling), and a whole
// minute played by the bot, logic only and drawn (GLES2 on a headless context when the
// machine can make one). The whole-game figures report game seconds per wall second.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/minigames/krakout/miniBrickObj.h"
#include "game/minigames/krakout/miniGameKrakout.h"
#include "game/minigames/krakout/miniKrakoutBallObj.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/AutoplayMiniGames.h"
#include "game/play/GameProbe.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kMenuSeconds = 7.5;    // logo and the menu's entrance
constexpr double kCountInSeconds = 2.3;

using bench::frames;

// The game launched on a scratch folder, on the menu, ready to open the brick breaker.
class KrakoutBench {
public:
    explicit KrakoutBench(engine::Renderer* renderer) {
        bench::launchGame(renderer, data_.path());
        frames(static_cast<int>(kMenuSeconds * 60));
    }
    ~KrakoutBench() {
        GameApp::getInstance()->applicationWillTerminate();
        engine::Director::getInstance()->setRenderer(nullptr);
    }
    KrakoutBench(const KrakoutBench&) = delete;
    KrakoutBench& operator=(const KrakoutBench&) = delete;

    // A fresh game past its count-in; nullptr with `why` when it did not start.
    miniGameKrakout* open(std::string& why) {
        if (miniGameShared::getInstance()->isOpen())
            miniGameShared::getInstance()->closeMiniGames();
        frames(1);
        if (!GameProbe::openDialog("miniGame:6", &why))
            return nullptr;
        frames(static_cast<int>(kCountInSeconds * 60));
        return dynamic_cast<miniGameKrakout*>(miniGameShared::getInstance()->getRunningGame());
    }

private:
    gametest::ScratchDir data_;
};

// Tops the game up to its busiest: the 140-brick wall without bombs, at least nine balls, two
// missiles, three prizes on their way down, and time on the clock.
void makeBusy(miniGameKrakout& game) {
    if (game.getBricks().size() < 100) {
        for (int i = 0; i < 100 && (game.getLayoutIndex() != 1 || game.getBricks().size() < 140); ++i)
            game.initBrickArray();
        for (miniBrickObj* brick : game.getBricks())
            if (brick->getRewardItem() == miniBrickObj::kRewardBomb)
                brick->setRewardItem(miniBrickObj::kRewardBalls);
    }
    if (!game.isBallLaunched())
        GameProbe::tapAt(game.getBox()->convertToWorldSpace({320, 600}));
    while (game.getBalls().size() < 9)
        game.addMultiBall(2);
    // Caught prizes keep adding balls: the extras go, so the count stays near nine.
    for (std::size_t i = 12; i < game.getBalls().size(); ++i)
        game.getBalls().at(i)->ballDestory();
    while (game.getMissiles().size() < 2)
        game.loadMissile();
    while (game.getPrizes().size() < 3)
        game.addPropGift(miniBrickObj::kRewardBalls, {100.0f + 200 * game.getPrizes().size(), 600});
    game.getTimerBar()->setCurTime(60);
}

void busiestFrames(benchmark::State& state, engine::Renderer* renderer, const std::function<void()>& afterFrame) {
    KrakoutBench bench(renderer);
    std::string why;
    miniGameKrakout* game = bench.open(why);
    if (!game) {
        state.SkipWithError(why.c_str());
        return;
    }
    int frame = 0;
    std::size_t balls = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            state.PauseTiming();
            makeBusy(*game);
            balls = std::max(balls, game->getBalls().size());
            state.ResumeTiming();
        }
        engine::Director::getInstance()->mainLoop(kFrame);
        afterFrame();
    }
    if (game->getGameState() != MINI_GAME_STATE_PLAYING)
        state.SkipWithError("the game ended on the way");
    state.counters["balls"] = static_cast<double>(balls);
}

bench::HeadlessGl makeGl(benchmark::State& state) {
    bench::HeadlessGl gl = bench::openGl(state);
    if (gl.context)
        engine::Director::getInstance()->setFrameSize(gl.context->getDrawableSize());
    return gl;
}

void BM_KrakoutBusiestFrameLogic(benchmark::State& state) { busiestFrames(state, nullptr, [] {}); }
BENCHMARK(BM_KrakoutBusiestFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_KrakoutBusiestFrameRendered(benchmark::State& state) {
    bench::HeadlessGl gl = makeGl(state);
    if (!gl.renderer)
        return;
    busiestFrames(state, gl.renderer.get(), [&gl] { bench::finishFrame(*gl.context); });
}
BENCHMARK(BM_KrakoutBusiestFrameRendered)->Unit(benchmark::kMillisecond);

// One minute played by the bot to a win, frame by frame until the game-over panel.
void playBotGames(benchmark::State& state, engine::Renderer* renderer, const std::function<void()>& afterFrame) {
    KrakoutBench bench(renderer);
    double gameSeconds = 0;
    int score = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string why;
        miniGameKrakout* game = bench.open(why);
        if (!game) {
            state.SkipWithError(why.c_str());
            return;
        }
        Autoplay bot({{"play", krakoutAutoplay().win, false}});
        state.ResumeTiming();
        int played = 0;
        while (bot.advance() && played < 70 * 60) {
            engine::Director::getInstance()->mainLoop(kFrame);
            afterFrame();
            ++played;
        }
        gameSeconds += played * kFrame;
        score = game->getScore();
    }
    state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["score"] = score;
}

void BM_KrakoutGameByBotLogic(benchmark::State& state) { playBotGames(state, nullptr, [] {}); }
BENCHMARK(BM_KrakoutGameByBotLogic)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KrakoutGameByBotRendered(benchmark::State& state) {
    bench::HeadlessGl gl = makeGl(state);
    if (!gl.renderer)
        return;
    playBotGames(state, gl.renderer.get(), [&gl] { bench::finishFrame(*gl.context); });
}
BENCHMARK(BM_KrakoutGameByBotRendered)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
