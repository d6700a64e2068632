// A purchase writes its price and its goods in one store group: a process killed anywhere
// inside the group leaves neither, one that got past it leaves both.
#include "engine/platform/KeyValueStore.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::KeyValueStore;

enum class KillAt { InsideGroup, AfterInnerGroup, Never };

// In a child process: gold 1000, then the purchase as a (nested) group, killed at `at`.
void purchaseInChild(const std::string& file, KillAt at) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore& store = KeyValueStore::getInstance();
        store.open(file);
        store.setIntegerForKey("Gold", 1000);
        {
            KeyValueStore::Group purchase(store);
            store.setIntegerForKey("Gold", 100);
            if (at == KillAt::InsideGroup)
                raise(SIGKILL);
            {
                KeyValueStore::Group inner(store);
                store.setIntegerForKey("Kaola", 1);
            }
            if (at == KillAt::AfterInnerGroup)
                raise(SIGKILL);  // the inner group's end commits nothing yet
        }
        raise(SIGKILL);  // past the group: both are on disk
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(StoreGroup, LandsWholeOrNotAtAllWhenTheProcessIsKilled) {
    struct Case {
        KillAt at;
        const char *gold, *kaola;
    };
    for (const Case& c : {Case{KillAt::InsideGroup, "1000", "absent"}, Case{KillAt::AfterInnerGroup, "1000", "absent"},
                          Case{KillAt::Never, "100", "1"}}) {
        gametest::ScratchDir dir;
        purchaseInChild(dir / "store.sqlite", c.at);
        gametest::LogCapture log;
        KeyValueStore& store = KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(dir / "store.sqlite"));
        EXPECT_EQ(store.describeValue("Gold"), c.gold) << static_cast<int>(c.at);
        EXPECT_EQ(store.describeValue("Kaola"), c.kaola) << static_cast<int>(c.at);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // Reads inside a group see its writes before they commit.
        {
            KeyValueStore::Group group(store);
            store.setIntegerForKey("Gold", 5);
            EXPECT_EQ(store.getIntegerForKey("Gold", 0), 5);
        }
        store.close();
    }
}

}  // namespace
