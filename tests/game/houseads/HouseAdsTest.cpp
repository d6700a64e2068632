/*
 * Tests the ad control's decisions without a server to answer it: how settings text becomes
 * intervals, cultures and sizes, how weights pick an ad type, and how links become file names.
 * Settings have to be written before the control is initialised, because that is when it reads
 * them. Time is fed in by hand, one second per call, and the callback reports at each refresh
 * whether the house type was drawn.
 */
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/services/VyAdsControl.h"
#include "game/services/VyAdsView.h"
#include "tests/game/houseads/AdsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace adstest;

// Counts the callback's reports over `ticks` seconds of the control's own tick.
std::vector<int> refreshTicks(VyAdsControl* ads, int ticks, std::vector<bool>* reports = nullptr) {
    std::vector<int> at;
    int tick = 0;
    ads->initAdControl(
        [&](bool house) {
            // The callback sees the loop's own counter by reference, so it records the tick that
            // is running; a report made during initialisation would be recorded as 0.
            at.push_back(tick);
            if (reports)
                reports->push_back(house);
        },
        false);
    for (tick = 1; tick <= ticks; ++tick)
        ads->onSecondEvent(1.0f);
    return at;
}

TEST_F(HouseAds, SettingsSetTheIntervalCultureAndFullScreenSizes) {
    // An interval of 5 refreshes every eleven ticks, just as 10 would, so shorter values are
    // raised to a minimum. The text "ten" behaves like 60: ticks 1 and 62 lie 61 apart because the
    // counter must go past the interval.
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
    // Zero ticks initialise the control and read the settings without causing a timed refresh.
    refreshTicks(ads_, 0);
    // The name "default" wins over the position in the file; the culture read last is used only
    // when there is no such name.
    EXPECT_EQ(ads_->getCurrentCulture()->name, "default");
    EXPECT_EQ(ads_->getCultures()[1]->entries[0]->probability, 0);
    EXPECT_TRUE(game_.log().contains("negative Probability counts as 0"));
}

TEST_F(HouseAds, UnparsableSettingsAreDeletedAndTheShippedOnesRead) {
    const std::string path = game_.writeData(VyAdsControl::kSettingsFile, "not <xml");
    refreshTicks(ads_, 0);
    EXPECT_FALSE(fs::exists(path));
    // The broken text holds no interval, so this 60 comes from the shipped settings.
    EXPECT_EQ(ads_->getRefreshInterval(), 60.0f);
    ASSERT_NE(ads_->getCurrentCulture(), nullptr);
    EXPECT_EQ(ads_->getCurrentCulture()->name, "default");
    EXPECT_EQ(ads_->getDefaultAppId(), "dentist-pubcenter-app");
}

TEST_F(HouseAds, DrawWeightsPickByUAndAZeroSumDrawsNothing) {
    engine::Retained<VyAdsCulture> culture(VyAdsCulture::create());
    // The weights add up to 4, so entry 0 owns u from 0 up to 0.25 and entry 2 the rest. Entry 1
    // has weight 0 and can never be picked, and u = 0.25 already belongs to entry 2.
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
    // With all weights at 0 there is no share to fall into, and -1 keeps the caller from taking
    // entry 0 by mistake.
    EXPECT_EQ(VyAdsControl::drawEntry(*culture, 0.5), -1);
    game_.frames(1);  // the records' autorelease pool drains
}

TEST_F(HouseAds, ZeroSumReportsFalse) {
    writeSettings(settingsText("s", "10", "<C CultureName=\"default\"><E AdType=\"VyAd\" Probability=\"0\"/></C>"));
    std::vector<bool> reports;
    refreshTicks(ads_, 1, &reports);
    // A refresh that draws nothing still calls back once, with false, so the game learns that no
    // house banner is due.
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
    // Case and a query after the extension are ignored, and .tiff is shortened to .tif. A gif or a
    // link without an extension gets none.
    for (const Extension& c : {Extension{"a.png", ".png"}, Extension{"a.jpg", ".jpg"}, Extension{"a.tiff", ".tif"},
                               Extension{"a.webp", ".webp"}, Extension{"x.PNG?v=1", ".png"}, Extension{"a.gif", ""},
                               Extension{"noext", ""}}) {
        // The digest fills the first 32 characters, so the rest is the extension. The empty name
        // is handled first because substr throws when its start lies past the end.
        const std::string name = VyAdsControl::imageFileName("http://h/" + c.link);
        EXPECT_EQ(name.empty() ? "" : name.substr(32), c.extension) << c.link;
    }
}

}  // namespace
