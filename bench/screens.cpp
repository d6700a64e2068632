// Every screen of the game, finished frames: the entries of the picture list (scripts/gallery.txt)
// reached the way the picture walk reaches them (a fresh install, seed 7, the entry's commands
// played), then drawn at 640 x 960 on a headless GLES2 context. Two benchmarks per entry:
// "BM_ScreenFrame/<entry>/whole" holds the pictured moment and draws the whole picture every
// frame (as the first frame after a change of everything does); "BM_ScreenFrame/<entry>/running"
// then lets the game run on from there, one 1/60 s step of logic per frame, and draws what
// changed (the renderer redraws only that on a kept framebuffer), as a player left on the screen
// sees it. Counters: draws and quads of the last frame, `redrawn` the share of the picture the
// running frames drew on average. Filter them as usual:
// --benchmark_filter='ScreenFrame/(menu|treatment-lit|jewels-play)/'.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "game/app/GameApp.h"
#include "game/play/GalleryList.h"
#include "game/play/GameProbe.h"
#include "game/play/ScriptRunner.h"
#include "host/HostServices.h"
#include "host/VideoPlugin.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopVideoPlugin.h"
#include "host/desktop/overlay/DesktopHostOverlay.h"
#include "tests/gamesupport/GalleryScreen.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kGallerySeed = 7;       // the picture walk's seed, so each screen is the one pictured
constexpr int kLongestScript = 60 * 600;  // frames; a script still running after ten game minutes is stuck

// Read once, when the benchmarks are registered.
const std::vector<GalleryEntry>& entries() {
    const gametest::GalleryFile& file = gametest::galleryFile();
    if (!file.error.empty())
        std::fprintf(stderr, "bench_screens: %s: %s\n", DENTIST_GALLERY_LIST, file.error.c_str());
    return file.entries;
}

// One entry's game, reached once and kept while the benchmark library calls the same entry
// again (its first call sizes the run, then one call per repetition); the next entry replaces it.
class HeldScreen {
public:
    static HeldScreen& current() {
        static HeldScreen* held = new HeldScreen;  // shut down by main, never destroyed at exit
        return *held;
    }

    // The entry's screen held on the pictured moment, or false with the reason.
    bool hold(const GalleryEntry& entry, std::string* why) {
        if (entry_ == &entry) {
            *why = failure_;
            return failure_.empty();
        }
        release();
        entry_ = &entry;
        if (!gl_.context)
            gl_ = bench::makeGl();
        if (!gl_.renderer) {
            failure_ = *why = bench::kNoGl;
            return false;
        }
        data_ = std::make_unique<gametest::ScratchDir>();
        bench::launchGame(nullptr, data_->path());  // the files, language and sound of every benchmark
        GameApp::getInstance()->applicationWillTerminate();
        // Then as the picture walk launches an entry: the desktop host (its advertisements and
        // online settings), the walk's seed, no content update.
        host_ = std::make_unique<host::DesktopHost>();
        videos_ = std::make_unique<host::DesktopVideoPlugin>(*host_);
        host::setHost(host_.get());
        host::setVideoPlugin(videos_.get());
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(gl_.context->getDrawableSize());
        GameApp::LaunchOptions options;
        options.seed = kGallerySeed;
        options.contentUpdate = false;
        GameApp::getInstance()->applicationDidFinishLaunching(options);
        overlay_ = host::DesktopHostOverlay::create(*host_, *videos_);
        GameProbe::setHostCover([this]() -> std::string {
            if (videos_->getPlaying() != host::DesktopVideoPlugin::Network::None)
                return "the rewarded video";
            return host_->isInterstitialShown() ? "the interstitial advertisement" : "";
        });
        if (!reach(entry, &failure_)) {
            *why = failure_;
            return false;
        }
        director->setRenderer(gl_.renderer.get());
        director->setDrawEveryFrame(true);
        director->pause();  // the whole frames draw the pictured moment
        for (int i = 0; i < 3; ++i)  // the textures' upload belongs to the screen's build
            frame();
        return true;
    }

    void frame() {
        engine::Director* director = engine::Director::getInstance();
        overlay_->attachTo(director->getRunningScene());
        director->mainLoop(kFrame);
        bench::finishFrame(*gl_.context);
    }

    engine::GlesRenderer& renderer() { return *gl_.renderer; }

    // The game's stores must close before the process's own statics go: main calls this.
    void shutDown() {
        release();
        gl_.renderer.reset();  // before its context
        gl_.context.reset();
    }

    HeldScreen(const HeldScreen&) = delete;
    HeldScreen& operator=(const HeldScreen&) = delete;

private:
    HeldScreen() = default;
    ~HeldScreen() = default;

    // Plays the entry with nothing drawn (the walk up to the screen is logic only, as fast as
    // it goes); false with the reason when a command fails.
    bool reach(const GalleryEntry& entry, std::string* why) {
        ScriptRunner script;
        if (!script.load(entry.script(), why))
            return false;
        engine::Director* director = engine::Director::getInstance();
        for (int frame = 0; frame < kLongestScript; ++frame) {
            overlay_->attachTo(director->getRunningScene());
            if (!script.advance()) {
                if (script.failed())
                    *why = entry.explain(script.failure());
                return !script.failed();
            }
            director->mainLoop(kFrame);
        }
        *why = "the commands did not finish in ten minutes of game time";
        return false;
    }

    void release() {
        if (!entry_)
            return;
        engine::Director* director = engine::Director::getInstance();
        director->resume();
        GameApp::getInstance()->applicationWillTerminate();
        director->setRenderer(nullptr);
        GameProbe::setHostCover(nullptr);
        overlay_ = nullptr;
        host::setVideoPlugin(nullptr);
        host::setHost(nullptr);
        videos_.reset();
        host_.reset();
        data_.reset();
        entry_ = nullptr;
        failure_.clear();
    }

    const GalleryEntry* entry_ = nullptr;
    std::string failure_;
    bench::HeadlessGl gl_;
    std::unique_ptr<gametest::ScratchDir> data_;
    std::unique_ptr<host::DesktopHost> host_;
    std::unique_ptr<host::DesktopVideoPlugin> videos_;
    engine::Retained<host::DesktopHostOverlay> overlay_;
};

void screenFrame(benchmark::State& state, const GalleryEntry& entry, bool running) {
    HeldScreen& held = HeldScreen::current();
    std::string why;
    if (!held.hold(entry, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::GlesRenderer& renderer = held.renderer();
    if (running)
        director->resume();
    double redrawn = 0;
    long frames = 0;
    for (auto _ : state) {
        if (!running)
            renderer.invalidate();
        held.frame();
        redrawn += renderer.getLastRedrawnShare();
        ++frames;
    }
    director->pause();
    state.counters["draws"] = static_cast<double>(renderer.getDrawCalls());
    state.counters["quads"] = static_cast<double>(renderer.getQuadCount());
    state.counters["redrawn"] = frames > 0 ? redrawn / double(frames) : 0;
}

[[maybe_unused]] const bool registered = [] {
    for (const GalleryEntry& entry : entries())
        for (const bool running : {false, true})
            benchmark::RegisterBenchmark(("BM_ScreenFrame/" + entry.name + (running ? "/running" : "/whole")).c_str(),
                                         [&entry, running](benchmark::State& state) {
                                             screenFrame(state, entry, running);
                                         })
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    HeldScreen::current().shutDown();
    benchmark::Shutdown();
    return 0;
}
