// The files the game fetches, served by a real web server (Debian's nginx) from plain folders,
// as any static host serves them in production: the content update's version file and package,
// and a downloaded picture.
#include "game/services/Upgrade.h"

#include "tests/game/netservices/ServiceFixture.h"
#include "tests/support/StaticWebServer.h"
#include "tools/contentserver/PackageBuilder.h"

namespace netservices_test {
namespace {

class StaticWebServerTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        if (!testsupport::StaticWebServer::available())
            GTEST_SKIP() << "nginx is not installed (scripts/bootstrap installs it)";
        site = root / "site";
        fs::create_directories(site);
    }

    void TearDown() override {
        web.stop();
        Upgrade::setContentReloader(nullptr);
        ServiceTest::TearDown();
    }

    fs::path site;
    testsupport::StaticWebServer web;
    nettest::LogRecorder log;
};

TEST_F(StaticWebServerTest, ServesTheContentUpdateAndADownloadedPicture) {
    ASSERT_TRUE(contentserver::writeZip((site / "package.zip").string(), {{"Promote_Data.json", "[\"from the web\"]"}}));
    writeFile(site / "banner.png", "\x89PNG\r\n\x1a\n picture bytes");
    ASSERT_TRUE(web.start(site, root / "nginx")) << web.error();
    writeFile(site / "version.json", "{\"version\": \"9\", \"packageUrl\": \"" + web.url("/package.zip") + "\"}");

    Upgrade::setServerAddresses(web.url("/version.json"), web.url("/package.zip"));
    Upgrade::getInstance()->init();
    ASSERT_TRUE(pumpUntil([&] { return log.contains("download success") || log.contains("error"); }));
    EXPECT_TRUE(log.contains("download success"));
    EXPECT_EQ(readFile(writable / "download/Promote_Data.json"), "[\"from the web\"]");
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey(Upgrade::kVersionKey), "9");

    std::vector<std::pair<int, std::string>> answers;
    VyDownloader::downloadFile(web.url("/banner.png").c_str(), "banner.png",
                               [&answers](int code, const char* name) { answers.emplace_back(code, name ? name : ""); },
                               10.0f);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].first, 0);
    EXPECT_EQ(readFile(writable / "banner.png"), "\x89PNG\r\n\x1a\n picture bytes");

    // A file the server does not have is a failed download, and nothing lands.
    answers.clear();
    VyDownloader::downloadFile(web.url("/missing.png").c_str(), "missing.png",
                               [&answers](int code, const char* name) { answers.emplace_back(code, name ? name : ""); },
                               10.0f);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].first, 101);
    EXPECT_FALSE(fs::exists(writable / "missing.png"));
}

}  // namespace
}  // namespace netservices_test
