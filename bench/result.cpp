// The end of a treatment: building the result screen over the lit treatment scene (the 24
// sheet unloads, the photo folder, its layout and animations), and one drawn frame of the
// scene under the result screen with its balloons in the air and stickers on the patient
// (GLES2 on a headless context when the machine can make one).
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "game/sidescreens/UIResult.h"
#include "game/treatment/UITeeth.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using bench::frames;

UITeeth* scene() { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }

// The game on a scratch folder, on the lit treatment scene of the boy with every care item done.
class FinishedScene {
public:
    explicit FinishedScene(engine::Renderer* renderer) {
        bench::launchGame(renderer, data_.path());
        TRTeethData::getInstance()->setRoleResPath(0);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        frames(6);
        GameProbe::tap("Img_Light");
        frames(60 * 3);
        for (T_HuliData& item : TRTeethData::getInstance()->getHuLiData())
            item.Done = true;
    }
    ~FinishedScene() {
        GameApp::getInstance()->applicationWillTerminate();
        engine::Director::getInstance()->setRenderer(nullptr);
    }
    FinishedScene(const FinishedScene&) = delete;
    FinishedScene& operator=(const FinishedScene&) = delete;

private:
    gametest::ScratchDir data_;
};

void BM_ResultScreenBuilt(benchmark::State& state) {
    FinishedScene finished(nullptr);
    UITeeth* teeth = scene();
    if (!teeth) {
        state.SkipWithError("the treatment scene did not come up");
        return;
    }
    for (auto _ : state) {
        UIResult* result = UIResult::create(nullptr);
        teeth->addChild(result);
        frames(1);
        state.PauseTiming();
        result->removeFromParent();
        frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResultScreenBuilt)->Unit(benchmark::kMillisecond);

void BM_ResultFrameRendered(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    FinishedScene finished(renderer.get());
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(context->getDrawableSize());
    UITeeth* teeth = scene();
    if (!teeth) {
        state.SkipWithError("the treatment scene did not come up");
        return;
    }
    teeth->createResult();
    frames(2);
    UIResult* result = nullptr;
    for (engine::Node* child : teeth->getChildren())
        if (auto* found = dynamic_cast<UIResult*>(child))
            result = found;
    if (!result) {
        state.SkipWithError("no result screen");
        return;
    }
    result->signCallBack(3);
    for (int i = 0; i < 6; ++i) {
        GameProbe::tapAt({170.0f + 60.0f * static_cast<float>(i), 650.0f + 20.0f * static_cast<float>(i % 2)});
        frames(1);
    }
    frames(50);         // the balloons half way up, the words in
    director->pause();  // and held there: every frame draws the same picture, whole
    renderer->setRedrawChangesOnly(false);
    for (auto _ : state) {
        director->mainLoop(kFrame);
        bench::finishFrame(*context);
    }
    renderer->setRedrawChangesOnly(true);
    director->resume();
    state.counters["stickers"] = static_cast<double>(result->getStickerCount());
}
BENCHMARK(BM_ResultFrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace
