/*
 * Runs whole content updates against a local HTTP server and checks what ends up on disk. The
 * server offers a version file that names a package; the manager fetches both, unpacks the package
 * into the storage folder and reports to a Recorder while the test ticks the scheduler. A test
 * sets the package and calls offer(), then makeManager(), then runUpdate(). The rule behind nearly
 * all failure tests is that an update which does not succeed leaves the old files and the stored
 * version as they were.
 */
#include "engine/net/AssetsManager.h"

#include "engine/base/Retained.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/sched/Scheduler.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tools/contentserver/PackageBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

using contentserver::PackageEntry;
using engine::AssetsManager;
using engine::AssetsUpdateError;

// Gives an empty string for a file that cannot be opened, so a missing file shows up as a failed
// comparison.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Packs the entries into a scratch file, since writeZip() works on a path, and reads it back. The
// file is removed again because the tests pass root as scratch, and expectOldContentIntact()
// allows no stray files there.
std::string zipBytes(const std::vector<PackageEntry>& entries, const fs::path& scratch) {
    const fs::path file = scratch / "built.zip";
    EXPECT_TRUE(contentserver::writeZip(file.string(), entries));
    std::string bytes = readFile(file);
    fs::remove(file);
    return bytes;
}

// Keeps what the manager reports. done() is true after either outcome, so runUpdate() also ends
// promptly on an error; progress alone does not count.
struct Recorder : engine::AssetsManagerDelegate {
    void onProgress(int percent) override { progress.push_back(percent); }
    void onSuccess() override { succeeded = true; }
    void onError(AssetsUpdateError code) override { error = code; }
    bool done() const { return succeeded || error.has_value(); }

    std::vector<int> progress;
    bool succeeded = false;
    std::optional<AssetsUpdateError> error;
};

class AssetsManagerTest : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // Process id and counter together keep the folder apart from those of parallel runs and of
        // earlier tests in the same process.
        root = fs::path(testing::TempDir()) / ("assets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(root);
        storage = root / "storage";
        fs::create_directories(storage);
        // The store lies beside the storage folder, not in it, so it does not mix with the
        // installed content.
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open((root / "store.db").string()));

        server.http.Get("/version.json", [this](const httplib::Request&, httplib::Response& response) {
            // Handlers run on the server's threads while the test thread sets the body through
            // offer(), hence the lock.
            std::lock_guard lock(mutex);
            response.set_content(versionBody, "application/json");
        });
        server.http.Get("/package.zip", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            ++packageRequests;
            response.set_content(package, "application/zip");
        });
        server.http.Get("/held.zip", [this](const httplib::Request&, httplib::Response& response) {
            // Blocks until the test calls server.release(). The flag is set only afterwards, so it
            // tells whether the handler got past that point.
            server.holdUntilReleased();
            heldAnswered = true;
            response.set_content(package, "application/zip");
        });
        // A byte every 0.3 s, as a stalled mobile link or a hostile server would send it.
        server.http.Get("/drip.zip", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/zip", [](size_t offset, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // Returning false ends the response: after 200 bytes, which takes about 60 s, or
                // as soon as the client has hung up.
                return offset < 200 && sink.is_writable() && sink.write("P", 1);
            });
        });
        server.start();
    }

    // The order matters. Dropping the manager and draining the pool gives up its last references
    // and joins its worker, which uses the server, the store and the folder. Only then can those
    // go, and the server must stop while the members its handlers reach through this still exist.
    void TearDown() override {
        manager.reset();
        engine::AutoreleasePool::current().drain();
        server.stop();
        engine::KeyValueStore::getInstance().close();
        fs::remove_all(root);
    }

    // Publishes a version file for the given version. Both arguments go into the JSON unescaped,
    // so they must not contain quotes or backslashes.
    void offer(const std::string& version, const std::string& packagePath = "/package.zip") {
        std::lock_guard lock(mutex);
        versionBody = "{\"version\": \"" + version + "\", \"packageUrl\": \"" + server.url(packagePath) + "\"}";
    }

    // The server has no route for /unused.zip, so an update can only succeed with the package
    // address from the version file. The version key is the one plantOldContent() writes under,
    // which makes "1" the installed version.
    AssetsManager* makeManager(const std::string& versionUrl) {
        manager = AssetsManager::create(server.url("/unused.zip"), versionUrl, storage.string(), &scheduler);
        manager->setDelegate(&recorder);
        manager->setVersionKey("test-version");
        manager->setConnectionTimeout(3.0f);
        return manager.get();
    }

    // Starts the update and ticks the scheduler until the recorder has an outcome; the result says
    // whether one came. It must be asserted before the recorder is examined.
    bool runUpdate() {
        EXPECT_TRUE(manager->update());
        return nettest::pumpUntil([this] { scheduler.update(0.0f); }, [this] { return recorder.done(); });
    }

    // Old content every failed update must leave as it was.
    void plantOldContent() {
        writeFile(storage / "a.txt", "old");
        engine::KeyValueStore::getInstance().setStringForKey("test-version", "1");
    }

    // Besides the old file and version, this checks that no work folder is left and that nothing
    // was written outside storage.
    void expectOldContentIntact() {
        EXPECT_EQ(readFile(storage / "a.txt"), "old");
        EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("test-version"), "1");
        EXPECT_FALSE(fs::exists(storage / AssetsManager::kWorkFolder));
        // An entry such as ../escape.txt, resolved from storage, would land here in root. Names
        // beginning with store.db belong to the key-value store and are skipped; storage must then
        // be the only one left.
        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.path().filename().string().rfind("store.db", 0) != 0)
                beside.insert(entry.path().filename().string());
        EXPECT_EQ(beside, std::set<std::string>{"storage"});
    }

    // Holds storage and the store's files, and is wide enough to catch entries that climb one
    // level out of storage.
    fs::path root;
    fs::path storage;
    nettest::LocalServer server;
    engine::Scheduler scheduler;
    Recorder recorder;
    engine::Retained<AssetsManager> manager;

    // Shared by the test thread and the server's handlers; offer() and the version and package
    // handlers take it.
    std::mutex mutex;
    std::string versionBody;
    std::string package;
    int packageRequests = 0;
    std::atomic<bool> heldAnswered{false};
};

// Covers a replaced file, an explicit folder entry, a file in folders that have no entries of
// their own (deeper/c/), and a file the package does not mention, which has to survive.
TEST_F(AssetsManagerTest, NewVersionIsInstalledOverTheOldContent) {
    plantOldContent();
    writeFile(storage / "kept.txt", "mine");
    package = zipBytes({{"a.txt", "new"}, {"sub/", ""}, {"sub/b.txt", "bee"}, {"deeper/c/d.txt", "dee"}}, root);
    offer("2");
    makeManager(server.url("/version.json"));

    ASSERT_TRUE(runUpdate());
    EXPECT_TRUE(recorder.succeeded);
    EXPECT_EQ(readFile(storage / "a.txt"), "new");
    EXPECT_EQ(readFile(storage / "sub/b.txt"), "bee");
    EXPECT_EQ(readFile(storage / "deeper/c/d.txt"), "dee");
    EXPECT_EQ(readFile(storage / "kept.txt"), "mine");
    EXPECT_FALSE(fs::exists(storage / AssetsManager::kWorkFolder));
    EXPECT_EQ(manager->getVersion(), "2");
    EXPECT_EQ(manager->getStoredVersion(), "2");
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_EQ(recorder.progress.back(), 100);
}

// The stored and the offered version are both "1". The package differs from the planted file, so
// an install by mistake would show, and the request count proves it was not even fetched.
TEST_F(AssetsManagerTest, UnchangedVersionDownloadsNothing) {
    plantOldContent();
    package = zipBytes({{"a.txt", "new"}}, root);
    offer("1");
    makeManager(server.url("/version.json"));

    ASSERT_TRUE(runUpdate());
    EXPECT_EQ(recorder.error, AssetsUpdateError::NoNewVersion);
    EXPECT_EQ(packageRequests, 0);
    expectOldContentIntact();
}

// One way for an update to fail. With entries and raw both empty the package body is empty, which
// does not matter in the rows that fail before the package is fetched.
struct FailureCase {
    const char* name;
    std::vector<PackageEntry> entries;  // the package; empty = see `raw`
    const char* raw;                    // "truncate": the entries' zip cut in half; otherwise the body
    const char* versionBody;            // nullptr: a proper offer of version 2
    bool unreachable;
    AssetsUpdateError expected;
};

// Several rows begin with an ordinary a.txt, so a manager that installed entries one by one before
// checking them all would already have replaced the old file when it met the bad one.
const std::vector<FailureCase> kFailures = {
    {"DotDotEntry", {{"a.txt", "new"}, {"../escape.txt", "x"}}, nullptr, nullptr, false, AssetsUpdateError::Uncompress},
    {"NormalisedEscape", {{"a.txt", "new"}, {"sub/../../escape.txt", "x"}}, nullptr, nullptr, false,
     AssetsUpdateError::Uncompress},
    {"AbsoluteEntry", {{"a.txt", "new"}, {"/ABSOLUTE/escape.txt", "x"}}, nullptr, nullptr, false,
     AssetsUpdateError::Uncompress},
    {"WorkFolderEntry", {{".update/staging/a.txt", "x"}}, nullptr, nullptr, false, AssetsUpdateError::Uncompress},
    {"DottedWorkFolderEntry", {{"./.update/staging/a.txt", "x"}}, nullptr, nullptr, false, AssetsUpdateError::Uncompress},
    {"TwoEntriesOneName", {{"a.txt", "new"}, {"a.txt", "newer"}}, nullptr, nullptr, false, AssetsUpdateError::Uncompress},
    {"TwoEntriesOneNormalName", {{"sub/a.txt", "new"}, {"sub/./a.txt", "newer"}}, nullptr, nullptr, false,
     AssetsUpdateError::Uncompress},
    {"TruncatedPackage", {{"a.txt", "new"}, {"b.txt", std::string(5000, 'b')}}, "truncate", nullptr, false,
     AssetsUpdateError::Uncompress},
    {"NotAZip", {}, "just some text", nullptr, false, AssetsUpdateError::Uncompress},
    {"EntryOverTheLimit", {{"a.txt", "new"}, {"big.txt", std::string(5000, 'z')}}, nullptr, nullptr, false,
     AssetsUpdateError::Uncompress},
    {"UnreachableServer", {}, nullptr, nullptr, true, AssetsUpdateError::Network},
    {"VersionFileNotJson", {}, nullptr, "<html>not here</html>", false, AssetsUpdateError::Network},
    {"VersionFileWithoutVersion", {}, nullptr, "{\"packageUrl\": \"x\"}", false, AssetsUpdateError::Network},
};

// GoogleTest finds this overload by argument type and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// The base is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test.
class AssetsManagerFailure : public AssetsManagerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(AssetsManagerFailure, LeavesTheOldContentAndVersion) {
    const FailureCase& c = GetParam();
    plantOldContent();
    // An absolute name is made to point into this test's folder, so the check below would see it.
    std::vector<PackageEntry> entries = c.entries;
    for (PackageEntry& entry : entries)
        if (entry.name.rfind("/ABSOLUTE", 0) == 0)
            entry.name = (root / "escape.txt").string();
    package = entries.empty() ? std::string(c.raw ? c.raw : "") : zipBytes(entries, root);
    // A zip keeps its central directory at the end, so cutting off the second half removes it.
    if (c.raw && std::string(c.raw) == "truncate")
        package.resize(package.size() / 2);
    offer("2");
    // Replaces the proper offer made just above; rows without a body of their own keep version 2.
    if (c.versionBody) {
        std::lock_guard lock(mutex);
        versionBody = c.versionBody;
    }
    // Nothing listens on the closed port, so the version request itself fails.
    const std::string versionUrl = c.unreachable
                                       ? "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/version.json"
                                       : server.url("/version.json");
    makeManager(versionUrl);
    engine::UnpackLimits limits;
    // Low enough that the 5000 bytes of big.txt exceed it while the 3 bytes of "new" do not.
    limits.maxEntryBytes = 1000;
    manager->setUnpackLimits(limits);

    ASSERT_TRUE(runUpdate());
    EXPECT_FALSE(recorder.succeeded);
    EXPECT_EQ(recorder.error, c.expected);
    expectOldContentIntact();
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Net, AssetsManagerFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that keeps the connection alive with a byte now and then ends the update with code 1
// once the low-speed (here 1 s) or the total limit is reached, leaving the old content.
TEST_F(AssetsManagerTest, ADrippingServerIsCutOffByTheTransferLimits) {
    struct Case {
        const char* name;
        AssetsManager::TransferLimits limits;
    };
    // The server sends about 3 bytes a second. In the first case that is under the floor of 100,
    // which may last 1 s, long before the 60 s total. In the second it stays above the floor of 1,
    // so only the 1.5 s total can end the transfer.
    for (const Case& c : {Case{"low speed", {60.0f, 100, 1}}, Case{"total", {1.5f, 1, 60}}}) {
        SCOPED_TRACE(c.name);
        // Without a fresh recorder, done() would still be true from the first pass and runUpdate()
        // would return before the second had an outcome.
        recorder = Recorder();
        plantOldContent();
        offer("2", "/drip.zip");
        makeManager(server.url("/version.json"));
        manager->setTransferLimits(c.limits);
        ASSERT_TRUE(runUpdate());
        EXPECT_EQ(recorder.error, AssetsUpdateError::Network);
        expectOldContentIntact();
        // Ends this manager and its worker before the next pass uses the same storage folder.
        manager.reset();
        engine::AutoreleasePool::current().drain();
    }
}

TEST_F(AssetsManagerTest, StorageThatCannotBeMadeIsACreateFileError) {
    // A plain file takes the folder's place, so no directory can be created at or below that path.
    // No old version is planted here, which is why the stored one is expected to be empty.
    fs::remove_all(storage);
    writeFile(storage, "a file where the folder should be");
    package = zipBytes({{"a.txt", "new"}}, root);
    offer("2");
    makeManager(server.url("/version.json"));

    ASSERT_TRUE(runUpdate());
    EXPECT_EQ(recorder.error, AssetsUpdateError::CreateFile);
    EXPECT_EQ(manager->getStoredVersion(), "");
}

TEST_F(AssetsManagerTest, ReleasingDuringTheDownloadStopsWithoutEvents) {
    plantOldContent();
    package = zipBytes({{"a.txt", "new"}}, root);
    offer("2", "/held.zip");
    makeManager(server.url("/version.json"));
    ASSERT_TRUE(manager->update());
    EXPECT_FALSE(manager->update());  // one at a time
    // Makes sure the package request has reached the server, so the release below really falls in
    // the middle of a download.
    ASSERT_TRUE(server.waitForHeld(1));

    manager.reset();
    engine::AutoreleasePool::current().drain();  // the last reference: joins the worker
    // Still false means the drain returned while the server was holding its reply: the manager
    // broke off the transfer and did not wait for it.
    EXPECT_FALSE(heldAnswered);
    // Lets the held handler finish. The tick after it would deliver any event still queued, and
    // the recorder must stay untouched.
    server.release();
    scheduler.update(0.0f);
    EXPECT_FALSE(recorder.done());
    expectOldContentIntact();
}

// An entry name and whether it may be unpacked when .update is the reserved work folder.
struct NameCase {
    const char* name;
    bool safe;
};

// A ".." part is refused even where the path would end up inside, as in a/../b. "." and empty
// parts are ignored when the first real part is sought, so .//.update/x is refused, while
// x/.update/y passes because the reserved name only counts at the top. Backslashes and drive
// prefixes are refused on every platform.
const NameCase kNames[] = {
    {"a.txt", true},          {"sub/b.txt", true},        {"sub/", true},           {"./a.txt", true},
    {"a/./b", true},          {"", false},                {".", false},             {"..", false},
    {"../a", false},          {"a/../b", false},          {"a/../../b", false},     {"a/..", false},
    {"/etc/passwd", false},   {"\\evil", false},          {"a\\..\\..\\b", false},  {"C:/x", false},
    {".update/x", false},     {"x/.update/y", true},      {"./.update/x", false},   {".//.update/x", false},
    {".update", false},       {".update/", false},        {"./C:/x", false},
};

// Tests the name check on its own, without a server or manager; the table of failing packages
// above covers the same rule through a whole update.
TEST(PackageEntryNames, OnlyNamesBelowTheFolderAreSafe) {
    for (const NameCase& c : kNames)
        EXPECT_EQ(engine::isSafeEntryName(c.name, ".update"), c.safe) << '"' << c.name << '"';
}

}  // namespace
