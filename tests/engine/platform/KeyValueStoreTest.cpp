#include "engine/platform/KeyValueStore.h"

#include "tests/engine/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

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
                if (!childStore.setIntegerForKey("k" + std::to_string(i), round * 1000000 + i))
                    _exit(4);  // nothing else holds the store: every set must reach the disk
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

// Another process (here another connection) holding the write lock: sets come back at once,
// reads see them, a group stays whole, and everything lands, in order, once the lock is gone.
TEST_F(KeyValueStoreTest, WritesBlockedByAnotherWriterAreKeptAndLandWhole) {
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setIntegerForKey("Gold", 10));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.setIntegerForKey("Gold", 20));  // not on disk yet
    {
        KeyValueStore::Group gift(store);
        store.setIntegerForKey("Gold", 220);
        // The lock goes away in the middle of the group: the group still lands as one.
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store.setBoolForKey("Activity", true);
    }
    store.setStringForKey("Name", "after");
    // Nothing here waited out a busy time-out (seconds); a generous bound keeps slow machines green.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(store.hasPendingWrites());
    EXPECT_TRUE(log.contains("kept until the store is free")) << (log.lines().empty() ? std::string() : log.lines().back());
    EXPECT_EQ(store.getIntegerForKey("Gold", 0), 220);
    EXPECT_TRUE(store.getBoolForKey("Activity", false));
    EXPECT_EQ(store.describeValue("Name"), "after");

    // What the other connection sees: the value before the lock, nothing of the group.
    auto onDisk = [other](const char* key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(other, "SELECT value FROM kv WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
        std::string value = "absent";
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(onDisk("Gold"), "10");
    EXPECT_EQ(onDisk("Activity"), "absent");

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(onDisk("Gold"), "220");
    EXPECT_EQ(onDisk("Activity"), "1");
    EXPECT_EQ(onDisk("Name"), "after");
    sqlite3_close(other);

    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("Gold", 0), 220);
    EXPECT_TRUE(store.getBoolForKey("Activity", false));
}

// A value a tool put there that does not fit its reader is logged and read as the default.
TEST_F(KeyValueStoreTest, ValuesThatDoNotFitAreLoggedAndReadAsTheDefault) {
    ASSERT_TRUE(store.open(path));
    store.close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO kv VALUES('Gold', 1, 3000000000);"
                           "INSERT INTO kv VALUES('Kaola', 3, 'yes');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(store.open(path));
    LogCapture log;
    EXPECT_EQ(store.getIntegerForKey("Gold", 0), 0);
    EXPECT_TRUE(log.contains("Gold holds 3000000000, out of range")) << (log.lines().empty() ? std::string() : log.lines().back());
    EXPECT_EQ(store.getIntegerForKey("Kaola", 0), 0);
    EXPECT_TRUE(log.contains("Kaola holds a text")) << (log.lines().empty() ? std::string() : log.lines().back());
    EXPECT_TRUE(store.hasKey("Gold"));
}

}  // namespace
