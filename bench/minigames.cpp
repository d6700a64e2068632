// The mini-game pack in the real game, without drawing: a logic frame of the spinning reel and
// of the prize animation, building the selector and the game-over screen, a whole 60 s game
// (the frame's preview game: HUD, count-in, clock), and memory over 1,000 openings and closings
// of the pack from the main menu.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/sched/Scheduler.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/minigames/miniGameHost.h"
#include "game/minigames/miniGameOverScene.h"
#include "game/minigames/miniGameSelSlot.h"
#include "game/minigames/miniGameSelector.h"
#include "game/minigames/miniGameShared.h"
#include "game/play/MiniGamePreview.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Each benchmark builds its own MenuGame, which launches the app and brings it to the main menu,
// and then drives the director by hand in steps of a sixtieth of a second. The director, the pack
// and the texture cache are process-wide singletons, so a screen or pack opening is taken down
// before the next is made, and the frame and build benchmarks pause the timer for that. The memory
// benchmark compares two sets of counts, taken with the pack closed, instead of relying on its
// time.
constexpr float kFrame = 1.0f / 60.0f;

using bench::frames;

miniGameShared* pack() { return miniGameShared::getInstance(); }

// The real game on its main menu, for one benchmark.
class MenuGame {
public:
    // The order matters: the data directory is made before the launch that receives it, and the
    // menu is requested only once the game runs. The 150 frames let the switch happen and the menu
    // settle before anything is measured. mkdtemp overwrites the X's in place, which is why it
    // gets the string's own buffer.
    MenuGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-minigames-XXXXXX").string();
        dataDir_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
        engine::setLogToStderr(false);
        bench::launchGame(nullptr, dataDir_);
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        frames(150);
    }
    // The app is terminated while its data directory still exists. The error_code overload keeps a
    // filesystem error from being thrown out of the destructor, which would end the process.
    ~MenuGame() {
        GameApp::getInstance()->applicationWillTerminate();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    // A copy's destructor would terminate the same app and remove the same directory a second
    // time.
    MenuGame(const MenuGame&) = delete;
    MenuGame& operator=(const MenuGame&) = delete;

private:
    std::string dataDir_;
};

// Callers close an open pack first. The callback does nothing because no benchmark needs the
// result, and the 20 frames let the opening take effect before getFrontPart() is read.
void openPack(miniGameHost::Opening opening) {
    miniGameHost::open(opening, false, "hl_zs.png", [](int) {});
    frames(20);
}

void BM_SlotReelSpinningFrame(benchmark::State& state) {
    MenuGame game;
    engine::Director* director = engine::Director::getInstance();
    miniGameSelSlot* slot = nullptr;
    // Closing the pack ends the old picker, so slot is captured by reference and fetched again on
    // each call; a pointer kept from the previous opening must not be used. OK is pressed from
    // code, with no sender, to start the reel.
    auto spin = [&] {
        if (pack()->isOpen())
            pack()->closeMiniGames();
        openPack(miniGameHost::Opening::SlotPicker);
        slot = dynamic_cast<miniGameSelSlot*>(pack()->getFrontPart());
        slot->menuOKCallback(nullptr);
        frames(1);
    };
    spin();
    for (auto _ : state) {
        director->mainLoop(kFrame);
        // The frame in which the reel stops is still timed, but the reopening is not. The check
        // comes after the step, so the next iteration starts on a moving reel again.
        if (slot->getSpinState() == miniGameSelSlot::kStopped) {
            state.PauseTiming();
            spin();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(slot->getReelPosition());
}
BENCHMARK(BM_SlotReelSpinningFrame)->Iterations(60000)->Unit(benchmark::kMicrosecond);

// The prize is replayed in windows of 60 timed frames, one second of game time. Closing, reopening
// and the 200 lead-in frames run inside win() with the timer paused, so they don't dilute the
// average.
void BM_PrizeAnimationFrame(benchmark::State& state) {
    MenuGame game;
    engine::Director* director = engine::Director::getInstance();
    std::string why;
    auto win = [&] {
        if (pack()->isOpen())
            pack()->closeMiniGames();
        frames(1);
        minigamepreview::openGameOver(true, why);
        frames(200);  // into the glow and padlock (3.5 s on)
    };
    win();
    int frame = 0;
    for (auto _ : state) {
        director->mainLoop(kFrame);
        if (++frame == 60) {  // the prize until OK has popped in, then again
            state.PauseTiming();
            win();
            frame = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PrizeAnimationFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Arg 1: cold, the pack's pictures decoded again each time (as after a game, whose end drops
// them); arg 0: from the texture cache.
void dropUnusedPictures(const benchmark::State& state) {
    // Only unused textures go, so the callers remove the screen and run a frame before calling
    // this; pictures still held by a live screen would stay cached and make the cold case partly
    // warm.
    if (state.range(0) == 1)
        engine::TextureCache::getInstance().removeUnusedTextures();
}

void BM_BuildSelector(benchmark::State& state) {
    MenuGame game;
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    // Dropping once before the loop makes the first cold iteration like the later ones, which
    // follow the drop at the end of the loop body.
    dropUnusedPictures(state);
    for (auto _ : state) {
        // Creation, attaching to the scene and showing are timed together; removal and the frame
        // after it are not. The scene pointer can be kept for the whole loop because nothing here
        // switches screens.
        miniGameSelector* selector = miniGameSelector::create();
        scene->addChild(selector, miniGameShared::kRootZOrder);
        selector->showSelector();
        benchmark::DoNotOptimize(selector);
        state.PauseTiming();
        selector->removeFromParent();
        frames(1);
        dropUnusedPictures(state);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSelector)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Same shape as the selector benchmark, so the two build times can be compared for the same
// argument.
void BM_BuildGameOverScreen(benchmark::State& state) {
    MenuGame game;
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    dropUnusedPictures(state);
    for (auto _ : state) {
        miniGameOverScene* over = miniGameOverScene::create();
        scene->addChild(over, miniGameShared::kRootZOrder);
        over->showGameOverScene(1, 950, 900);
        benchmark::DoNotOptimize(over);
        state.PauseTiming();
        over->removeFromParent();
        frames(1);
        dropUnusedPictures(state);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildGameOverScreen)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// From the count-in to the clock's end and the game-over screen, headless.
void BM_SixtySecondGame(benchmark::State& state) {
    MenuGame game;
    std::string why;
    for (auto _ : state) {
        minigamepreview::openWithPreview(why);
        int count = 0;
        // The limit of 70 * 60 = 4,200 steps is 70 s of game time, ten more than the game lasts,
        // so a game that never reaches its game-over screen cannot hang the run.
        while (!pack()->isGameOverShown() && count < 70 * 60) {
            engine::Director::getInstance()->mainLoop(kFrame);
            ++count;
        }
        state.PauseTiming();
        pack()->closeMiniGames();
        frames(1);
        state.ResumeTiming();
        // This is assigned, not added up, so the report shows the last game's frame count; 4,200
        // there means the limit was reached.
        state.counters["frames"] = count;
    }
}
BENCHMARK(BM_SixtySecondGame)->Iterations(10)->Unit(benchmark::kMillisecond);

// The first two fields of statm are the total and resident sizes in pages, so the first is read
// only to get to the second. With 4,096-byte pages, 25,600 resident pages give 100 MB. If the file
// cannot be opened, the result is 0.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// take() fills this by position, so the field order must match its initializer list: the counts
// share one type, and a swap would compile unnoticed.
struct Leftovers {
    double residentMB;
    std::size_t refs, textures, actions, listeners, schedules;
};

Leftovers take() {
    engine::Director* director = engine::Director::getInstance();
    return {residentMegabytes(),
            engine::Ref::liveCount(),
            engine::TextureCache::getInstance().getTextureCount(),
            director->getActionManager()->getNumberOfRunningActions(),
            director->getEventDispatcher()->getListenerCount(),
            director->getScheduler()->getScheduledCount()};
}

// One opening of each kind in turn: the selector closed by its button, the slot picker closed
// mid-spin, and a game quit and closed on its game-over screen.
void openAndClose(int number) {
    std::string why;
    // The remainder picks the kind: 0 the selector, 1 the slot picker, 2 the game-over screen.
    // Three consecutive numbers therefore cover every kind once.
    switch (number % 3) {
    case 0:
        openPack(miniGameHost::Opening::Selector);
        break;
    case 1:
        openPack(miniGameHost::Opening::SlotPicker);
        if (auto* slot = dynamic_cast<miniGameSelSlot*>(pack()->getFrontPart()))
            slot->menuOKCallback(nullptr);
        frames(30);
        break;
    default:
        minigamepreview::openGameOver(false, why);
        frames(30);
        break;
    }
    // One close serves all three kinds, and the frames after it let removals finish before the
    // next opening or a call to take().
    pack()->closeMiniGames();
    frames(5);
}

void BM_PackOpeningsMemory(benchmark::State& state) {
    MenuGame game;
    Leftovers first{}, last{};
    for (auto _ : state) {
        // Thirty openings are ten of each kind, enough to load what is loaded once. The last
        // numbers before the two figures, 29 and 1019, both leave remainder 2. The 990 openings
        // between them are 330 of each kind, so one object left behind by every opening would show
        // as 990 more.
        for (int number = 0; number < 30; ++number)
            openAndClose(number);
        first = take();
        // 1,020 in all, so both figures are taken after the same kind of opening.
        for (int number = 30; number < 1020; ++number)
            openAndClose(number);
        last = take();
    }
    std::printf("after 30 openings:   resident %.1f MB, %zu live objects, %zu textures, %zu actions, %zu listeners, "
                "%zu schedules\n",
                first.residentMB, first.refs, first.textures, first.actions, first.listeners, first.schedules);
    std::printf("after 1020 openings: resident %.1f MB, %zu live objects, %zu textures, %zu actions, %zu listeners, "
                "%zu schedules\n",
                last.residentMB, last.refs, last.textures, last.actions, last.listeners, last.schedules);
    state.counters["resident_first_MB"] = first.residentMB;
    state.counters["resident_last_MB"] = last.residentMB;
    state.counters["live_objects_first"] = static_cast<double>(first.refs);
    state.counters["live_objects_last"] = static_cast<double>(last.refs);
    state.counters["listeners_last"] = static_cast<double>(last.listeners);
}
// One iteration holds the whole sequence; another would overwrite both sets of figures.
BENCHMARK(BM_PackOpeningsMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
