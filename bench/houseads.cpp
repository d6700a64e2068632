// The promotion panel and the house advertising: building the panel on the menu (layout, its
// sheet, the first row with its icon decoded), decoding one promoted app's icon, and reading
// the shipped advertising settings. Budget: building any screen under 25 ms.
#include "bench/support/BenchGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameManager.h"
#include "game/data/PublicData.h"
#include "game/services/PromoteIcon.h"
#include "game/services/UIPromote.h"
#include "game/services/VyAdsControl.h"
#include "game/ui/NodeHelper.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using bench::dataDir;
using bench::frames;

constexpr float kFrame = 1.0f / 60.0f;

void atMenu() {
    bench::launchGame(nullptr, dataDir());
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
    frames(2);
}

void BM_BuildPromotionPanel(benchmark::State& state) {
    atMenu();
    BaseLayer* menu = GameManager::getInstance()->getCurrentScreen();
    for (auto _ : state) {
        UIPromote* panel = UIPromote::create(nullptr);
        menu->addChild(panel);
        frames(1);
        state.PauseTiming();
        panel->removeFromParentAndCleanup(true);
        frames(1);
        // The panel's sheet and the icons load again next time, as on a first opening.
        NodeHelper::removeOnePlistFile("UIpromote");
        for (const GamePublicData& app : PublicData::getInstance()->getData())
            engine::TextureCache::getInstance().removeTextureForKey(app.name_en);
        state.ResumeTiming();
    }
    GameApp::getInstance()->applicationWillTerminate();
}
BENCHMARK(BM_BuildPromotionPanel)->Unit(benchmark::kMillisecond);

void BM_DecodePromotedIcon(benchmark::State& state) {
    atMenu();
    const GamePublicData& app = PublicData::getInstance()->getData().front();
    for (auto _ : state) {
        std::string why;
        benchmark::DoNotOptimize(promoteicon::textureFor(app.name_en, app.icon, why));
        state.PauseTiming();
        engine::TextureCache::getInstance().removeTextureForKey(app.name_en);
        state.ResumeTiming();
    }
    GameApp::getInstance()->applicationWillTerminate();
}
BENCHMARK(BM_DecodePromotedIcon)->Unit(benchmark::kMicrosecond);

void BM_ParseShippedAdSettings(benchmark::State& state) {
    atMenu();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string text = files.getStringFromFile(files.fullPathForFilename(VyAdsControl::kDefaultSettingsFile));
    for (auto _ : state)
        benchmark::DoNotOptimize(VyAdsControl::getInstance()->parseSettings(text, VyAdsControl::kDefaultSettingsFile));
    GameApp::getInstance()->applicationWillTerminate();
}
BENCHMARK(BM_ParseShippedAdSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
