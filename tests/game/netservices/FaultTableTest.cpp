// Every request the game's services make, against every fault a server or network can throw at
// it (tests/support/FaultServer.h): the content update's version check and package download,
// and a picture download. Each case: frames go on during the fault (the bounded pump is the
// watchdog), one log line names the request and why it failed, nothing that was installed
// changes, and the next request of that kind succeeds against a good server.
#include "game/services/Upgrade.h"

#include "tests/game/netservices/ServiceFixture.h"
#include "tests/support/FaultServer.h"
#include "tools/contentserver/PackageBuilder.h"

namespace netservices_test {
namespace {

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

class ServiceFaults : public ServiceTest, public testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        writeFile(resources / "Promote_Data.json", "[\"shipped\"]");
        Upgrade::setTransferLimits({2.0f, 200, 1}, 64 * 1024);
        VyBaseManagement::getInstance()->initialize(false);
        const fs::path zip = root / "package.zip";
        ASSERT_TRUE(contentserver::writeZip(zip.string(), {{"Promote_Data.json", "[\"updated\"]"}}));
        package = readFile(zip);
        faults.set("/good.zip", Fault::Good, package, "application/zip");
        faults.set("/good.png", Fault::Good, "\x89PNG good picture", "image/png");
        faults.set("/good-version.json", Fault::Good, "{\"version\": \"5\", \"packageUrl\": \"" + faults.url("/good.zip") + "\"}",
                   "application/json");
    }

    void TearDown() override {
        faults.stop();
        Upgrade::setTransferLimits({}, engine::AssetsManager::kDefaultMaxPackageBytes);
        ServiceTest::TearDown();
    }

    // Runs the launch's update and pumps the main thread until it reports, as frames would.
    std::string update(const std::string& versionUrl) {
        log.clear();
        Upgrade::setServerAddresses(versionUrl, faults.url("/unused.zip"));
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

    FaultServer faults;
    nettest::LogRecorder log;
    std::string package;
};

TEST_P(ServiceFaults, TheUpdateFailsCleanlyAndTheNextOneWorks) {
    // The version file itself faulty, then a good version file naming a faulty package.
    faults.set("/version.json", GetParam().fault, "{\"version\": \"4\"}", "application/json");
    faults.set("/bad.zip", GetParam().fault, package, "application/zip");
    faults.set("/bad-package-version.json", Fault::Good,
               "{\"version\": \"4\", \"packageUrl\": \"" + faults.url("/bad.zip") + "\"}", "application/json");
    for (const char* versionPath : {"/version.json", "/bad-package-version.json"}) {
        SCOPED_TRACE(versionPath);
        const std::string outcome = update(faults.url(versionPath));
        EXPECT_TRUE(outcome == "network error" || outcome == "uncompress error") << outcome;
        // The transfer's own line, or the unpacker's for a body that is no package.
        EXPECT_FALSE(log.linesContaining("AssetsManager").empty() && log.linesContaining("PackageUnpacker").empty())
            << "a line names the failed request";
        EXPECT_EQ(installed(), "[\"shipped\"]");
        EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey(Upgrade::kVersionKey));
    }
    EXPECT_EQ(update(faults.url("/good-version.json")), "download success");
    EXPECT_EQ(installed(), "[\"updated\"]");
}

TEST_P(ServiceFaults, APictureDownloadFailsCleanlyAndTheNextOneWorks) {
    writeFile(writable / "picture.png", "old picture");
    faults.set("/bad.png", GetParam().fault, "\x89PNG bad", "image/png");
    std::vector<int> codes;
    auto record = [&codes](int code, const char*) { codes.push_back(code); };
    VyDownloader::downloadFile(faults.url("/bad.png").c_str(), "picture.png", record, 3.0f);
    // Game time runs the registry's time-out, frame by frame as the running game does, with the
    // answers from the worker taken in between.
    for (int frame = 0; frame < 5 * 60 && codes.empty(); ++frame) {
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(codes.size(), 1u);
    const bool wrongTypeOnly = GetParam().fault == Fault::WrongType;
    if (!wrongTypeOnly) {
        EXPECT_NE(codes[0], 0);
        EXPECT_EQ(readFile(writable / "picture.png"), "old picture");
    }
    codes.clear();
    VyDownloader::downloadFile(faults.url("/good.png").c_str(), "picture.png", record, 3.0f);
    ASSERT_TRUE(pumpUntil([&codes] { return !codes.empty(); }));
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(readFile(writable / "picture.png"), "\x89PNG good picture");
}

INSTANTIATE_TEST_SUITE_P(Services, ServiceFaults, testing::ValuesIn(kFaults),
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
