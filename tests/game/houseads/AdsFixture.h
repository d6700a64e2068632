#pragma once

#include "game/app/GameApp.h"
#include "game/services/VyAdsControl.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tools/adserver/AdServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace adstest {

namespace fs = std::filesystem;

// Settings with the house type at `server` and one PubCenter type; `cultures` as given.
inline std::string settingsText(const std::string& server, const std::string& interval, const std::string& cultures) {
    return "<AdSettings><Common Interval=\"" + interval +
           "\"/><AdTypes>"
           "<AdType Name=\"VyAd\" Server=\"" + server +
           "\"><B WH=\"480_80\" Width=\"480\" Height=\"80\"/>"
           "<F WH=\"640_960\" Width=\"640\" Height=\"960\"/><G WH=\"x\" Width=\"300\" Height=\"300\" IsFullScreen=\"true\"/></AdType>"
           "<AdType Name=\"PubCenter\"><B WH=\"480_80\" Width=\"480\" Height=\"80\" AppID=\"app\" SecondaryID=\"unit\"/></AdType>"
           "</AdTypes><CultureDescriptors>" + cultures + "</CultureDescriptors></AdSettings>";
}

inline const char* kHouseOnly = "<C CultureName=\"default\"><E AdType=\"VyAd\" Probability=\"1\"/></C>";

// The real game, and the control it launched.
class HouseAds : public testing::Test {
protected:
    gametest::HeadlessGame game_;
    VyAdsControl* ads_ = VyAdsControl::getInstance();
    HouseAds() { ads_->setSettingsURL(""); }  // a test fetches settings only when it says so
    void writeSettings(const std::string& text) { game_.writeData(VyAdsControl::kSettingsFile, text); }
    // Relaunches the control on the settings written, routed through GameApp as at launch.
    void relaunchAds(bool test = false) {
        ads_->setNetworkEnabled(true);
        ads_->initAdControl([](bool house) { GameApp::getInstance()->onBannerRefresh(house); }, test);
        GameApp::getInstance()->setHouseBanner(ads_);
    }
    // Real time for the network, game frames for the game, until `done` (bounded).
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {  // 10 s: the machine may be busy
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            game_.frames(1);
        }
        return done();
    }
};

// The ad server of tools/adserver, in-process, on a folder of copies of the sample's pictures.
class AgainstAdServer : public HouseAds {
protected:
    void SetUp() override {
        folder_ = fs::path(game_.dataDir()) / "adserver";
        fs::create_directories(folder_ / "banners");
        fs::create_directories(folder_ / "fullscreen");
        addBanner("banner_1.png");
        fs::copy_file(sample() / "fullscreen" / "fullscreen_1.png", folder_ / "fullscreen" / "fullscreen_1.png");
    }
    void TearDown() override { stopServer(); }

    static fs::path sample() { return fs::path(DENTIST_RESOURCES_DIR) / "AdServerSample"; }
    void addBanner(const std::string& name) {
        fs::copy_file(sample() / "banners" / "banner_1.png", folder_ / "banners" / name);
    }
    void startServer() {
        server_ = std::make_unique<adserver::AdServer>(folder_.string());
        ASSERT_GT(server_->bind(0), 0);
        thread_ = std::thread([this] { server_->run(); });
    }
    void stopServer() {
        if (!server_)
            return;
        server_->stop();
        thread_.join();
        server_.reset();
    }
    void launchAgainstServer(const std::string& interval = "10") {
        writeSettings(settingsText(server_->address() + "/ad?app=t", interval, kHouseOnly));
        relaunchAds();
    }
    std::string bannerFile(const std::string& name) const {
        return VyAdsControl::imageFileName(server_->address() + "/images/banners/" + name);
    }

    fs::path folder_;
    std::unique_ptr<adserver::AdServer> server_;
    std::thread thread_;
};

}  // namespace adstest
