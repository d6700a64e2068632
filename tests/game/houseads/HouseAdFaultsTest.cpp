// The house ad requests against every fault a server can throw at them
// (tests/support/FaultServer.h), through the real control in the running game: the banner
// request, its image download, the full-screen request and the settings download. Each case:
// frames go on during the fault (the bounded frame loop is the watchdog), a line names the
// failed request, nothing is cached or replaced, and the next request against a good server
// succeeds.
#include "game/services/VyAdsView.h"
#include "tests/game/houseads/AdsFixture.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/support/FaultServer.h"

#include <fstream>

namespace {

using namespace adstest;
using testsupport::Fault;
using testsupport::FaultServer;

struct FaultCase {
    const char* name;
    Fault fault;
};

const FaultCase kFaults[] = {
    {"Silent", Fault::Silent},
    {"ResetMidBody", Fault::ResetMidBody},
    {"Drip", Fault::Drip},
    {"Endless", Fault::Endless},
    {"WrongType", Fault::WrongType},
    {"NotFound", Fault::NotFound},
    {"ServerError", Fault::ServerError},
    {"RedirectLoop", Fault::RedirectLoop},
    {"RedirectToFile", Fault::RedirectToFile},
    {"RedirectToFtp", Fault::RedirectToFtp},
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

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
        picture_ = bytesOf(fs::path(DENTIST_RESOURCES_DIR) / "AdServerSample" / "banners" / "banner_1.png");
        ASSERT_FALSE(picture_.empty());
        faults_.set("/good.png", Fault::Good, picture_, "image/png");
        faults_.set("/good-ad", Fault::Good, answer(faults_.url("/good.png")), "text/xml");
    }
    void TearDown() override {
        ads_->setSettingsURL("");
        ads_->resetForTests();
        faults_.stop();
    }

    // Settings with the house type (banner and full-screen) asking `path`.
    void launchAgainst(const std::string& path) {
        writeSettings(settingsText(faults_.url(path) + "?app=t", "10", kHouseOnly));
        relaunchAds();
    }
    // Game time past the requests' time-outs, frame by frame with the network's answers taken.
    void playThrough(int seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            game_.frames(1);
            if (frame % 4 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    fs::path writable(const std::string& name) const { return fs::path(engine::FileUtils::getInstance().getWritablePath()) / name; }
    bool failedRequestLogged(const std::string& path) const {
        for (const std::string& line : log_.linesContaining(path))
            if (line.find("failed") != std::string::npos || line.find("timed out") != std::string::npos || line.find("not XML") != std::string::npos ||
                line.find("no imageurl") != std::string::npos || line.find("unusable") != std::string::npos)
                return true;
        return false;
    }
    bool fails() const { return GetParam().fault != Fault::WrongType; }  // a wrong type still carries the body

    FaultServer faults_;
    nettest::LogRecorder log_;
    std::string picture_;
};

TEST_P(HouseAdFaults, TheBannerAndFullScreenRequestsFailCleanlyAndTheNextOnesWork) {
    faults_.set("/bad-ad", GetParam().fault, answer(faults_.url("/good.png")), "text/xml");
    launchAgainst("/bad-ad");
    ads_->prepareFullScreenAd();
    playThrough(25);
    if (fails()) {
        EXPECT_TRUE(ads_->getCache().empty());
        EXPECT_FALSE(ads_->isFullScreenReady());
        EXPECT_TRUE(failedRequestLogged("/bad-ad")) << "no line names the failed request";
    }
    launchAgainst("/good-ad");
    ads_->prepareFullScreenAd();
    ASSERT_TRUE(until([&] { return ads_->isFullScreenReady() && ads_->getBannerView() &&
                                   ads_->getBannerView()->getBannerSprite(); }));
    EXPECT_EQ(ads_->getCache().size(), 1u);
}

TEST_P(HouseAdFaults, AnImageDownloadFailsCleanlyAndTheNextOneWorks) {
    faults_.set("/bad.png", GetParam().fault, picture_, "image/png");
    faults_.set("/bad-image-ad", Fault::Good, answer(faults_.url("/bad.png")), "text/xml");
    launchAgainst("/bad-image-ad");
    ads_->prepareFullScreenAd();
    playThrough(35);
    if (fails()) {
        EXPECT_TRUE(ads_->getCache().empty());
        EXPECT_FALSE(ads_->isFullScreenReady());
        EXPECT_FALSE(fs::exists(writable(VyAdsControl::imageFileName(faults_.url("/bad.png")))));
        EXPECT_TRUE(failedRequestLogged("/bad.png")) << "no line names the failed download";
    }
    launchAgainst("/good-ad");
    ASSERT_TRUE(until([&] { return ads_->getBannerView() && ads_->getBannerView()->getBannerSprite(); }));
    EXPECT_TRUE(fs::exists(writable(VyAdsControl::imageFileName(faults_.url("/good.png")))));
}

TEST_P(HouseAdFaults, TheSettingsDownloadFailsCleanlyAndTheNextOneWorks) {
    const std::string fetched = settingsText(faults_.url("/good-ad") + "?app=fetched", "10", kHouseOnly);
    faults_.set("/bad-settings.xml", GetParam().fault, fetched, "text/xml");
    faults_.set("/good-settings.xml", Fault::Good, fetched, "text/xml");
    launchAgainst("/good-ad");
    const std::string before = bytesOf(writable(VyAdsControl::kSettingsFile));
    ads_->setSettingsURL(faults_.url("/bad-settings.xml"));
    relaunchAds();
    playThrough(35);
    if (fails()) {
        EXPECT_EQ(bytesOf(writable(VyAdsControl::kSettingsFile)), before);
        EXPECT_TRUE(failedRequestLogged("/bad-settings.xml")) << "no line names the failed download";
    }
    ads_->setSettingsURL(faults_.url("/good-settings.xml"));
    relaunchAds();
    ASSERT_TRUE(until([&] { return bytesOf(writable(VyAdsControl::kSettingsFile)) == fetched; }));
}

INSTANTIATE_TEST_SUITE_P(HouseAds, HouseAdFaults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
