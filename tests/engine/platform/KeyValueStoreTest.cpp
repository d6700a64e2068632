#include "engine/platform/KeyValueStore.h"

#include "tests/engine/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using engine::KeyValueStore;
using platform_test::LogCapture;
using platform_test::readFile;
using platform_test::TempDir;
using platform_test::writeFile;

namespace {

class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override { store.close(); }
    void TearDown() override { store.close(); }

    TempDir dir;
    const std::string path = dir / "store.db";
    KeyValueStore& store = KeyValueStore::getInstance();
};

TEST_F(KeyValueStoreTest, TypesAreDistinctAndMismatchesGiveTheDefault) {
    ASSERT_TRUE(store.open(path));
    store.setIntegerForKey("int", 1);
    store.setBoolForKey("bool", true);
    store.setStringForKey("text", "1");
    store.setStringForKey("empty", "");

    struct Row { const char* key; int asInt; bool asBool; const char* asText; const char* described; };
    const Row rows[] = {
        // Defaults below are 42 / false / "def", so a value only shows when the type matches.
        {"int", 1, false, "def", "1"},
        {"bool", 42, true, "def", "true"},
        {"text", 42, false, "1", "1"},
        {"empty", 42, false, "", ""},  // an empty text is a value, not an absent key
        {"never", 42, false, "def", "absent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store.getIntegerForKey(row.key, 42), row.asInt);
        EXPECT_EQ(store.getBoolForKey(row.key, false), row.asBool);
        EXPECT_EQ(store.getStringForKey(row.key, "def"), row.asText);
        EXPECT_EQ(store.describeValue(row.key), row.described);
        EXPECT_EQ(store.hasKey(row.key), std::string(row.key) != "never");
    }
    EXPECT_TRUE(store.getBoolForKey("never", true));

    // Writing another type replaces the value and its type.
    store.setBoolForKey("int", false);
    EXPECT_EQ(store.getIntegerForKey("int", 42), 42);
    EXPECT_EQ(store.describeValue("int"), "false");
}

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopen) {
    static const char kBytes[] = "tooth \xe7\x89\x99 with\0nul";
    const std::string text(kBytes, sizeof kBytes - 1);
    ASSERT_TRUE(store.open(path));
    store.setIntegerForKey("coins", -2147483647 - 1);
    store.setIntegerForKey("coins", 2147483647);
    store.setBoolForKey("music", false);
    store.setStringForKey("name", text);
    store.close();
    EXPECT_FALSE(store.isOpen());

    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("coins"), 2147483647);
    EXPECT_FALSE(store.getBoolForKey("music", true));
    EXPECT_EQ(store.getStringForKey("name"), text);
}

TEST_F(KeyValueStoreTest, BeforeOpenGetsGiveDefaultsAndSetsAreLoggedAndDropped) {
    LogCapture log;
    store.setIntegerForKey("coins", 5);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("coins"));
    EXPECT_EQ(store.getIntegerForKey("coins", 7), 7);
    EXPECT_EQ(store.getStringForKey("coins", "d"), "d");
    EXPECT_FALSE(store.hasKey("coins"));
    EXPECT_EQ(store.describeValue("coins"), "absent");
    store.flush();

    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.hasKey("coins")) << "a set before open must not be replayed later";
}

TEST_F(KeyValueStoreTest, GarbageFileIsMovedAsideAndAFreshStoreWorks) {
    std::string garbage(8192, '\0');
    std::mt19937 random(7);
    for (char& c : garbage)
        c = static_cast<char>(random());
    writeFile(path, garbage);

    LogCapture log;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(log.contains(path + ".broken-1")) << "the move is logged with the new name";
    EXPECT_EQ(readFile(path + ".broken-1"), garbage) << "the broken file is kept untouched";

    store.setIntegerForKey("coins", 3);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("coins"), 3);
    store.close();

    // A second breakage takes the next free name and leaves the first one alone.
    writeFile(path, "not a store either, and long enough to have no SQLite header at all....");
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(std::filesystem::exists(path + ".broken-2"));
    EXPECT_EQ(readFile(path + ".broken-1"), garbage);
    EXPECT_FALSE(store.hasKey("coins"));
}

TEST_F(KeyValueStoreTest, OpenFailsOnlyWhenNoStoreCanBeMade) {
    LogCapture log;
    EXPECT_FALSE(store.open(dir / "missing/folder/store.db"));
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(log.lines().empty());
    store.setIntegerForKey("coins", 1);  // logged, no crash
    EXPECT_EQ(store.getIntegerForKey("coins", 9), 9);
}

// A child writes k0, k1, ... and reports each index on a pipe after its set returns; it is
// killed with SIGKILL at a random moment. Every reported write must be in the store afterwards.
TEST_F(KeyValueStoreTest, EveryReturnedSetSurvivesSigkill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(500, 15000);

    int totalReported = 0;
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            engine::setLogToStderr(false);
            KeyValueStore& childStore = KeyValueStore::getInstance();
            if (!childStore.open(path))
                _exit(2);
            for (int i = 0; i < 1000000; ++i) {
                childStore.setIntegerForKey("k" + std::to_string(i), round * 1000000 + i);
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i)
                    _exit(3);
            }
            _exit(0);
        }
        ::close(pipeFds[1]);

        // Wait for the first write so the kill lands among writes, not during start-up.
        int index = -1;
        std::vector<int> reported;
        if (::read(pipeFds[0], &index, sizeof index) == sizeof index)
            reported.push_back(index);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;
        while (::read(pipeFds[0], &index, sizeof index) == sizeof index)
            reported.push_back(index);
        ::close(pipeFds[0]);

        LogCapture log;
        ASSERT_TRUE(store.open(path));
        EXPECT_FALSE(log.contains("broken")) << "a killed writer must leave a healthy store";
        for (int i : reported) {
            const std::string key = "k" + std::to_string(i);
            ASSERT_EQ(store.getIntegerForKey(key, -1), round * 1000000 + i) << key;
        }
        store.close();
        totalReported += static_cast<int>(reported.size());
    }
    EXPECT_GT(totalReported, 0);
}

}  // namespace
