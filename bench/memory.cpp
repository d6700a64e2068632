// Memory over screen switches: the real game switches screens 1,000 times (logo, menu,
// patient selection, treatment scene and its result screen, Next to the selection; 200
// treatments), running a few frames on each,
// and reports resident memory and what is left alive: reference-counted objects by class,
// cached textures, sprite frames and sheets, running actions, listeners and schedules. The
// figures are taken at the same point of the cycle, once every patient has been treated once
// and after the last switch, so whatever grows between them is a leak.
#include "bench/support/BenchGame.h"
#include "engine/actions/ActionManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/sched/Scheduler.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/app/LayerManager.h"
#include "game/data/TRTeethData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSwitches = 1000;
constexpr int kSwitchesPerCycle = 5;
constexpr int kWarmUpCycles = 6;

using bench::frames;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The highest resident size the process has had (any screen up, mid-switch included).
double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // in kB
    return 0;
}

struct Snapshot {
    double residentMB = 0;
    std::size_t refs = 0;
    std::map<std::string, std::size_t> byType;
    std::size_t textures = 0, spriteFrames = 0, sheets = 0, actions = 0, listeners = 0, schedules = 0,
                layers = 0;
};

Snapshot take() {
    engine::Director* director = engine::Director::getInstance();
    Snapshot snapshot;
    snapshot.residentMB = residentMegabytes();
    snapshot.refs = engine::Ref::liveCount();
    snapshot.byType = engine::Ref::liveCountsByType();
    snapshot.textures = engine::TextureCache::getInstance().getTextureCount();
    snapshot.spriteFrames = engine::SpriteFrameCache::getInstance().getSpriteFrameCount();
    snapshot.sheets = engine::SpriteFrameCache::getInstance().getSheetCount();
    snapshot.actions = director->getActionManager()->getNumberOfRunningActions();
    snapshot.listeners = director->getEventDispatcher()->getListenerCount();
    snapshot.schedules = director->getScheduler()->getScheduledCount();
    snapshot.layers = LayerManager::getInstance()->getLayerList().size();
    return snapshot;
}

// One cycle of five switches, each followed by enough frames for the screen to build up its
// animations and schedules.
void cycle(int number) {
    GameManager* manager = GameManager::getInstance();
    manager->execute(ExecuteType_Logo, nullptr);
    frames(10);
    manager->execute(ExecuteType_Head, nullptr);
    frames(10);
    manager->execute(ExecuteType_SelRole, nullptr);
    frames(10);
    TRTeethData::getInstance()->setRoleResPath(number % 6);
    manager->execute(ExecuteType_Teeth, nullptr);
    frames(30);
    // Each treatment ends on its result screen (a sticker, a photo) and goes on by Next.
    GameProbe::openDialog("UIResult");
    frames(30);
    if (GameProbe::tap("Button_Sign")) {
        frames(80);
        GameProbe::tap("Button_Close");
        frames(40);
    }
    GameProbe::tap("Button_Photo");
    frames(120);
    if (!GameProbe::tap("Button_Next"))
        GameProbe::pressBack();  // no result screen: the scene's back leads to the selection too
    frames(50);
}

void report(const char* when, const Snapshot& s) {
    std::printf("%-6s resident %.1f MB, %zu live objects, %zu textures, %zu sprite frames, %zu sheets, "
                "%zu actions, %zu listeners, %zu schedules, %zu listed layers\n",
                when, s.residentMB, s.refs, s.textures, s.spriteFrames, s.sheets, s.actions, s.listeners, s.schedules,
                s.layers);
}

void BM_ScreenSwitchMemory(benchmark::State& state) {
    const std::string dataDir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-memory-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()) ? pattern : "/tmp");
    }();
    engine::setLogToStderr(false);
    engine::Ref::setTypeTracking(true);
    const double launchMB = residentMegabytes();

    bench::launchGame(nullptr, dataDir);

    const double launchedMB = residentMegabytes();
    Snapshot first, last;
    for (auto _ : state) {
        // The first six cycles meet every patient once, so everything loaded once per process
        // (decoder state, allocator pools) is in before the first figures.
        for (int number = 0; number < kWarmUpCycles; ++number)
            cycle(number);
        first = take();
        for (int number = kWarmUpCycles; number < kSwitches / kSwitchesPerCycle; ++number) {
            cycle(number);
            if ((number + 1) % 40 == 0)
                std::printf("after %4d switches: resident %.1f MB, %zu live objects\n", (number + 1) * kSwitchesPerCycle,
                            residentMegabytes(), engine::Ref::liveCount());
        }
        last = take();
    }

    std::printf("before launch: resident %.1f MB; launched: %.1f MB\n", launchMB, launchedMB);
    std::printf("first: after %d switches; last: after %d\n", kWarmUpCycles * kSwitchesPerCycle, kSwitches);
    report("first", first);
    report("last", last);
    // Every class alive at either point, first count -> last count; a "+" marks growth.
    std::map<std::string, std::size_t> types = first.byType;
    for (const auto& [type, count] : last.byType)
        types.emplace(type, 0);
    for (const auto& [type, ignored] : types) {
        const auto before = first.byType.find(type), after = last.byType.find(type);
        const std::size_t was = before == first.byType.end() ? 0 : before->second;
        const std::size_t now = after == last.byType.end() ? 0 : after->second;
        std::printf("  %c %-40s %5zu -> %5zu\n", now > was ? '+' : ' ', type.c_str(), was, now);
    }
    state.counters["resident_first_MB"] = first.residentMB;
    state.counters["resident_last_MB"] = last.residentMB;
    state.counters["resident_peak_MB"] = peakResidentMegabytes();
    std::printf("peak resident %.1f MB\n", peakResidentMegabytes());
    state.counters["live_objects_first"] = static_cast<double>(first.refs);
    state.counters["live_objects_last"] = static_cast<double>(last.refs);
    state.counters["textures_last"] = static_cast<double>(last.textures);
    state.counters["actions_last"] = static_cast<double>(last.actions);
    state.counters["listeners_last"] = static_cast<double>(last.listeners);
    state.counters["schedules_last"] = static_cast<double>(last.schedules);

    GameApp::getInstance()->applicationWillTerminate();
    engine::Ref::setTypeTracking(false);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_ScreenSwitchMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
