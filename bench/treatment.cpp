// The treatment scene: one drawn and finished frame of the lit mouth with all its teeth and the prop bar
// (GLES2 on a headless context when the machine can make one), one frame of logic while a
// prop is dragged over the face (hit tests on every move, eyes, pulse, face animation), and
// the switch into the scene.
// Uses the shipped patient when its layouts are built, else the tests' small patient.
#include "bench/support/BenchGame.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/UITeeth.h"
#include "tests/game/treatment/TreatmentFixture.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using bench::frames;

// The game launched on a scratch folder, opened on the lit treatment scene of the boy.
class LitScene {
public:
    explicit LitScene(engine::Renderer* renderer) {
        bench::launchGame(renderer, data_.path());
        engine::FileUtils& files = engine::FileUtils::getInstance();

        shipped_ = files.isFileExist("UIRole_Boy.csb");
        if (!shipped_) {
            treatmenttest::writeFixture(fixture_);
            files.addSearchPath(fixture_.path(), true);
            files.purgeCachedEntries();
        }
        TRTeethData::getInstance()->setRoleResPath(0);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        frames(6);
        GameProbe::tap("Img_Light");
        frames(60 * 3);  // the mask gone, the lamp's arm away
    }
    ~LitScene() {
        GameApp::getInstance()->applicationWillTerminate();
        engine::Director::getInstance()->setRenderer(nullptr);
        engine::FileUtils::getInstance().setSearchPaths({});
    }
    LitScene(const LitScene&) = delete;
    LitScene& operator=(const LitScene&) = delete;

    UITeeth* scene() const { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }
    const char* label() const { return shipped_ ? "shipped boy" : "test patient"; }

private:
    gametest::ScratchDir data_;
    gametest::ScratchDir fixture_;
    bool shipped_ = false;
};

void BM_TreatmentFrameRendered(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    LitScene lit(renderer.get());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    if (!lit.scene()) {
        state.SkipWithError("the treatment scene did not come up");
        return;
    }
    // 0: every submission drawn as given, the reference; 1: the renderer drawing less, the whole
    // frame each time; 2: drawing less and only where the frame changed (the kept framebuffer);
    // 3: as in a window, whose framebuffer keeps nothing: the changes drawn into the renderer's
    // own picture, copied out whole every frame.
    const auto mode = state.range(0);
    renderer->setDrawLess(mode != 0);
    renderer->setRedrawChangesOnly(mode >= 2);
    renderer->setFramebufferKept(mode != 3);
    renderer->setOffscreenFrames(mode == 3);
    double redrawn = 0;
    for (auto _ : state) {
        engine::Director::getInstance()->mainLoop(kFrame);
        bench::finishFrame(*context);
        redrawn += renderer->getLastRedrawnShare();
    }
    state.counters["draws"] = static_cast<double>(renderer->getDrawCalls());
    state.counters["quads"] = static_cast<double>(renderer->getQuadCount());
    state.counters["redrawn"] = state.iterations() > 0 ? redrawn / double(state.iterations()) : 0;
    static const char* const kModes[] = {", all as given", ", drawing less, whole frames", ", drawing less, changes only",
                                         ", changes only, copied out as to a window"};
    state.SetLabel(std::string(lit.label()) + kModes[mode]);
    renderer->setFramebufferKept(true);
    renderer->setOffscreenFrames(false);
}
BENCHMARK(BM_TreatmentFrameRendered)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_TreatmentDragFrameLogic(benchmark::State& state) {
    LitScene lit(nullptr);
    UITeeth* scene = lit.scene();
    engine::Node* bar = scene ? scene->getPropBar() : nullptr;
    if (!bar || bar->getChildren().empty()) {
        state.SkipWithError("no prop bar");
        return;
    }
    // The first prop that lifts (a locked one does not).
    for (engine::Node* prop : bar->getChildren()) {
        GameProbe::touchDown(GameProbe::centreOf(prop));
        if (scene->getDragIcon())
            break;
        GameProbe::touchUp(GameProbe::centreOf(prop));
    }
    if (!scene->getDragIcon()) {
        state.SkipWithError("no prop could be lifted");
        return;
    }
    // Back and forth over the forehead, away from every target.
    const engine::Vec2 points[] = {{120, 900}, {520, 900}};
    int i = 0;
    for (auto _ : state) {
        GameProbe::touchMove(points[i++ & 1]);
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    const bool stillDragging = scene->isDragging();
    GameProbe::touchUp(points[0]);
    if (!stillDragging)
        state.SkipWithError("the drag ended on the way");
    state.SetLabel(lit.label());
}
BENCHMARK(BM_TreatmentDragFrameLogic)->Unit(benchmark::kMicrosecond);

// Building the scene: layouts, sheets, teeth and bar, up to its first frame's logic. Nothing is
// drawn, so pictures that decode on demand are not decoded (as in a headless run).
void BM_TreatmentSceneBuilt(benchmark::State& state) {
    LitScene lit(nullptr);
    for (auto _ : state) {
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        frames(1);
        state.PauseTiming();
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        frames(1);
        state.ResumeTiming();
    }
    state.SetLabel(lit.label());
}
BENCHMARK(BM_TreatmentSceneBuilt)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same switch as a player sees it: up to its first frame drawn and finished, with every
// sheet the frame shows decoded and uploaded. /0 after a screen that shares no sheet
// (everything decoded anew); /1 back from the patient's head, whose sheets were just unloaded
// and come back from those kept aside.
void BM_TreatmentSceneShown(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    LitScene lit(renderer.get());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    const std::size_t budget = engine::TextureCache::getInstance().getReuseBudget();
    if (state.range(0) == 0)
        engine::TextureCache::getInstance().setReuseBudget(0);
    for (auto _ : state) {
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        frames(1);
        bench::finishFrame(*context);
        state.PauseTiming();
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        frames(1);
        bench::finishFrame(*context);
        state.ResumeTiming();
    }
    engine::TextureCache::getInstance().setReuseBudget(budget);
    state.counters["kept_MB"] =
        static_cast<double>(engine::TextureCache::getInstance().getReusableBytes()) / (1 << 20);
    state.SetLabel(std::string(lit.label()) + (state.range(0) ? ", sheets kept aside" : ", all decoded anew"));
}
BENCHMARK(BM_TreatmentSceneShown)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

double processMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// BM_TreatmentSceneShown/0 in its three steps, CPU ms of the whole process per switch:
// `switch_ms` the switch (the old screen gone, layouts, sheets read, nodes built), `frame_ms`
// the first frame's logic and drawing (its pictures decoded and uploaded, the draws recorded),
// `finish_ms` the wait for that frame's pixels (llvmpipe rasterising it).
void BM_TreatmentSceneShownSteps(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    LitScene lit(renderer.get());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    const std::size_t budget = engine::TextureCache::getInstance().getReuseBudget();
    engine::TextureCache::getInstance().setReuseBudget(0);
    double switching = 0, drawing = 0, finishing = 0;
    for (auto _ : state) {
        const double start = processMs();
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        const double built = processMs();
        frames(1);
        const double drawn = processMs();
        bench::finishFrame(*context);
        const double finished = processMs();
        switching += built - start;
        drawing += drawn - built;
        finishing += finished - drawn;
        state.PauseTiming();
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        frames(1);
        bench::finishFrame(*context);
        state.ResumeTiming();
    }
    engine::TextureCache::getInstance().setReuseBudget(budget);
    const double n = static_cast<double>(state.iterations());
    state.counters["switch_ms"] = switching / n;
    state.counters["frame_ms"] = drawing / n;
    state.counters["finish_ms"] = finishing / n;
    state.SetLabel(std::string(lit.label()) + ", all decoded anew");
}
BENCHMARK(BM_TreatmentSceneShownSteps)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
