/*
 * Runs the game's ad control against HTTP servers inside the test process and checks what reaches
 * the banner, the cache list, the data folder and the log. The server has to be up before the
 * settings are written, since they carry its address, and relaunching the control makes it read
 * them. Requests finish in the background, so a test triggers a refresh by a tick or a direct call
 * and then polls with until(), which sleeps in real time and steps game frames. Server counters
 * and log lines show whether a download happened or was refused.
 */
#include "engine/scene/Sprite.h"
#include "game/services/VyAdsView.h"
#include "game/services/VyDownloader.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/game/houseads/AdsFixture.h"

#include <fstream>

namespace {

using namespace adstest;

TEST_F(AgainstAdServer, TheBannerArrivesOnceAndTheSameLinkIsNotFetchedAgain) {
    startServer();
    launchAgainstServer();
    GameApp::getInstance()->setAdView(true, nullptr);
    ads_->onSecondEvent(1.0f);  // the first tick refreshes
    const std::string file = bannerFile("banner_1.png");
    ASSERT_TRUE(until([&] { return ads_->getBannerView()->getFileName() == file; }));
    ads_->onSecondEvent(1.0f);
    // The pointer is kept as the sprite's identity: the later comparisons fail if a refresh builds
    // a new sprite, even one with the same picture.
    engine::Sprite* first = ads_->getBannerView()->getBannerSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ads_->getBannerView()->isVisible());
    EXPECT_EQ(GameApp::getInstance()->getBannerSource(), 1);
    EXPECT_EQ(game_.host().callsTo("showAdView").back().arguments, std::vector<std::string>{"0"});

    // The same link on the next refresh: no download, no new sprite.
    const int downloads = server_->getImageRequests();
    // The interval is 10 and the counter must exceed it, so the refresh after the first needs
    // eleven more seconds. The tick just above gives one and this loop ten, which makes a second
    // refresh due by the twelfth tick.
    for (int i = 0; i < 10; ++i)
        ads_->onSecondEvent(1.0f);
    ASSERT_TRUE(until([&] { return !ads_->getImageURL().empty(); }));
    // Leaves an unwanted download some frames to reach the server before the request counts are
    // compared.
    game_.step(0.5);
    ads_->onSecondEvent(1.0f);
    EXPECT_EQ(ads_->getBannerView()->getBannerSprite(), first);
    EXPECT_EQ(server_->getImageRequests(), downloads);
    EXPECT_EQ(ads_->getCache().size(), 1u);

    // The cached picture gone: dropped and fetched again, the banner keeping its sprite.
    fs::remove(fs::path(game_.dataDir()) / file);
    ads_->refreshBanner();
    // The request count rises when the server is asked, before the control has taken the picture
    // in, so the cache entry is waited for as well.
    ASSERT_TRUE(until([&] { return server_->getImageRequests() == downloads + 1 && ads_->getCache().size() == 1; }));
    EXPECT_EQ(game_.log().linesContaining("is unusable (missing or empty); fetched again").size(), 1u);
    ASSERT_TRUE(until([&] { return fs::exists(fs::path(game_.dataDir()) / file); }));
    EXPECT_EQ(ads_->getBannerView()->getBannerSprite(), first);
}

TEST_F(AgainstAdServer, TheTwentyFirstImageDeletesTheOldestAndTheIndexKeepsTwentyInOrder) {
    // Adds twenty pictures to the banner_1.png that SetUp copied, 21 in all. Numbers below 10 are
    // padded, as in banner_02.png, so that sorting by name agrees with sorting by number.
    for (int i = 2; i <= 21; ++i)
        addBanner("banner_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png");
    startServer();
    launchAgainstServer("1000");  // only the first tick refreshes on its own
    const std::vector<std::string> names = server_->banners();  // the order they take turns in
    ASSERT_EQ(names.size(), 21u);
    // Each picture must be on the banner before the next is asked for. That makes the order of
    // arrival equal to names, on which the checks of the oldest entry rest.
    for (const std::string& name : names) {
        if (&name == &names.front())
            ads_->onSecondEvent(1.0f);
        else
            ads_->refreshBanner();
        ASSERT_TRUE(until([&] { return ads_->getBannerView()->getFileName() == bannerFile(name); })) << name;
    }
    // With a limit of twenty, the 21st arrival pushes out names[0] and makes names[1] the oldest
    // survivor.
    EXPECT_FALSE(fs::exists(fs::path(game_.dataDir()) / bannerFile(names[0])));
    EXPECT_TRUE(fs::exists(fs::path(game_.dataDir()) / bannerFile(names[1])));

    relaunchAds();  // the index read back
    const auto& cache = ads_->getCache();
    ASSERT_EQ(cache.size(), 20u);
    // The list runs from oldest to newest and has lost its first name, so cache[0] is names[1] and
    // cache[19] is names[20].
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(cache[i]->imageFile, bannerFile(names[i + 1])) << i;
}

TEST_F(AgainstAdServer, FetchedSettingsReplaceTheFileFromTheNextTickAndBadOnesAreDeleted) {
    // The port is not known until startServer() binds one, so the text holds @SERVER@ where the
    // address belongs. The check of getHouseServer() below shows that the control ends up with the
    // real address.
    game_.writeData("adserver/settings.xml", settingsText("@SERVER@/ad?app=t", "30", kHouseOnly));
    fs::rename(fs::path(game_.dataDir()) / "adserver/settings.xml", folder_ / "settings.xml");
    startServer();
    // Must come before the relaunch, because the fixture's constructor blanked this URL and so
    // turned the settings download off.
    ads_->setSettingsURL(server_->address() + "/settings.xml");
    relaunchAds();
    const fs::path kept = fs::path(game_.dataDir()) / VyAdsControl::kSettingsFile;
    ASSERT_TRUE(until([&] { return fs::exists(kept); }));
    EXPECT_EQ(server_->getLastSettingsQuery(), "key=house-ads-android");
    EXPECT_EQ(ads_->getRefreshInterval(), 60.0f);  // the shipped settings until the next tick
    ads_->onSecondEvent(1.0f);
    EXPECT_EQ(ads_->getRefreshInterval(), 30.0f);
    // rfind with start 0 can match only at the beginning, so a result of 0 means the server's
    // address is a prefix.
    EXPECT_EQ(ads_->getHouseServer().rfind(server_->address(), 0), 0u);

    fs::remove(kept);
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // the server finds it complete.
        std::ofstream(folder_ / "settings.xml") << "no xml here";
    }
    relaunchAds();
    ASSERT_TRUE(until([&] { return game_.log().contains("the fetched settings cannot be parsed; deleted"); }));
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(fs::path(game_.dataDir()) / VyDownloader::kAdSettingsStagingName));
}

TEST_F(AgainstAdServer, FullScreenAdIsPreparedOnceAndCachedLikeTheBanner) {
    startServer();
    launchAgainstServer();
    ads_->prepareFullScreenAd();
    ads_->prepareFullScreenAd();  // in flight: skipped
    ASSERT_TRUE(until([&] { return ads_->isFullScreenReady(); }));
    // Counted apart from the banner, whose first refresh a slow (sanitizer) build lets in
    // while the picture comes.
    EXPECT_EQ(server_->getFullScreenRequests(), 1);
    int cached = 0;
    // Each comparison adds 0 or 1, so entries that came from the banner folder do not disturb the
    // count.
    for (const VyAdsAdStorageInfo* entry : ads_->getCache())
        cached += entry->imageUrl.find("/images/fullscreen/") != std::string::npos;
    EXPECT_EQ(cached, 1);
    EXPECT_TRUE(ads_->showFullScreenAd(nullptr));
    EXPECT_TRUE(game_.dialogUp("VyAdsFullScreenView"));
}

TEST(AdAddresses, TestModeAsksForTestAdsAndTheFullScreenEndsInLiveOnce) {
    gametest::HeadlessGame game;
    VyAdsControl* ads = VyAdsControl::getInstance();
    engine::Retained<VyAdsSize> size(VyAdsSize::create());
    size->name = "480_80";
    size->width = 480;
    size->height = 80;
    ads->initAdControl(nullptr, true);
    // The size's name goes into wh and its numbers into w and h. The test flag changes m for the
    // banner alone; the full-screen address says live even here.
    EXPECT_EQ(ads->bannerRequestURL("http://s/ad?app=d", *size), "http://s/ad?app=d&wh=480_80&w=480&h=80&p=android&o=&m=test");
    EXPECT_EQ(ads->fullScreenRequestURL("http://s/ad?app=d", *size), "http://s/ad?app=d&wh=480_80&w=480&h=80&p=android&o=&m=live");
    ads->initAdControl(nullptr, false);
    EXPECT_EQ(ads->bannerRequestURL("x?", *size).substr(ads->bannerRequestURL("x?", *size).size() - 7), "&m=live");
    game.frames(1);  // the records' autorelease pool drains
}

// Hostile or broken answers from a server of the test's own. "@PIC@" in an answer becomes the
// address of its one picture.
class BadServer : public HouseAds {
protected:
    // Routes are registered before the start, but the picture's address exists only after it. The
    // /ad handler therefore fills in @PIC@ while answering, and the settings are written last
    // because they need the port too.
    void serve(const std::string& answer, const std::string& picture) {
        server_.http.Get("/ad", [this, answer](const httplib::Request&, httplib::Response& response) {
            std::string text = answer;
            if (const auto at = text.find("@PIC@"); at != std::string::npos)
                text.replace(at, 5, server_.url("/pic.png"));
            response.set_content(text, "application/xml");
        });
        server_.http.Get("/pic.png", [picture](const httplib::Request&, httplib::Response& response) {
            response.set_content(picture, "image/png");
        });
        server_.start();
        writeSettings(settingsText(server_.url("/ad?app=t"), "10", kHouseOnly));
        relaunchAds();
    }
    nettest::LocalServer server_;
};

TEST_F(BadServer, AnAnswerThatIsNotXmlOrHasNoImageIsLoggedAndTheBannerStaysAsItWas) {
    serve("<<<", "");
    ads_->refreshBanner();
    ASSERT_TRUE(until([&] { return game_.log().contains("the banner answer is not XML"); }));
    EXPECT_EQ(game_.log().linesContaining("the banner answer is not XML").size(), 1u);
    EXPECT_TRUE(ads_->getBannerView()->getFileName().empty());
}

TEST_F(BadServer, AnImageThatDoesNotDecodeIsDeletedAndNotCached) {
    // A picture's first bytes, so the download keeps it and the decoding is what refuses it.
    serve("<ad><clickurl>market://details?id=x</clickurl><imageurl>@PIC@</imageurl></ad>",
          "\x89PNG\r\n\x1a\nnot a picture");
    ads_->refreshBanner();
    ASSERT_TRUE(until([&] { return game_.log().contains("is unusable"); }));
    EXPECT_TRUE(ads_->getCache().empty());
    EXPECT_FALSE(fs::exists(fs::path(game_.dataDir()) / VyAdsControl::imageFileName(server_.url("/pic.png"))));
    EXPECT_TRUE(ads_->getBannerView()->getFileName().empty());
}

TEST_F(BadServer, AGifIsNeverFetched) {
    serve("<ad><clickurl>c</clickurl><imageurl>http://127.0.0.1:1/anim.gif</imageurl></ad>", "");
    ads_->refreshBanner();
    // The log line is what proves the refusal: the link's extension rules it out, so no answer
    // from that address is needed.
    ASSERT_TRUE(until([&] { return game_.log().contains("anim.gif is no picture kind"); }));
    EXPECT_TRUE(ads_->getCache().empty());
}

}  // namespace
