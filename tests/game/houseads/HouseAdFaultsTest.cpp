// The house ad requests against every fault a server can throw at them
// (tests/support/FaultCases.h), through the real control in the running game: the banner
// request, its image download, the full-screen request and the settings download. Each case:
// frames go on during the fault (the bounded frame loop is the watchdog), a line names the
// failed request, nothing is cached or replaced, and the next request against a good server
// (over TLS trusted through the test authority after a TLS case) succeeds.
#include "engine/net/HttpClient.h"
#include "game/services/VyAdsView.h"
#include "tests/game/houseads/AdsFixture.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/support/FaultCases.h"

#include <fstream>

namespace {

using namespace adstest;
using testsupport::Fault;
using testsupport::FaultCase;
using testsupport::FaultServer;
using testsupport::FaultServers;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string answer(const std::string& image) {
    return "<ad><clickurl>http://127.0.0.1/click</clickurl><imageurl>" + image + "</imageurl></ad>";
}

class HouseAdFaults : public HouseAds, public testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        engine::HttpClient::setExtraCertificateAuthorities(testsupport::TestCertificates::shared().authorityFile);
        servers_ = std::make_unique<FaultServers>(GetParam());
        picture_ = bytesOf(fs::path(DENTIST_RESOURCES_DIR) / "AdServerSample" / "banners" / "banner_1.png");
        ASSERT_FALSE(picture_.empty());
        good().set("/good.png", Fault::Good, picture_, "image/png");
        good().set("/good-ad", Fault::Good, answer(good().url("/good.png")), "text/xml");
    }
    void TearDown() override {
        ads_->setSettingsURL("");
        ads_->resetForTests();
        if (servers_)  // SetUp may have thrown before (a full temporary folder)
            servers_->stop();
        engine::HttpClient::setExtraCertificateAuthorities("");
    }

    FaultServer& bad() { return servers_->bad; }
    FaultServer& good() { return servers_->good; }

    // Settings with the house type (banner and full-screen) asking `url`.
    void launchAgainst(const std::string& url) {
        writeSettings(settingsText(url + "?app=t", "10", kHouseOnly));
        relaunchAds();
    }
    // Game time past the requests' time-outs, frame by frame with the network's answers taken.
    // A refusal of the client's own (trust, protocol) is waited for in real time first: here
    // game time runs faster than the wall clock, and the registry's time-out must not win.
    void playThrough(int seconds, const std::string& failingPath) {
        if (GetParam().reason)
            until([&] { return failedRequestLogged(failingPath); });
        playThrough(seconds);
    }
    void playThrough(int seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            game_.frames(1);
            if (frame % 4 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    fs::path writable(const std::string& name) const { return fs::path(engine::FileUtils::getInstance().getWritablePath()) / name; }
    bool failedRequestLogged(const std::string& path) const {
        const char* reason = GetParam().reason;
        for (const std::string& line : log_.linesContaining(path)) {
            if (reason && line.find(reason) == std::string::npos)
                continue;
            for (const char* failure : {"failed", "timed out", "not XML", "no imageurl", "unusable", "refused"})
                if (line.find(failure) != std::string::npos)
                    return true;
        }
        return false;
    }

    std::unique_ptr<FaultServers> servers_;
    nettest::LogRecorder log_;
    std::string picture_;
};

TEST_P(HouseAdFaults, TheBannerAndFullScreenRequestsFailCleanlyAndTheNextOnesWork) {
    bad().set("/bad-ad", GetParam().fault, answer(good().url("/good.png")), "text/xml");
    launchAgainst(bad().url("/bad-ad"));
    ads_->prepareFullScreenAd();
    playThrough(25, "/bad-ad");
    EXPECT_TRUE(ads_->getCache().empty());
    EXPECT_FALSE(ads_->isFullScreenReady());
    EXPECT_TRUE(failedRequestLogged("/bad-ad")) << "no line names the failed request";
    launchAgainst(good().url("/good-ad"));
    ads_->prepareFullScreenAd();
    ASSERT_TRUE(until([&] { return ads_->isFullScreenReady() && ads_->getBannerView() &&
                                   ads_->getBannerView()->getBannerSprite(); }));
    EXPECT_EQ(ads_->getCache().size(), 1u);
}

TEST_P(HouseAdFaults, AnImageDownloadFailsCleanlyAndTheNextOneWorks) {
    bad().set("/bad.png", GetParam().fault, picture_, "image/png");
    good().set("/bad-image-ad", Fault::Good, answer(bad().url("/bad.png")), "text/xml");
    launchAgainst(good().url("/bad-image-ad"));
    ads_->prepareFullScreenAd();
    playThrough(35, "/bad.png");
    EXPECT_TRUE(ads_->getCache().empty());
    EXPECT_FALSE(ads_->isFullScreenReady());
    EXPECT_FALSE(fs::exists(writable(VyAdsControl::imageFileName(bad().url("/bad.png")))));
    EXPECT_TRUE(failedRequestLogged("/bad.png")) << "no line names the failed download";
    launchAgainst(good().url("/good-ad"));
    ASSERT_TRUE(until([&] { return ads_->getBannerView() && ads_->getBannerView()->getBannerSprite(); }));
    EXPECT_TRUE(fs::exists(writable(VyAdsControl::imageFileName(good().url("/good.png")))));
}

TEST_P(HouseAdFaults, TheSettingsDownloadFailsCleanlyAndTheNextOneWorks) {
    const std::string fetched = settingsText(good().url("/good-ad") + "?app=fetched", "10", kHouseOnly);
    bad().set("/bad-settings.xml", GetParam().fault, fetched, "text/xml");
    good().set("/good-settings.xml", Fault::Good, fetched, "text/xml");
    launchAgainst(good().url("/good-ad"));
    const std::string before = bytesOf(writable(VyAdsControl::kSettingsFile));
    ads_->setSettingsURL(bad().url("/bad-settings.xml"));
    relaunchAds();
    playThrough(35, "/bad-settings.xml");
    EXPECT_EQ(bytesOf(writable(VyAdsControl::kSettingsFile)), before);
    EXPECT_TRUE(failedRequestLogged("/bad-settings.xml")) << "no line names the failed download";
    ads_->setSettingsURL(good().url("/good-settings.xml"));
    relaunchAds();
    ASSERT_TRUE(until([&] { return bytesOf(writable(VyAdsControl::kSettingsFile)) == fetched; }));
}

INSTANTIATE_TEST_SUITE_P(HouseAds, HouseAdFaults, testing::ValuesIn(testsupport::kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
