// Find the odd one, darts and air jump in the real game, without drawing: one logic frame at
// each game's busiest moment (the largest grid growing in; aiming with landed darts fading;
// boosting through a group while the next spawns) and each game played whole by the bot to its
// win, from the end of the count-in to the game-over screen.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/minigames/airjump/miniAirJumpObj.h"
#include "game/minigames/airjump/miniGameAirJump.h"
#include "game/minigames/dart/miniGameDart.h"
#include "game/minigames/finddiff/miniGameFindDiff.h"
#include "game/minigames/miniGameHost.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/AutoplayMiniGames.h"
#include "game/play/GameProbe.h"

#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCountInFrames = 140;

using bench::frames;

miniGameShared* pack() { return miniGameShared::getInstance(); }

// The real game on its main menu with the pack open and game `index` past its count-in.
class PlayingGame {
public:
    explicit PlayingGame(int index) {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-arcade-XXXXXX").string();
        dataDir_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
        engine::setLogToStderr(false);
        bench::launchGame(nullptr, dataDir_);
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        frames(150);
        open(index);
    }
    ~PlayingGame() {
        GameApp::getInstance()->applicationWillTerminate();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    PlayingGame(const PlayingGame&) = delete;
    PlayingGame& operator=(const PlayingGame&) = delete;

    static void open(int index) {
        miniGameHost::open(miniGameHost::Opening::Selector, false, "hl_zs.png", [](int) {});
        frames(20);
        pack()->openMiniGame(index);
        frames(kCountInFrames);
    }

private:
    std::string dataDir_;
};

template <typename T>
T* running() {
    return dynamic_cast<T*>(pack()->getRunningGame());
}

// The bot taps the odd picture of every grid until level 10's 7 x 7 grids; then each round
// clears the grid and times one frame of the next one growing in.
void BM_FindDiffLargestGridGrowing(benchmark::State& state) {
    PlayingGame game(4);
    auto* findDiff = running<miniGameFindDiff>();
    while (findDiff->getLevel() < miniGameFindDiff::kMaxLevel) {
        if (!findDiff->isBusy() && !findDiff->getIcons().empty() && findDiff->getIcons().front()->getOpacity() == 255)
            for (engine::Sprite* icon : findDiff->getIcons())
                if (icon->getTag() == miniGameFindDiff::kTagOdd) {
                    GameProbe::tapAt(findDiff->getBoard()->convertToWorldSpace(icon->getPosition()));
                    break;
                }
        frames(1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        findDiff->getTimerBar()->setCurTime(miniGameFindDiff::kPlayTime);
        findDiff->clearIconMatrix();
        frames(13);  // the shrink, the new grid and most of its growth
        state.ResumeTiming();
        engine::Director::getInstance()->mainLoop(kFrame);
        state.counters["icons"] = static_cast<double>(findDiff->getIcons().size());
    }
}
BENCHMARK(BM_FindDiffLargestGridGrowing)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Aiming with the finger held while the darts thrown in the seconds before fade on the board.
void BM_DartAimingWithLandedDarts(benchmark::State& state) {
    PlayingGame game(7);
    auto* dart = running<miniGameDart>();
    for (int thrown = 0; thrown < 5; ++thrown) {
        while (dart->getDartState() != miniGameDart::DART_READY)
            frames(1);
        GameProbe::tapAt({320, 200});
        frames(2);
    }
    while (dart->getDartState() != miniGameDart::DART_READY)
        frames(1);
    GameProbe::touchDown({320, 200});
    GameProbe::touchMove({380, 260});
    int landed = 0;
    for (engine::Node* child : dart->getBoardLayer()->getChildren())
        landed += child != dart->getDart() && dynamic_cast<engine::Sprite*>(child) && child->getLocalZOrder() == 10;
    for (auto _ : state)
        engine::Director::getInstance()->mainLoop(kFrame);
    state.counters["landed"] = landed;
}
BENCHMARK(BM_DartAimingWithLandedDarts)->Iterations(240)->Unit(benchmark::kMicrosecond);

// Boosting up through the level data's groups: a rocket under the jumper whenever a boost ends.
void BM_AirJumpBoostingFrame(benchmark::State& state) {
    PlayingGame game(3);
    auto* jump = running<miniGameAirJump>();
    GameProbe::touchDown({320, 150});
    for (auto _ : state) {
        if (jump->getBoostLeft() <= 0) {
            state.PauseTiming();
            jump->getTimerBar()->setCurTime(miniGameAirJump::kPlayTime);
            jump->addObject(miniAirJumpObj::OBJ_TYPE_ROCKET, jump->getCharacter()->getPosition());
            state.ResumeTiming();
        }
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    state.counters["objects"] = static_cast<double>(jump->getObjects().size());
}
BENCHMARK(BM_AirJumpBoostingFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// A whole game played by the bot to its win (Arg: the game's index), logic only.
void BM_WholeGameByBot(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    PlayingGame game(index);
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (!first) {
            pack()->closeMiniGames();
            frames(1);
            PlayingGame::open(index);
        }
        first = false;
        MiniGameAutoplay play = index == 4 ? findDiffAutoplay() : index == 7 ? dartAutoplay() : airJumpAutoplay();
        Autoplay bot({});
        state.ResumeTiming();
        int count = 0;
        for (Autoplay::Action& action : play.win) {
            std::string why;
            while (count < 70 * 60 && action(bot, why) == Autoplay::Progress::Pending) {
                engine::Director::getInstance()->mainLoop(kFrame);
                ++count;
            }
        }
        state.counters["frames"] = count;
        state.counters["score"] = pack()->getRunningGame() ? pack()->getRunningGame()->getScore() : -1;
    }
}
BENCHMARK(BM_WholeGameByBot)->Arg(4)->Arg(7)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
