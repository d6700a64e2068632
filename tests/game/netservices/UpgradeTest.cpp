/*
 * Runs the content update against a local server and checks which copy of a file the game then
 * finds, what version is stored and what the reload callback sees. A test publishes a version file
 * and a zip package, starts the update as the launch does, and pumps the main thread until a given
 * log line appears. The resource folder holds a shipped copy of the same file, so the content read
 * back tells whether the download or the original won.
 */
#include "game/services/Upgrade.h"

#include "tests/game/netservices/ServiceFixture.h"
#include "tools/contentserver/PackageBuilder.h"

namespace netservices_test {
namespace {

class UpgradeTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        writeFile(resources / "Promote_Data.json", "[\"shipped\"]");
        // Reads the file at the moment of the reload, so the list shows which copy was in effect
        // each time and not just how often reloading happened.
        Upgrade::setContentReloader([this] {
            reloadedWith.push_back(engine::FileUtils::getInstance().getStringFromFile("Promote_Data.json"));
        });
    }

    void TearDown() override {
        // The callback captures the fixture and must be removed before the fixture is destroyed.
        Upgrade::setContentReloader(nullptr);
        ServiceTest::TearDown();
    }

    void serve(const std::string& version, const std::vector<contentserver::PackageEntry>& entries) {
        const fs::path zip = root / "package.zip";
        ASSERT_TRUE(contentserver::writeZip(zip.string(), entries));
        package = readFile(zip);
        // The server hands out the bytes kept in memory, so the zip on disk is no longer needed.
        fs::remove(zip);
        // The version is captured by value because the handler outlives this call; the package is
        // read from the fixture on each request.
        server.http.Get("/version.json", [this, version](const httplib::Request&, httplib::Response& response) {
            response.set_content("{\"version\": \"" + version + "\"}", "application/json");
        });
        server.http.Get("/package.zip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(package, "application/zip");
        });
        server.start();
        Upgrade::setServerAddresses(server.url("/version.json"), server.url("/package.zip"));
    }

    // Starts the update as the launch does and steps the main thread until it reports.
    bool launch(const char* expectedLine) {
        // The log is not cleared here, so a second launch in the same test has to wait for a
        // different line, or the old one would end the wait at once.
        Upgrade::getInstance()->init();
        return pumpUntil([&] { return log.contains(expectedLine); });
    }

    std::string foundPath(const std::string& name) {
        return engine::FileUtils::getInstance().fullPathForFilename(name);
    }

    nettest::LogRecorder log;
    std::string package;
    std::vector<std::string> reloadedWith;
};

TEST_F(UpgradeTest, PackageFilesWinOverResourcesAlsoAfterARestart) {
    serve("7", {{"Promote_Data.json", "[\"downloaded\"]"}});
    // This lookup leaves a cached path to the shipped file, so the check after the update also
    // proves that the stale entry was dropped.
    const std::string shipped = foundPath("Promote_Data.json");  // cached before the update

    ASSERT_TRUE(launch("download success"));
    const std::string downloaded = (writable / "download/Promote_Data.json").string();
    EXPECT_EQ(foundPath("Promote_Data.json"), downloaded);
    EXPECT_EQ(shipped, (resources / "Promote_Data.json").string());
    // One reload comes with the shipped file, before the package is in place, and a second one
    // follows the installation.
    EXPECT_EQ(reloadedWith, (std::vector<std::string>{"[\"shipped\"]", "[\"downloaded\"]"}));
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey(Upgrade::kVersionKey), "7");
    EXPECT_TRUE(log.contains("Path: " + (writable / "download").string()));

    // A restart: fresh search paths and lookups, then the launch sequence again.
    engine::FileUtils::getInstance().setSearchPaths({});
    // The store is left open and still holds version 7. The server offers 7 again, so the second
    // launch downloads nothing and must find the earlier package by itself.
    engine::FileUtils::getInstance().purgeCachedEntries();
    EXPECT_EQ(foundPath("Promote_Data.json"), shipped);
    ASSERT_TRUE(launch("no new version"));
    EXPECT_EQ(foundPath("Promote_Data.json"), downloaded);
    EXPECT_EQ(reloadedWith.back(), "[\"downloaded\"]");
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths().front(), (writable / "download/").string());
}

TEST_F(UpgradeTest, WithoutAServerTheGameKeepsItsOwnFiles) {
    Upgrade::setServerAddresses(closedUrl("/version.json"), closedUrl("/package.zip"));
    ASSERT_TRUE(launch("network error"));
    EXPECT_EQ(foundPath("Promote_Data.json"), (resources / "Promote_Data.json").string());
    // The reload with the game's own files happens even when no server answers.
    EXPECT_EQ(reloadedWith, std::vector<std::string>{"[\"shipped\"]"});
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey(Upgrade::kVersionKey));
}

TEST_F(UpgradeTest, HostilePackageChangesNothing) {
    // Relative to the download folder, the second entry would land beside it as
    // writable/escaped.json. The valid first entry must not be installed either.
    serve("8", {{"Promote_Data.json", "[\"hostile\"]"}, {"../escaped.json", "x"}});
    ASSERT_TRUE(launch("uncompress error"));
    EXPECT_EQ(foundPath("Promote_Data.json"), (resources / "Promote_Data.json").string());
    EXPECT_FALSE(fs::exists(writable / "escaped.json"));
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey(Upgrade::kVersionKey));
    EXPECT_EQ(reloadedWith.size(), 1u);
}

}  // namespace
}  // namespace netservices_test
