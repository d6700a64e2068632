#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/services/VyAdsControl.h"
#include "game/services/VyAdsView.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tools/adserver/AdServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using gametest::HeadlessGame;

std::string settingsText(const std::string& server, const std::string& interval, const std::string& cultures) {
    return "<AdSettings><Common Interval=\"" + interval +
           "\"/><AdTypes>"
           "<AdType Name=\"VyAd\" Server=\"" + server +
           "\"><B WH=\"480_80\" Width=\"480\" Height=\"80\"/>"
           "<F WH=\"640_960\" Width=\"640\" Height=\"960\"/><G WH=\"x\" Width=\"300\" Height=\"300\" IsFullScreen=\"true\"/></AdType>"
           "<AdType Name=\"PubCenter\"><B WH=\"480_80\" Width=\"480\" Height=\"80\" AppID=\"app\" SecondaryID=\"unit\"/></AdType>"
           "</AdTypes><CultureDescriptors>" + cultures + "</CultureDescriptors></AdSettings>";
}

// Counts the callback's reports over `ticks` seconds of the control's own tick.
std::vector<int> refreshTicks(VyAdsControl* ads, int ticks, std::vector<bool>* reports = nullptr) {
    std::vector<int> at;
    int tick = 0;
    ads->initAdControl(
        [&](bool house) {
            at.push_back(tick);
            if (reports)
                reports->push_back(house);
        },
        false);
    for (tick = 1; tick <= ticks; ++tick)
        ads->onSecondEvent(1.0f);
    return at;
}

class HouseAds : public testing::Test {
protected:
    HeadlessGame game_;
    VyAdsControl* ads_ = VyAdsControl::getInstance();
    void writeSettings(const std::string& text) { game_.writeData(VyAdsControl::kSettingsFile, text); }
};

TEST_F(HouseAds, SettingsSetTheIntervalCultureAndFullScreenSizes) {
    struct Case {
        std::string interval;
        std::vector<int> refreshes;  // ticks with a refresh
    };
    // The counter starts at the interval, so the first tick refreshes; then it must exceed it.
    for (const Case& c : {Case{"5", {1, 12, 23, 34, 45, 56, 67}}, Case{"60", {1, 62}}, Case{"ten", {1, 62}}}) {
        writeSettings(settingsText("http://127.0.0.1:1/ad?app=t", c.interval,
                                   "<C CultureName=\"fr\"><E AdType=\"PubCenter\" Probability=\"1\"/></C>"));
        EXPECT_EQ(refreshTicks(ads_, 70), c.refreshes) << c.interval;
    }
    EXPECT_TRUE(game_.log().contains("<Common Interval=\"ten\">: not a number"));
    // No "default": the last culture read; a drawn other type keeps its ids.
    ASSERT_NE(ads_->getCurrentCulture(), nullptr);
    EXPECT_EQ(ads_->getCurrentCulture()->name, "fr");
    EXPECT_EQ(ads_->getAdditionalAppId(), "app");
    EXPECT_FALSE(ads_->isHouseBannerUp());
    // 640 x 960 and the marked 300 x 300 are full-screen sizes, the banner is not.
    ASSERT_EQ(ads_->getFullScreenSizes().size(), 2u);
    EXPECT_EQ(ads_->getFullScreenSizes()[0]->name, "640_960");

    writeSettings(settingsText("s", "10",
                               "<C CultureName=\"default\"><E AdType=\"VyAd\" Probability=\"2\"/></C>"
                               "<C CultureName=\"last\"><E AdType=\"VyAd\" Probability=\"-4\"/></C>"));
    refreshTicks(ads_, 0);
    EXPECT_EQ(ads_->getCurrentCulture()->name, "default");
    EXPECT_EQ(ads_->getCultures()[1]->entries[0]->probability, 0);
    EXPECT_TRUE(game_.log().contains("negative Probability counts as 0"));
}

TEST_F(HouseAds, UnparsableSettingsAreDeletedAndTheShippedOnesRead) {
    const std::string path = game_.writeData(VyAdsControl::kSettingsFile, "not <xml");
    refreshTicks(ads_, 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ads_->getRefreshInterval(), 60.0f);
    ASSERT_NE(ads_->getCurrentCulture(), nullptr);
    EXPECT_EQ(ads_->getCurrentCulture()->name, "default");
    EXPECT_EQ(ads_->getDefaultAppId(), "dentist-pubcenter-app");
}

TEST(HouseAdsDraw, WeightsPickByUAndAZeroSumDrawsNothing) {
    engine::Retained<VyAdsCulture> culture(VyAdsCulture::create());
    for (int weight : {1, 0, 3}) {
        VyAdsProbabilities* entry = VyAdsProbabilities::create();
        entry->probability = weight;
        culture->entries.pushBack(entry);
    }
    struct Case {
        double u;
        int entry;
    };
    for (const Case& c : {Case{0.0, 0}, Case{0.2499, 0}, Case{0.25, 2}, Case{0.9999, 2}})
        EXPECT_EQ(VyAdsControl::drawEntry(*culture, c.u), c.entry) << c.u;
    culture->entries[0]->probability = 0;
    culture->entries[2]->probability = 0;
    EXPECT_EQ(VyAdsControl::drawEntry(*culture, 0.5), -1);
}

TEST_F(HouseAds, ZeroSumReportsFalse) {
    writeSettings(settingsText("s", "10", "<C CultureName=\"default\"><E AdType=\"VyAd\" Probability=\"0\"/></C>"));
    std::vector<bool> reports;
    refreshTicks(ads_, 1, &reports);
    EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST(HouseAdsNames, FileNamesAreTheLinksDigestAndAPictureExtension) {
    struct Case {
        std::string link;
        std::string name;
    };
    for (const Case& c : {Case{"http://h/a/Banner.JPEG", "5d1bd4a1c56315781910c4af1c8003c5.jpg"}}) {
        EXPECT_EQ(VyAdsControl::imageFileName(c.link), c.name);
    }
    struct Extension {
        std::string link;
        std::string extension;
    };
    for (const Extension& c : {Extension{"a.png", ".png"}, Extension{"a.jpg", ".jpg"}, Extension{"a.tiff", ".tif"},
                               Extension{"a.webp", ".webp"}, Extension{"x.PNG?v=1", ".png"}, Extension{"a.gif", ""},
                               Extension{"noext", ""}}) {
        const std::string name = VyAdsControl::imageFileName("http://h/" + c.link);
        EXPECT_EQ(name.empty() ? "" : name.substr(32), c.extension) << c.link;
    }
}

// The ad server of tools/adserver on a folder of the sample's pictures, in-process.
class AgainstAdServer : public HouseAds {
protected:
    void SetUp() override {
        folder_ = fs::path(game_.dataDir()) / "adserver";
        const fs::path sample = fs::path(DENTIST_RESOURCES_DIR) / "AdServerSample";
        fs::create_directories(folder_ / "banners");
        fs::create_directories(folder_ / "fullscreen");
        fs::copy_file(sample / "banners" / "banner_1.png", folder_ / "banners" / "banner_1.png");
        fs::copy_file(sample / "fullscreen" / "fullscreen_1.png", folder_ / "fullscreen" / "fullscreen_1.png");
        server_ = std::make_unique<adserver::AdServer>(folder_.string());
        ASSERT_GT(server_->bind(0), 0);
        thread_ = std::thread([this] { server_->run(); });
    }
    void TearDown() override {
        server_->stop();
        thread_.join();
    }
    // Real time for the network, game time for the control, until `done` (bounded).
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            game_.frames(1);
        }
        return done();
    }
    void launchAds() {
        writeSettings(settingsText(server_->address() + "/ad?app=t", "10",
                                   "<C CultureName=\"default\"><E AdType=\"VyAd\" Probability=\"1\"/></C>"));
        ads_->initAdControl([](bool house) { GameApp::getInstance()->onBannerRefresh(house); }, false);
        GameApp::getInstance()->setHouseBanner(ads_);
    }

    fs::path folder_;
    std::unique_ptr<adserver::AdServer> server_;
    std::thread thread_;
};

TEST_F(AgainstAdServer, TheBannerArrivesOnceAndShowsUnderTheScreen) {
    launchAds();
    GameApp::getInstance()->setAdView(true, nullptr);
    ads_->onSecondEvent(1.0f);  // the first tick refreshes
    const std::string file = VyAdsControl::imageFileName(server_->address() + "/images/banners/banner_1.png");
    ASSERT_TRUE(until([&] { return ads_->getBannerView()->getFileName() == file; }));
    ads_->onSecondEvent(1.0f);
    engine::Sprite* first = ads_->getBannerView()->getBannerSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ads_->getBannerView()->isVisible());
    EXPECT_EQ(GameApp::getInstance()->getBannerSource(), 1);
    EXPECT_EQ(game_.host().callsTo("showAdView").back().arguments, std::vector<std::string>{"0"});

    // The same link again: no download, no new sprite.
    const int downloads = server_->getImageRequests();
    for (int i = 0; i < 11; ++i)
        ads_->onSecondEvent(1.0f);
    ASSERT_TRUE(until([&] { return ads_->getCache().size() == 1; }));
    game_.frames(30);
    ads_->onSecondEvent(1.0f);
    EXPECT_EQ(ads_->getBannerView()->getBannerSprite(), first);
    EXPECT_EQ(server_->getImageRequests(), downloads);
    EXPECT_TRUE(fs::exists(fs::path(game_.dataDir()) / VyAdsControl::kCacheFile));

    // The full-screen advertisement: prepared, shown, closed by the back key.
    ads_->prepareFullScreenAd();
    ASSERT_TRUE(until([&] { return ads_->isFullScreenReady(); }));
    EXPECT_TRUE(ads_->showFullScreenAd(nullptr));
    EXPECT_TRUE(game_.dialogUp("VyAdsFullScreenView"));
    game_.back();
    game_.step(0.3);
    EXPECT_FALSE(game_.dialogUp("VyAdsFullScreenView"));
}

}  // namespace
