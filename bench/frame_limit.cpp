// Each screen of the table drawn four ways in one run, on a headless GLES2 context at 640 x 960:
// - ours:       the game's frame as it runs (logic and drawing, `Director::mainLoop`), finished;
// - ours_draw:  the same scene drawn again without logic (`Director::drawScene`), finished;
// - limit:      one recorded frame of it (the quads as our renderer drew them: textures, sizes,
//               blend states, masks, order) drawn with bare GL, vertices prebuilt, one draw
//               per run of equal state;
// - sdl2:       the same quads through SDL2's renderer, textures uploaded once, same filter.
// The four take turns in blocks of frames, so a change of the machine's load falls on all of
// them; each figure is the median of its frames. The closing table gives the medians of the
// repetitions and the ratios ours / limit and ours / SDL2.
#include "bench/support/BenchGame.h"
#include "bench/support/SameQuads.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/FrameRecording.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "game/play/GalleryList.h"
#include "game/play/ScriptRunner.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The screens measured: gallery entries (scripts/gallery.txt), reached as the gallery does.
const char* const kScreens[] = {
    "treatment-lit",  // the lit mouth with every tooth and the prop bar
    "menu",           // the main menu idle
    "result",         // the result screen over the treatment
    "microscope",     // the close-up: a dark layer clipped by the lens over the magnified mouth
    "jewels-play",    // mini-games in play
    "krakout-play",
};

constexpr int kBlock = 8;  // frames of one way before the next takes its turn
constexpr double kLongestEntry = 120;

struct Headless {
    std::unique_ptr<engine::GlesContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    static Headless& get() {
        static Headless* made = [] {
            auto* h = new Headless();  // kept to the end: the driver's exit tears it down
            h->context = engine::GlesContext::create(false, "bench", 640, 960);
            if (h->context)
                h->renderer = engine::GlesRenderer::create();
            return h;
        }();
        return *made;
    }
};

const GalleryEntry* findEntry(const std::string& name) {
    static const std::vector<GalleryEntry> list = [] {
        std::vector<GalleryEntry> read;
        std::string error;
        if (!readGalleryFile(DENTIST_GALLERY_LIST, read, &error))
            std::fprintf(stderr, "%s: %s\n", DENTIST_GALLERY_LIST, error.c_str());
        return read;
    }();
    for (const GalleryEntry& entry : list)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double ours = 0, oursDraw = 0, limit = 0, sdl2 = 0;  // ms per frame
};
std::map<std::string, std::vector<Figures>>& results() {
    static std::map<std::string, std::vector<Figures>> kept;
    return kept;
}

using Clock = std::chrono::steady_clock;

template <typename Frame>
void timeBlock(std::vector<double>& into, Frame&& frame) {
    for (int i = 0; i < kBlock; ++i) {
        const auto start = Clock::now();
        frame();
        into.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
}

void BM_SameQuads(benchmark::State& state, const std::string& screen) {
    Headless& gl = Headless::get();
    if (!gl.renderer) {
        state.SkipWithError("no headless GLES2 context on this machine");
        return;
    }
    const GalleryEntry* entry = findEntry(screen);
    if (!entry) {
        state.SkipWithError("no such gallery entry");
        return;
    }
    gl.context->makeCurrent();
    gametest::GameOptions options;
    options.seed = 7;  // as the gallery plays it
    options.online = {{"OnLine_FreeGems", "true"}, {"OnLine_Activity", "SpringSmile"}, {"OnLine_Video", "0"},
                      {"OnLine_RateUs", "true"},   {"OnLine_Sign", "true"}};
    gametest::HeadlessGame game(options);
    ScriptRunner runner;
    std::string error;
    if (!runner.load(entry->script(), &error)) {
        state.SkipWithError(entry->explain(error).c_str());
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    const double start = director->getGameTime();
    while (runner.advance() && director->getGameTime() - start < kLongestEntry)
        game.frames(1);
    if (runner.failed()) {
        state.SkipWithError(entry->explain(runner.failure()).c_str());
        return;
    }

    director->setRenderer(gl.renderer.get());
    director->setFrameSize(gl.context->getDrawableSize());
    for (int i = 0; i < 3; ++i) {  // the textures uploaded
        director->mainLoop(gametest::HeadlessGame::kFrame);
        bench::finishFrame(*gl.context);
    }
    engine::FrameRecording frame;
    gl.renderer->setRecording(&frame);
    director->drawScene();
    gl.renderer->setRecording(nullptr);
    const std::size_t ourDraws = gl.renderer->getDrawCalls();

    {
        bench::SameQuadsLimit limit(frame);
        bench::SdlSameQuads sdl(frame);
        gl.context->makeCurrent();
        if (!limit.ok() || !sdl.ok()) {
            state.SkipWithError(limit.ok() ? sdl.why().c_str() : "the limit's shaders do not build");
            director->setRenderer(game.renderer());
            return;
        }
        std::vector<double> ours, oursDraw, limits, sdls;
        for (auto _ : state) {
            timeBlock(ours, [&] {
                director->mainLoop(gametest::HeadlessGame::kFrame);
                bench::finishFrame(*gl.context);
            });
            timeBlock(oursDraw, [&] {
                director->drawScene();
                bench::finishFrame(*gl.context);
            });
            timeBlock(limits, [&] {
                limit.draw();
                bench::finishFrame(*gl.context);
            });
            timeBlock(sdls, [&] {
                sdl.draw();
                sdl.present();
                glFinish();
            });
            gl.context->makeCurrent();
            state.SetIterationTime(median(std::vector<double>(ours.end() - kBlock, ours.end())) / 1000);
        }
        Figures figures{median(ours), median(oursDraw), median(limits), median(sdls)};
        results()[screen].push_back(figures);
        state.counters["ours_ms"] = figures.ours;
        state.counters["ours_draw_ms"] = figures.oursDraw;
        state.counters["limit_ms"] = figures.limit;
        state.counters["sdl2_ms"] = figures.sdl2;
        state.counters["ours/limit"] = figures.limit > 0 ? figures.ours / figures.limit : 0;
        state.counters["ours/sdl2"] = figures.sdl2 > 0 ? figures.ours / figures.sdl2 : 0;
        state.counters["draws"] = static_cast<double>(ourDraws);
        state.counters["limit_draws"] = static_cast<double>(limit.drawCount());
        state.counters["quads"] = static_cast<double>(frame.quadCount());
        char label[160];
        std::snprintf(label, sizeof label, "sdl2: %zu copies, %zu geometries, %zu unclipped", sdl.copies(),
                      sdl.geometries(), sdl.unclipped());
        state.SetLabel(label);
    }
    director->setRenderer(game.renderer());
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* screen : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_SameQuads/") + screen).c_str(), BM_SameQuads, std::string(screen))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nmedian ms per finished frame     ours  ours_draw  limit   sdl2   ours/limit  ours/sdl2\n");
    for (const char* screen : kScreens) {
        const auto found = results().find(screen);
        if (found == results().end())
            continue;
        std::vector<double> ours, draw, limit, sdl;
        for (const Figures& f : found->second) {
            ours.push_back(f.ours);
            draw.push_back(f.oursDraw);
            limit.push_back(f.limit);
            sdl.push_back(f.sdl2);
        }
        const double o = median(ours), d = median(draw), l = median(limit), s = median(sdl);
        std::printf("%-30s %6.2f %8.2f %8.2f %6.2f %10.3f %10.3f\n", screen, o, d, l, s, l > 0 ? o / l : 0,
                    s > 0 ? o / s : 0);
    }
    benchmark::Shutdown();
    return 0;
}
