// Each screen of the table drawn four ways in one run, on a headless GLES2 context at 640 x 960:
// - ours:       the game's frame as it runs (logic and drawing, `Director::mainLoop`), finished,
//               drawn whole (the renderer's redrawing of changes only is off here);
// - ours_draw:  the same scene drawn again without logic (`Director::drawScene`), finished;
// - limit:      one recorded frame of it (the quads as our renderer drew them: textures, sizes,
//               blend states, masks, order) drawn with bare GL, vertices prebuilt, one draw
//               per run of equal state;
// - sdl2:       the same quads through SDL2's renderer, textures uploaded once, same filter.
// The four take turns in blocks of frames, so a change of the machine's load falls on all of
// them; each figure is the median of its frames, in CPU time of the process (llvmpipe draws in
// it; the pinned core is shared on a loaded machine) beside the wall time. The closing table
// gives the medians of the repetitions and the ratios ours / limit and ours / SDL2.
#include "bench/support/BenchGame.h"
#include "bench/support/GalleryBench.h"
#include "bench/support/SameQuads.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/FrameRecording.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "tests/gamesupport/GalleryScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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

constexpr int kBlock = 8;    // frames of one way before the next takes its turn
constexpr int kRounds = 12;  // turns of each way in one run

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double ours = 0, oursDraw = 0, limit = 0, sdl2 = 0;  // CPU ms per frame
    double oursWall = 0, limitWall = 0, sdl2Wall = 0;
};
std::map<std::string, std::vector<Figures>>& results() {
    static std::map<std::string, std::vector<Figures>> kept;
    return kept;
}

// Milliseconds of CPU the whole process spent: on a loaded machine the pinned core is shared,
// and the wall clock counts the others' turns too. llvmpipe draws in this process.
double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Times {
    std::vector<double> wall, cpu;
};

template <typename Frame>
void timeBlock(Times& into, Frame&& frame) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < kBlock; ++i) {
        const auto start = Clock::now();
        const double cpuStart = cpuMs();
        frame();
        into.cpu.push_back(cpuMs() - cpuStart);
        into.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
}

void BM_SameQuads(benchmark::State& state, const std::string& screen) {
    const std::unique_ptr<gametest::HeadlessGame> game = bench::reachGalleryScreen(state, screen);
    if (!game)
        return;
    bench::HeadlessGl& gl = bench::sharedGl();
    engine::Director* director = engine::Director::getInstance();

    director->setRenderer(gl.renderer.get());
    // Whole frames against the whole frame's quads (the references draw over the kept picture).
    gl.renderer->setRedrawChangesOnly(false);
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
            director->setRenderer(game->renderer());
            return;
        }
        Times ours, oursDraw, limits, sdls;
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
            state.SetIterationTime(median(std::vector<double>(ours.cpu.end() - kBlock, ours.cpu.end())) / 1000);
        }
        Figures figures{median(ours.cpu),  median(oursDraw.cpu), median(limits.cpu), median(sdls.cpu),
                        median(ours.wall), median(limits.wall),  median(sdls.wall)};
        results()[screen].push_back(figures);
        state.counters["ours_ms"] = figures.ours;
        state.counters["ours_draw_ms"] = figures.oursDraw;
        state.counters["limit_ms"] = figures.limit;
        state.counters["sdl2_ms"] = figures.sdl2;
        state.counters["ours_wall_ms"] = figures.oursWall;
        state.counters["limit_wall_ms"] = figures.limitWall;
        state.counters["sdl2_wall_ms"] = figures.sdl2Wall;
        state.counters["ours/limit"] = figures.limit > 0 ? figures.ours / figures.limit : 0;
        state.counters["ours/sdl2"] = figures.sdl2 > 0 ? figures.ours / figures.sdl2 : 0;
        state.counters["draws"] = static_cast<double>(ourDraws);
        state.counters["limit_draws"] = static_cast<double>(limit.drawCount());
        state.counters["quads"] = static_cast<double>(frame.quadCount());
        state.counters["fill_blended"] = limit.blendedFill();
        state.counters["fill_opaque"] = limit.opaqueFill();
        char label[160];
        std::snprintf(label, sizeof label, "sdl2: %zu copies, %zu geometries, %zu unclipped", sdl.copies(),
                      sdl.geometries(), sdl.unclipped());
        state.SetLabel(label);
    }
    gl.renderer->setRedrawChangesOnly(true);
    director->setRenderer(game->renderer());
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* screen : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_SameQuads/") + screen).c_str(), BM_SameQuads, std::string(screen))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kRounds);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nmedian CPU ms per finished frame  ours  ours_draw  limit   sdl2   ours/limit  ours/sdl2"
                "   (wall: ours  limit  sdl2)\n");
    for (const char* screen : kScreens) {
        const auto found = results().find(screen);
        if (found == results().end())
            continue;
        auto of = [&](double Figures::*field) {
            std::vector<double> values;
            for (const Figures& f : found->second)
                values.push_back(f.*field);
            return median(values);
        };
        const double o = of(&Figures::ours), l = of(&Figures::limit), s = of(&Figures::sdl2);
        std::printf("%-32s %6.2f %8.2f %8.2f %6.2f %10.3f %10.3f   %12.2f %6.2f %6.2f\n", screen, o,
                    of(&Figures::oursDraw), l, s, l > 0 ? o / l : 0, s > 0 ? o / s : 0, of(&Figures::oursWall),
                    of(&Figures::limitWall), of(&Figures::sdl2Wall));
    }
    benchmark::Shutdown();
    return 0;
}
