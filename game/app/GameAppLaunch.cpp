// GameApp's launch and its background and foreground handling.
#include "game/app/GameApp.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "game/app/BackgroundMusic.h"
#include "game/app/GameManager.h"
#include "game/app/LayerManager.h"
#include "game/data/PublicData.h"
#include "game/data/TRUserData.h"
#include "game/minigames/miniGameShared.h"
#include "game/services/Upgrade.h"
#include "game/screens/UIVideo.h"
#include "game/services/AdsSettings.h"
#include "game/services/VideoAdBase.h"
#include "game/services/VyAdsControl.h"
#include "game/services/VyBaseManagement.h"
#include "game/text/LocaLanguage.h"
#include "game/text/ToolHelper.h"
#include "game/ui/NodeHelper.h"

namespace {

constexpr float kContentScaleFactor = 0.83333f;
constexpr double kFrameInterval = 1.0 / 60.0;
constexpr const char* kStoreFile = "progress.sqlite";  // in the writable directory

}  // namespace

bool GameApp::applicationDidFinishLaunching() { return applicationDidFinishLaunching(LaunchOptions{}); }

bool GameApp::applicationDidFinishLaunching(const LaunchOptions& options) {
    bannerSource_ = 0;  // a launch after another in this process starts as the first did
    bannerVisible_ = false;
    bannerPos_ = 0;
    engine::Director* director = engine::Director::getInstance();
    engine::FileUtils& files = engine::FileUtils::getInstance();

    // Everything below may read progress, the content update its version key.
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    if (!store.isOpen() && !store.open(files.getWritablePath() + kStoreFile))
        engine::log("GameApp: no progress store; this run remembers nothing");

    // The share kit has no user here.
    UIVideo::initVideo();
    Upgrade::setContentReloader([] { PublicData::getInstance()->initData(); });
    if (options.contentUpdate)
        Upgrade::getInstance()->init();
    else
        PublicData::getInstance()->initData();

    director->setContentScaleFactor(kContentScaleFactor);
    director->setAnimationInterval(kFrameInterval);
    engine::logInfo("writable path: %s", files.getWritablePath().c_str());
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
    files.addSearchPath("ImgRes");

    if (options.seed)
        ToolHelper::initSrand(*options.seed);
    else
        ToolHelper::initSrand();
    LocaLanguage::getInstance()->initLanguage();

    if (TRUserData::isFirstLaunch())
        TRUserData::writeFirstLaunchDefaults();

    BackgroundMusic::start();

    VyBaseManagement::getInstance()->initialize(false);
    VyAdsControl* ads = VyAdsControl::getInstance();
    ads->setSettingsURL(kAdSettingsUrl);
    // Runs that must repeat exactly (scripts, bots, tests) skip the update and stay off the network.
    ads->setNetworkEnabled(options.houseAdsNetwork.value_or(options.contentUpdate));
    ads->initAdControl([this](bool hasHouseAd) { onBannerRefresh(hasHouseAd); }, false);
    setHouseBanner(ads);
    ads->prepareFullScreenAd();

    engine::Scene* scene = GameManager::getInstance()->scene();
    GameManager::getInstance()->execute(ExecuteType_Logo, nullptr);
    director->runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    if (VideoAdBase::getInstance()->isPlay())
        return;  // the video's own pause and resume must not stop the game underneath
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    director->stopAnimation();
    if (BackgroundMusic::isOn())
        engine::Audio::get().pauseMusic();
}

void GameApp::applicationWillEnterForeground() {
    if (VideoAdBase::getInstance()->isPlay())
        return;
    engine::Director* director = engine::Director::getInstance();
    director->resume();
    director->startAnimation();
    if (BackgroundMusic::isOn())
        engine::Audio::get().resumeMusic();
}

void GameApp::applicationWillTerminate() {
    engine::Director* director = engine::Director::getInstance();
    // Screens leave the layer list through their own clean-up, as a switch would do it.
    GameManager::getInstance()->removeAllChildrenWithCleanup(true);
    if (engine::Node* scene = director->getRunningScene())
        scene->removeAllChildrenWithCleanup(true);
    miniGameShared::getInstance()->purge();
    director->reset();
    GameManager::purgeInstance();
    LayerManager::getInstance()->clear();
    NodeHelper::removeAllImgRes();
    engine::KeyValueStore::getInstance().flush();
    engine::KeyValueStore::getInstance().close();
}
