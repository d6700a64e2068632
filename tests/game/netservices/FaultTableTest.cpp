// Every request the game's services make, against every fault a server or network can throw at
// it (tests/support/FaultCases.h): the content update's version check and package download,
// and a picture download. Each case: frames go on during the fault (the bounded pump is the
// watchdog), one log line names the request and why it failed, nothing that was installed
// changes, and the next request of that kind succeeds against a good server (over TLS trusted
// through the test authority after a TLS case).
#include "game/services/Upgrade.h"

#include "engine/net/HttpClient.h"
#include "tests/game/netservices/ServiceFixture.h"
#include "tests/support/FaultCases.h"
#include "tools/contentserver/PackageBuilder.h"

namespace netservices_test {
namespace {

using testsupport::Fault;
using testsupport::FaultCase;
using testsupport::FaultServers;

constexpr char kPicture[] = "\x89PNG\r\n\x1a\n picture";

class ServiceFaults : public ServiceTest, public testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        engine::HttpClient::setExtraCertificateAuthorities(testsupport::TestCertificates::shared().authorityFile);
        servers = std::make_unique<FaultServers>(GetParam());
        writeFile(resources / "Promote_Data.json", "[\"shipped\"]");
        Upgrade::setTransferLimits({2.0f, 200, 1}, 64 * 1024);
        VyBaseManagement::getInstance()->initialize(false);
        const fs::path zip = root / "package.zip";
        ASSERT_TRUE(contentserver::writeZip(zip.string(), {{"Promote_Data.json", "[\"updated\"]"}}));
        package = readFile(zip);
        good().set("/good.zip", Fault::Good, package, "application/zip");
        good().set("/good.png", Fault::Good, std::string(kPicture) + " good", "image/png");
        good().set("/good-version.json", Fault::Good,
                   "{\"version\": \"5\", \"packageUrl\": \"" + good().url("/good.zip") + "\"}", "application/json");
    }

    void TearDown() override {
        if (servers)  // SetUp may have thrown before (a full temporary folder)
            servers->stop();
        engine::HttpClient::setExtraCertificateAuthorities("");
        Upgrade::setTransferLimits({}, engine::AssetsManager::kDefaultMaxPackageBytes);
        ServiceTest::TearDown();
    }

    // Runs the launch's update and pumps the main thread until it reports, as frames would.
    std::string update(const std::string& versionUrl) {
        log.clear();
        Upgrade::setServerAddresses(versionUrl, good().url("/unused.zip"));
        Upgrade::getInstance()->init();
        const bool reported = pumpUntil([this] {
            return log.contains("download success") || log.contains("network error") ||
                   log.contains("uncompress error") || log.contains("create file error");
        });
        EXPECT_TRUE(reported) << "the update hung";
        for (const char* outcome : {"download success", "network error", "uncompress error", "create file error"})
            if (log.contains(outcome))
                return outcome;
        return "nothing";
    }

    std::string installed() { return engine::FileUtils::getInstance().getStringFromFile("Promote_Data.json"); }

    testsupport::FaultServer& bad() { return servers->bad; }
    testsupport::FaultServer& good() { return servers->good; }

    // One line names `path` and, where the case says, why it failed.
    void expectFailureLogged(const std::string& path) const {
        const std::vector<std::string> lines = log.linesContaining(path);
        const char* reason = GetParam().reason;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [reason](const std::string& line) { return !reason || line.find(reason) != std::string::npos; }))
            << "no line names " << path << (reason ? std::string(" and \"") + reason + "\"" : std::string());
    }

    std::unique_ptr<FaultServers> servers;
    nettest::LogRecorder log;
    std::string package;
};

TEST_P(ServiceFaults, TheUpdateFailsCleanlyAndTheNextOneWorks) {
    // The version file itself faulty, then a good version file naming a faulty package.
    bad().set("/version.json", GetParam().fault, "{\"version\": \"4\"}", "application/json");
    bad().set("/bad.zip", GetParam().fault, package, "application/zip");
    good().set("/bad-package-version.json", Fault::Good,
               "{\"version\": \"4\", \"packageUrl\": \"" + bad().url("/bad.zip") + "\"}", "application/json");
    const struct {
        std::string versionUrl;
        const char* failedPath;
    } steps[] = {{bad().url("/version.json"), "/version.json"}, {good().url("/bad-package-version.json"), "/bad.zip"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.failedPath);
        const std::string outcome = update(step.versionUrl);
        EXPECT_TRUE(outcome == "network error" || outcome == "uncompress error") << outcome;
        if (outcome == "network error")
            expectFailureLogged(step.failedPath);
        else  // a body that is no package: the unpacker says why
            EXPECT_FALSE(log.linesContaining("PackageUnpacker").empty()) << "no line names the bad package";
        EXPECT_EQ(installed(), "[\"shipped\"]");
        EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey(Upgrade::kVersionKey));
    }
    EXPECT_EQ(update(good().url("/good-version.json")), "download success");
    EXPECT_EQ(installed(), "[\"updated\"]");
}

TEST_P(ServiceFaults, APictureDownloadFailsCleanlyAndTheNextOneWorks) {
    writeFile(writable / "picture.png", "old picture");
    bad().set("/bad.png", GetParam().fault, std::string(kPicture) + " bad", "image/png");
    std::vector<int> codes;
    auto record = [&codes](int code, const char*) { codes.push_back(code); };
    log.clear();
    VyDownloader::downloadFile(bad().url("/bad.png").c_str(), "picture.png", record, 3.0f);
    if (GetParam().reason) {
        // A refusal of the client's own (trust, protocol): its answer, not the registry's
        // time-out in game time that runs faster than the wall clock here, is what ends it.
        ASSERT_TRUE(pumpUntil([&codes] { return !codes.empty(); }));
    } else {
        // Game time runs the registry's time-out, frame by frame as the running game does, with
        // the answers from the worker taken in between.
        for (int frame = 0; frame < 5 * 60 && codes.empty(); ++frame) {
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_NE(codes[0], 0);
    EXPECT_EQ(readFile(writable / "picture.png"), "old picture");
    EXPECT_FALSE(fs::exists(writable / "picture.png.tmp"));
    expectFailureLogged("/bad.png");
    codes.clear();
    VyDownloader::downloadFile(good().url("/good.png").c_str(), "picture.png", record, 3.0f);
    ASSERT_TRUE(pumpUntil([&codes] { return !codes.empty(); }));
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(readFile(writable / "picture.png"), std::string(kPicture) + " good");
}

INSTANTIATE_TEST_SUITE_P(Services, ServiceFaults, testing::ValuesIn(testsupport::kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, TheUpdateAgainstARefusingServerFailsAtOnce) {
    nettest::LogRecorder log;
    Upgrade::setServerAddresses(closedUrl("/version.json"), closedUrl("/package.zip"));
    Upgrade::getInstance()->init();
    ASSERT_TRUE(pumpUntil([&log] { return log.contains("network error"); }));
    EXPECT_FALSE(log.linesContaining("AssetsManager").empty());
}

}  // namespace
}  // namespace netservices_test
