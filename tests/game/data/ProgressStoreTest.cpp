/*
 * Checks the saved progress in the key-value store and the list of promoted apps read from JSON.
 * The progress tests call the TRUserData wrappers and then look at the raw entry with
 * describeValue, which shows integers as digits and booleans as words, and tells a missing key
 * from one that holds a default. The promotion tests write a JSON file, call initData and query
 * the resulting list. Store and list are single shared instances, so a test sets up its own
 * IsolatedFiles before it touches them.
 */
#include "engine/platform/KeyValueStore.h"
#include "game/data/PublicData.h"
#include "game/data/TRUserData.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// The same instance that the TRUserData calls write to, which lets a test compare a wrapper's call
// with the raw entry it leaves.
engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// The keys are picked at the borders of each numbered run. For SignLock, 4 is the last checked
// with 1, 5 the first with 0, 34 the last one written, and 35 must be absent; YaGuLock changes
// between 1 and 2 and ends at 11.
TEST(FirstLaunch, WritesDefaultLocksAndLeavesStagesAbsent) {
    gametest::IsolatedFiles files;
    ASSERT_TRUE(TRUserData::isFirstLaunch());
    TRUserData::writeFirstLaunchDefaults();
    EXPECT_FALSE(TRUserData::isFirstLaunch());

    struct Expected { const char* key; int value; };
    // Only the first entry names its type: the range-for deduces the element type from it, so the
    // other entries can be bare braces.
    for (const Expected e : {Expected{"Gold", 0}, {"Kaola", 0}, {"QianZi", 0}, {"XianWJ", 0}, {"MusicOption", 1},
                             {"YaGuLock0", 1}, {"YaGuLock1", 1}, {"YaGuLock2", 0}, {"YaGuLock11", 0},
                             {"TeethLock1", 1}, {"TeethLock2", 0}, {"TeethLock8", 0},
                             {"SignLock4", 1}, {"SignLock5", 0}, {"SignLock34", 0}}) {
        EXPECT_EQ(store().describeValue(e.key), std::to_string(e.value)) << e.key;
    }
    EXPECT_EQ(store().describeValue("YaGuLock12"), "absent");
    EXPECT_EQ(store().describeValue("SignLock35"), "absent");
    for (int role = 0; role < 6; ++role) {
        // Read before the check for absence, so the test also shows that asking with a default
        // does not store that default.
        EXPECT_FALSE(TRUserData::getGameStageStutas("ColumnName_Stage%d", role, false));
        EXPECT_EQ(store().describeValue("ColumnName_Stage" + std::to_string(role)), "absent");
    }
}

// Only a store without "Gold" is a first launch: a "Gold" that cannot be read is logged, read as
// its default, and leaves every unlock as it was.
TEST(FirstLaunch, AnUnreadableGoldIsNoFirstLaunch) {
    // Two ways for the entry to be unreadable as an integer: 3000000000 lies above 2147483647, the
    // largest 32-bit int, and "text" selects a string value. The files are made anew for each.
    for (const char* bad : {"3000000000", "text"}) {
        gametest::IsolatedFiles files;
        TRUserData::writeFirstLaunchDefaults();
        // Differs from the default of 0, so if the first-launch defaults were written again, the
        // last check would find 0 here.
        store().setIntegerForKey("Kaola", 1);
        // Wrapped in std::string because == on two const char pointers would compare addresses,
        // not the text.
        if (std::string(bad) == "text") {
            store().setStringForKey("Gold", "lots");
        } else {
            // Out of the integer range: only a tool can put that there.
            store().close();
            // The row is changed through a second connection while the store is closed; opening
            // the store again afterwards makes it meet the value as it would at a start.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((files.data / "store.db").c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "UPDATE kv SET value = 3000000000 WHERE key = 'Gold'", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            ASSERT_TRUE(store().open(files.data / "store.db"));
        }
        // Starts after the preparation, so it holds just the lines from the reads below.
        gametest::LogCapture log;
        EXPECT_FALSE(TRUserData::isFirstLaunch()) << bad;
        EXPECT_EQ(TRUserData::getPlayerGoldValue("Gold", 0), 0) << bad;
        // Both calls above deal with the unreadable entry, yet exactly one line is expected from
        // the two together.
        EXPECT_EQ(log.linesContaining("Gold holds").size(), 1u) << bad;
        EXPECT_EQ(store().describeValue("Kaola"), "1") << bad;
    }
}

// The gold wrapper writes to "Gold" whatever name it is given, and the stage wrapper builds its
// key from the number, 3 giving ColumnName_Stage3. The other two use the name they are passed as
// the key itself.
TEST(ProgressKeys, EachWrapperUsesItsKeyWithItsType) {
    gametest::IsolatedFiles files;
    TRUserData::setPlayerGoldValue("ignored", 250);
    TRUserData::setGameStageStutas("ignored", 3, true);
    TRUserData::setAppInstallStutas("Brush Hero", true);
    TRUserData::setActivityStutas("spring-gift", true);

    EXPECT_EQ(store().describeValue("Gold"), "250");
    EXPECT_EQ(store().describeValue("ColumnName_Stage3"), "true");
    EXPECT_EQ(store().describeValue("Brush Hero"), "true");
    EXPECT_EQ(store().describeValue("spring-gift"), "true");
    // Reading back through another key or type gives the caller's default.
    EXPECT_EQ(TRUserData::getPlayerGoldValue("Gold", 0), 250);
    EXPECT_FALSE(TRUserData::getGameStageStutas("ColumnName_Stage%d", 2, false));
    // The entry holds the integer 250. If the store converted between types this would be true, so
    // false shows that a type mismatch falls back to the default.
    EXPECT_FALSE(store().getBoolForKey("Gold", false));
    // This key was never written; a default of true makes the fallback visible, as false could
    // also be a stored value.
    EXPECT_TRUE(TRUserData::getActivityStutas("other-gift", true));
}

// An order that is missing or 0 counts as 10000, which puts such records even behind the explicit
// 9999. The two with order 5 keep their file order, and so do the two at 10000. The bare string in
// the array is passed over and adds no record.
TEST(PromotedApps, SortedByOrderWithUnorderedLastAndTiesInFileOrder) {
    gametest::IsolatedFiles files;
    files.resources.write("Config/Promote_Data.json", R"([
        {"Name_EN": "NoOrder", "Android": "a.none"},
        {"Name_EN": "Zero", "Android_Order": 0, "Android": "a.zero", "WinPhone_Order": 0},
        {"Name_EN": "Late", "Android_Order": 9999, "Android": "a.late"},
        {"Name_EN": "TieA", "Android_Order": 5, "Android": "a.tiea"},
        {"Name_EN": "First", "Android_Order": 1, "ID": 7, "New_GemNumber": 20, "GemNumber": 10, "Android": "a.first"},
        {"Name_EN": "TieB", "Android_Order": 5},
        "not a record"
    ])");
    PublicData* data = PublicData::getInstance();
    data->initData();

    std::vector<std::string> names;
    for (const GamePublicData& record : data->getData())
        names.push_back(record.name_en);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "TieA", "TieB", "Late", "NoOrder", "Zero"}));

    const GamePublicData* first = data->findDataWithName("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 7);
    EXPECT_EQ(first->newGemNumber, 20);
    EXPECT_EQ(first->gemNumber, 10);
    // The stored 0 comes back as 10000, on the Android field used here as well as on the WinPhone
    // one below.
    EXPECT_EQ(data->getTargetOlatformOrder("Zero"), 10000);
    EXPECT_EQ(data->findDataWithName("Zero")->winPhoneOrder, 10000);

    EXPECT_EQ(data->getOpenStoreString("First"), "market://details?id=a.first");
    EXPECT_EQ(data->getOpenStoreString("Nobody"), "");
    EXPECT_EQ(data->getOpenStoreString("TieB"), "");  // listed, but without a package id
    EXPECT_EQ(data->getTargetPlatformString("Nobody"), "");
    // An unknown name gives 0, which no listed record can show, because a 0 in the file has become
    // 10000.
    EXPECT_EQ(data->getTargetOlatformOrder("Nobody"), 0);
}

TEST(PromotedApps, DownloadedCopyWinsAndMissingFileEmptiesTheList) {
    gametest::IsolatedFiles files;
    files.resources.write("Config/Promote_Data.json", R"([{"Name_EN": "Shipped"}])");
    files.resources.write("download/Promote_Data.json", R"([{"Name_EN": "Downloaded"}])");
    // The downloaded copy lies directly in this folder, without the Config part of the shipped
    // path, and the folder goes on the search path before initData looks for the file.
    engine::FileUtils::getInstance().addSearchPath(files.resources / "download", true);

    PublicData* data = PublicData::getInstance();
    data->initData();
    ASSERT_EQ(data->getData().size(), 1u);
    EXPECT_EQ(data->getData()[0].name_en, "Downloaded");

    engine::FileUtils::getInstance().setSearchPaths({});
    std::filesystem::remove(files.resources / "Config/Promote_Data.json");
    // Comes after the file and the search path are gone, so that a location remembered from the
    // first load can't stand in for the missing file.
    engine::FileUtils::getInstance().purgeCachedEntries();
    gametest::LogCapture log;
    data->initData();
    // The list held "Downloaded" from the first load, so being empty shows that a failed load
    // clears the old records instead of keeping them.
    EXPECT_TRUE(data->getData().empty());
    EXPECT_TRUE(log.contains("Json file is not find [Config/Promote_Data.json]"));
}

}  // namespace
