// The treatment's close-ups: a drawn frame of the treatment scene under the magnifier's moving
// window, a drawn frame of the microscope (the dark layer clipped by the lens over the magnified
// mouth), building the microscope screen, and a frame of the germ hunt's logic (five germs
// hopping and animating) with a kill every twentieth frame.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/UITeeth.h"
#include "game/play/GameProbe.h"
#include "game/sidescreens/UIShaJun.h"
#include "game/sidescreens/UIXianWeiJing.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using bench::frames;

class Game {
public:
    explicit Game(engine::Renderer* renderer) {
        bench::launchGame(renderer, data_.path());
        // Past the logo: its switch to the menu would flush the close-up's sheets.
        frames(60 * 6);
    }
    ~Game() {
        GameApp::getInstance()->applicationWillTerminate();
        engine::Director::getInstance()->setRenderer(nullptr);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    static void show(engine::Node* screen) { engine::Director::getInstance()->getRunningScene()->addChild(screen, 100); }

private:
    gametest::ScratchDir data_;
};

// The vampire's first bar holds the magnifier; dropped anywhere it darkens the mouth for 6 s
// with a moving window, which is dropped again whenever it has faded.
void BM_MagnifierFrameRendered(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    Game game(renderer.get());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    UITeeth* scene = nullptr;
    for (int visit = 0; visit < 60; ++visit) {
        TRTeethData::getInstance()->setRoleResPath(2);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        frames(2);
        scene = dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen());
        if (scene && scene->getTargetProp("dj_nkj01"))
            break;
    }
    if (!scene || !scene->getTargetProp("dj_nkj01")) {
        state.SkipWithError("no bar with the magnifier");
        return;
    }
    GameProbe::tap("Img_Light");
    frames(60 * 3);
    const engine::Vec2 magnifier = GameProbe::centreOf(scene->getTargetProp("dj_nkj01"));
    auto darken = [&] {
        TRTeethData::getInstance()->setHuliItemStutas("dj_nkj01", false);
        GameProbe::touchDown(magnifier);
        GameProbe::touchUp(magnifier + engine::Vec2(0, 300));
        frames(60);  // the window well under way
    };
    darken();
    // 0: the renderer's savings alone; 1: the scene's culling too.
    engine::Scene::setCulling(state.range(0) != 0);
    for (auto _ : state) {
        if (!scene->isInputBlocked()) {
            state.PauseTiming();
            frames(60);  // home again
            darken();
            state.ResumeTiming();
        }
        engine::Director::getInstance()->mainLoop(kFrame);
        bench::finishFrame(*context);
    }
    engine::Scene::setCulling(true);
}
BENCHMARK(BM_MagnifierFrameRendered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MicroscopeFrameRendered(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    Game game(renderer.get());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    // The screen beneath is covered; it is left out so the figure is the microscope's own.
    if (BaseLayer* below = GameManager::getInstance()->getCurrentScreen())
        below->setVisible(false);
    Game::show(UIXianWeiJing::create(nullptr));
    frames(2);
    for (auto _ : state) {
        engine::Director::getInstance()->mainLoop(kFrame);
        bench::finishFrame(*context);
    }
}
BENCHMARK(BM_MicroscopeFrameRendered)->Unit(benchmark::kMillisecond);

void BM_MicroscopeBuilt(benchmark::State& state) {
    Game game(nullptr);
    for (auto _ : state) {
        UIXianWeiJing* screen = UIXianWeiJing::create(nullptr);
        Game::show(screen);
        frames(1);
        state.PauseTiming();
        screen->removeFromParent();
        frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MicroscopeBuilt)->Unit(benchmark::kMillisecond);

void BM_GermHuntFrameLogic(benchmark::State& state) {
    Game game(nullptr);
    UIShaJun* hunt = nullptr;
    int frame = 0;
    for (auto _ : state) {
        if (!hunt || hunt->getKillCount() == hunt->getGermTotal()) {
            state.PauseTiming();
            if (hunt)
                hunt->removeFromParent();
            hunt = UIShaJun::create(nullptr);
            Game::show(hunt);
            frames(60);  // popped in
            state.ResumeTiming();
        }
        if (++frame % 20 == 0)
            GameProbe::tap("Panel_Jun");
        engine::Director::getInstance()->mainLoop(kFrame);
    }
}
BENCHMARK(BM_GermHuntFrameLogic)->Unit(benchmark::kMicrosecond);

}  // namespace
