// The tooth actions: one frame of logic and one drawn frame in the thick of the hammer's
// lightning (a bolt and a flying copy for every tooth of the shipped boy, the bar below), and
// building each pick dialog and the filler close-up up to its first frame.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "game/sidescreens/UISelItemDialog.h"
#include "game/sidescreens/UISelLockDialog.h"
#include "game/sidescreens/UITianChongQi.h"
#include "game/treatment/UITeeth.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// After 0.55 s of a strike, the next 40 frames (to 1.2 s) are all amid the lightning.
constexpr int kStrikeFrames = 40;

using bench::frames;

UITeeth* scene() { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }

// The game launched with the boy's hammer bar in every variant: his variant 1 (the hammer, 19
// teeth) copied over the others in a folder searched first.
class HammerGame {
public:
    explicit HammerGame(engine::Renderer* renderer) {
        bench::launchGame(renderer, data_.path());
        const std::filesystem::path shipped(DENTIST_RESOURCES_DIR);
        ok_ = std::filesystem::exists(shipped / "UIProp_Boy_1.csb");
        if (!ok_)
            return;
        std::filesystem::create_directories(fixture_ / "Config");
        for (int v : {0, 2, 3}) {
            std::filesystem::copy_file(shipped / "UIProp_Boy_1.csb", fixture_ / ("UIProp_Boy_" + std::to_string(v) + ".csb"));
            std::filesystem::copy_file(shipped / "Config/Data_Boy_1.json",
                                       fixture_ / ("Config/Data_Boy_" + std::to_string(v) + ".json"));
        }
        engine::FileUtils::getInstance().addSearchPath(fixture_.path(), true);
        engine::FileUtils::getInstance().purgeCachedEntries();
    }
    ~HammerGame() {
        GameApp::getInstance()->applicationWillTerminate();
        engine::Director::getInstance()->setRenderer(nullptr);
        engine::FileUtils::getInstance().setSearchPaths({});
    }
    HammerGame(const HammerGame&) = delete;
    HammerGame& operator=(const HammerGame&) = delete;

    bool ok() const { return ok_; }

    // A fresh lit scene with the hammer let go over the mouth and 0.55 s of its lightning run:
    // every bolt is on the scene, the first rows of teeth in the air. False when that did not happen.
    bool strike() {
        TRTeethData::getInstance()->setRoleResPath(0);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        frames(2);
        if (!GameProbe::tap("Img_Light"))
            return false;
        frames(60 * 2);
        UITeeth* teeth = scene();
        engine::Node* hammer = teeth ? teeth->getTargetProp("dj_cz") : nullptr;
        if (!hammer)
            return false;
        const engine::Vec2 from = GameProbe::centreOf(hammer);
        GameProbe::touchDown(from);
        GameProbe::touchMove({from.x, 300});
        GameProbe::touchUp({from.x, 300});
        frames(33);
        return !GameProbe::findAll("Sprite_Lightning").empty();
    }

private:
    gametest::ScratchDir data_;
    gametest::ScratchDir fixture_;
    bool ok_ = false;
};

void BM_HammerLightningFrameLogic(benchmark::State& state) {
    HammerGame game(nullptr);
    if (!game.ok()) {
        state.SkipWithError("the shipped boy is not built");
        return;
    }
    std::size_t bolts = 0, flying = 0;
    int left = 0;  // frames of the running strike still amid its lightning
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            const bool struck = game.strike();
            bolts = GameProbe::findAll("Sprite_Lightning").size();
            flying = GameProbe::findAll("Img_FlyingTooth").size();
            left = kStrikeFrames;
            state.ResumeTiming();
            if (!struck) {
                state.SkipWithError("the hammer did not strike");
                break;
            }
        }
        engine::Director::getInstance()->mainLoop(kFrame);
        --left;
    }
    state.SetLabel(std::to_string(bolts) + " bolts, " + std::to_string(flying) + " flying teeth");
}
BENCHMARK(BM_HammerLightningFrameLogic)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_HammerLightningFrameRendered(benchmark::State& state) {
    auto [context, renderer] = bench::openGl(state);
    if (!renderer)
        return;
    HammerGame game(renderer.get());
    engine::Director::getInstance()->setFrameSize(context->getDrawableSize());
    if (!game.ok()) {
        state.SkipWithError("the shipped boy is not built");
        return;
    }
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            const bool struck = game.strike();
            left = kStrikeFrames;
            state.ResumeTiming();
            if (!struck) {
                state.SkipWithError("the hammer did not strike");
                break;
            }
        }
        engine::Director::getInstance()->mainLoop(kFrame);
        bench::finishFrame(*context);
        --left;
    }
}
BENCHMARK(BM_HammerLightningFrameRendered)->Unit(benchmark::kMillisecond)->Iterations(200);

// Building a dialog or the close-up over the lit scene: layout, sheets and textures (each
// leaves with its sheets, so every build loads them again), up to its first frame.
void dialogBuilt(benchmark::State& state, const std::function<BaseLayer*()>& create) {
    HammerGame game(nullptr);
    if (!game.ok() || !game.strike()) {
        state.SkipWithError("no treatment scene");
        return;
    }
    frames(60 * 6);  // the hammer's own dialog comes and is left up below
    for (auto _ : state) {
        BaseLayer* dialog = create();
        scene()->addChild(dialog);
        frames(1);
        state.PauseTiming();
        dialog->removeFromParent();
        frames(1);
        state.ResumeTiming();
    }
}

void BM_DialogBuilt_UISelYaShua(benchmark::State& state) { dialogBuilt(state, [] { return UISelYaShua::create(nullptr); }); }
void BM_DialogBuilt_UISelPhone(benchmark::State& state) { dialogBuilt(state, [] { return UISelPhone::create(nullptr); }); }
void BM_DialogBuilt_UISelMoPing(benchmark::State& state) { dialogBuilt(state, [] { return UISelMoPing::create(nullptr); }); }
void BM_DialogBuilt_UISelYagu(benchmark::State& state) { dialogBuilt(state, [] { return UISelYagu::create(nullptr); }); }
void BM_DialogBuilt_UISelTeeth(benchmark::State& state) { dialogBuilt(state, [] { return UISelTeeth::create(nullptr); }); }
void BM_DialogBuilt_UITianChongQi(benchmark::State& state) {
    dialogBuilt(state, [] { return UITianChongQi::create(nullptr); });
}
BENCHMARK(BM_DialogBuilt_UISelYaShua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogBuilt_UISelPhone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogBuilt_UISelMoPing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogBuilt_UISelYagu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogBuilt_UISelTeeth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogBuilt_UITianChongQi)->Unit(benchmark::kMillisecond);

}  // namespace
