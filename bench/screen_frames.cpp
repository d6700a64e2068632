// Finished frames of the busiest screens, each reached by its gallery entry (scripts/gallery.txt)
// and then drawn over and over, the same frame every time and whole (the renderer's redrawing of
// changes only is off: it would draw nothing): `/0` draws every submission as given
// (the reference), `/1` with the renderer's savings alone (nothing at zero alpha, opaque
// pictures unblended), `/2` with the scene's culling too (zero opacity, wholly covered,
// transparent margins). `draws` and `quads` count one frame as the renderer sent it, `kpixels`
// the thousands of pixels the scene sent it to shade.
#include "bench/support/BenchGame.h"
#include "bench/support/GalleryBench.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/audio/AudioBackend.h"
#include "tests/gamesupport/GalleryScreen.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

const char* const kScreens[] = {
    "treatment-lit", "menu",       "pack-selector", "result",       "pick-brush",
    "microscope",    "gum-close-up", "jewels-play",   "krakout-play", "fishing-play",
};

// Passes everything on to the GLES2 renderer and adds up the area on screen of what it was
// sent, in design points (one a pixel here): the pixels the rasteriser is asked to shade.
class AreaCount final : public engine::Renderer {
public:
    explicit AreaCount(engine::GlesRenderer& target) : target_(target) {}
    void setViewport(const engine::Size& frame, const engine::Rect& area, const engine::Size& visible) override {
        target_.setViewport(frame, area, visible);
    }
    void beginFrame() override {
        area = 0;
        target_.beginFrame();
    }
    void endFrame() override { target_.endFrame(); }
    void drawQuads(engine::Texture2D* texture, engine::BlendMode blend, const engine::Quad* quads,
                   std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i)
            area += triangle(quads[i].tl, quads[i].bl, quads[i].tr) + triangle(quads[i].tr, quads[i].bl, quads[i].br);
        target_.drawQuads(texture, blend, quads, count);
    }
    void drawTriangles(engine::Texture2D* texture, engine::BlendMode blend, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount) override {
        for (std::size_t i = 0; i + 2 < indexCount; i += 3)
            area += triangle(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
        target_.drawTriangles(texture, blend, vertices, vertexCount, indices, indexCount);
    }
    void beginStencilMask(float threshold) override { target_.beginStencilMask(threshold); }
    void endStencilMask(bool inverted) override { target_.endStencilMask(inverted); }
    void popStencil() override { target_.popStencil(); }
    bool isDrawingLess() const override { return target_.isDrawingLess(); }

    double area = 0;

private:
    // The triangle's area on the 640 x 960 screen: clipped to it side by side, then the
    // polygon's area.
    static double triangle(const engine::Vertex& a, const engine::Vertex& b, const engine::Vertex& c) {
        std::vector<std::pair<double, double>> poly{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
        auto clip = [&](auto inside, auto cross) {
            std::vector<std::pair<double, double>> out;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const auto& p = poly[i];
                const auto& q = poly[(i + 1) % poly.size()];
                if (inside(p))
                    out.push_back(p);
                if (inside(p) != inside(q))
                    out.push_back(cross(p, q));
            }
            poly.swap(out);
        };
        auto edge = [&](bool vertical, double at, bool keepAbove) {
            clip([=](const auto& p) { return keepAbove ? (vertical ? p.first : p.second) >= at
                                                       : (vertical ? p.first : p.second) <= at; },
                 [=](const auto& p, const auto& q) {
                     const double pv = vertical ? p.first : p.second, qv = vertical ? q.first : q.second;
                     const double t = (at - pv) / (qv - pv);
                     return std::make_pair(p.first + t * (q.first - p.first), p.second + t * (q.second - p.second));
                 });
        };
        edge(true, 0, true);
        edge(true, 640, false);
        edge(false, 0, true);
        edge(false, 960, false);
        double twice = 0;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto& p = poly[i];
            const auto& q = poly[(i + 1) % poly.size()];
            twice += p.first * q.second - q.first * p.second;
        }
        return std::abs(twice) / 2.0;
    }
    engine::GlesRenderer& target_;
};

void screenFrame(benchmark::State& state, const std::string& name) {
    const std::unique_ptr<gametest::HeadlessGame> game = bench::reachGalleryScreen(state, name);
    if (!game)
        return;
    bench::HeadlessGl& gl = bench::sharedGl();
    engine::Director* director = engine::Director::getInstance();
    AreaCount counted(*gl.renderer);
    director->setRenderer(&counted);
    gl.renderer->setDrawLess(state.range(0) != 0);
    gl.renderer->setRedrawChangesOnly(false);  // the same frame each time: drawn whole
    engine::Scene::setCulling(state.range(0) == 2);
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
    state.counters["kpixels"] = counted.area / 1000;  // sent to be shaded, the whole screen 614
    gl.renderer->setDrawLess(true);
    gl.renderer->setRedrawChangesOnly(true);
    engine::Scene::setCulling(true);
    director->setRenderer(game->renderer());
}

const bool registered = [] {
    for (const char* name : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_ScreenFrame/") + name).c_str(),
                                     [name](benchmark::State& state) { screenFrame(state, name); })
            ->Arg(0)
            ->Arg(1)
            ->Arg(2)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
