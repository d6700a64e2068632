// Finished frames of the busiest screens, each reached by its gallery entry (scripts/gallery.txt)
// and then drawn over and over, the same frame every time: `/0` draws every submission as given
// (the reference), `/1` draws less (the renderer's savings, and the scene's culling of what
// cannot show: zero opacity, wholly covered, transparent margins). `draws` and `quads` count
// one frame as the renderer sent it.
#include "bench/support/BenchGame.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/audio/AudioBackend.h"
#include "game/play/GalleryList.h"
#include "game/play/ScriptRunner.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kScreens[] = {
    "treatment-lit", "menu",       "pack-selector", "result",       "pick-brush",
    "microscope",    "gum-close-up", "jewels-play",   "krakout-play", "fishing-play",
};

struct Gl {
    std::unique_ptr<engine::GlesContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    static Gl& get() {
        static Gl* gl = [] {
            auto* made = new Gl();
            made->context = engine::GlesContext::create(false, "bench", 640, 960);
            if (made->context)
                made->renderer = engine::GlesRenderer::create();
            return made;
        }();
        return *gl;
    }
};

const std::vector<GalleryEntry>& entries() {
    static const std::vector<GalleryEntry> list = [] {
        std::vector<GalleryEntry> read;
        readGalleryFile(DENTIST_GALLERY_LIST, read, nullptr);
        return read;
    }();
    return list;
}

void screenFrame(benchmark::State& state, const std::string& name) {
    Gl& gl = Gl::get();
    if (!gl.renderer) {
        state.SkipWithError("no headless GLES2 context on this machine");
        return;
    }
    const GalleryEntry* entry = nullptr;
    for (const GalleryEntry& e : entries())
        if (e.name == name)
            entry = &e;
    if (!entry) {
        state.SkipWithError("no such gallery entry");
        return;
    }
    gametest::GameOptions options;
    options.seed = 7;  // as the gallery plays it
    options.online = {{"OnLine_FreeGems", "true"}, {"OnLine_Activity", "SpringSmile"}, {"OnLine_Video", "0"},
                      {"OnLine_RateUs", "true"},   {"OnLine_Sign", "true"}};
    gametest::HeadlessGame game(options);
    ScriptRunner runner;
    std::string error;
    if (!runner.load(entry->script(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    const double start = director->getGameTime();
    while (runner.advance() && director->getGameTime() - start < 120)
        game.frames(1);
    if (runner.failed()) {
        state.SkipWithError(runner.failure().c_str());
        return;
    }
    director->setRenderer(gl.renderer.get());
    gl.renderer->setDrawLess(state.range(0) != 0);
    for (int i = 0; i < 3; ++i) {  // the first frame uploads the screen's textures
        director->drawScene();
        bench::finishFrame(*gl.context);
    }
    for (auto _ : state) {
        director->drawScene();
        bench::finishFrame(*gl.context);
    }
    state.counters["draws"] = static_cast<double>(gl.renderer->getDrawCalls());
    state.counters["quads"] = static_cast<double>(gl.renderer->getQuadCount());
    gl.renderer->setDrawLess(true);
    director->setRenderer(game.renderer());
}

const bool registered = [] {
    for (const char* name : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_ScreenFrame/") + name).c_str(),
                                     [name](benchmark::State& state) { screenFrame(state, name); })
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
