// The disk letting the game down: a damaged progress store, a disk that fills up, a writable
// directory the game may not write. Each case
// runs the real game; what it reported written survives, a damaged store is moved aside (never
// deleted), and the game plays on.
#include "engine/platform/KeyValueStore.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using gametest::HeadlessGame;

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> movedAside(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

struct DamageCase {
    const char* name;
    void (*damage)(const fs::path& store);
    bool keepsProgress;  // the damage leaves the values readable
};

const DamageCase kDamages[] = {
    {"Empty", [](const fs::path& file) { writeAll(file, ""); }, false},
    {"CutInHalf",
     [](const fs::path& file) {
         const std::string bytes = readAll(file);
         writeAll(file, bytes.substr(0, bytes.size() / 2));
     },
     false},
    {"HeaderByteFlipped",
     [](const fs::path& file) {
         std::string bytes = readAll(file);
         bytes[3] = static_cast<char>(bytes[3] ^ 0x5a);
         writeAll(file, bytes);
     },
     false},
    {"DataPageScrambled",
     [](const fs::path& file) {
         std::string bytes = readAll(file);
         // The second page holds the table's rows (pages are 4096 bytes).
         for (std::size_t i = 4096 + 8; i < std::min<std::size_t>(bytes.size(), 8192); i += 7)
             bytes[i] = static_cast<char>(bytes[i] ^ 0xa5);
         writeAll(file, bytes);
     },
     false},
    {"GarbageLog",
     [](const fs::path& file) { writeAll(file.string() + "-wal", std::string(10000, '\x7f')); }, true},
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedStore : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideOrReadAndTheGamePlaysOn) {
    HeadlessGame game;
    game.step(1);
    ASSERT_TRUE(store().setIntegerForKey("Gold", 345));
    ASSERT_TRUE(store().setIntegerForKey("Kaola", 1));
    const fs::path file = fs::path(game.dataDir()) / "progress.sqlite";
    std::string damaged;
    game.restart([&] {
        GetParam().damage(file);
        damaged = readAll(file);
    });
    game.step(6);  // the logo, then the menu
    EXPECT_EQ(game.screen(), "UIHead");
    ASSERT_TRUE(store().isOpen());
    const std::vector<std::string> aside = movedAside(game.dataDir());
    if (GetParam().keepsProgress) {
        EXPECT_EQ(game.key("Gold"), "345");
        EXPECT_TRUE(aside.empty());
    } else {
        // A fresh store with first-launch values; the damaged one kept beside it, whole.
        EXPECT_EQ(game.key("Kaola"), "0");
        // An emptied file holds nothing to keep; anything else damaged is kept beside the new one.
        if (std::string(GetParam().name) != "Empty") {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readAll(fs::path(game.dataDir()) / aside[0]), damaged) << "kept as it was";
            EXPECT_TRUE(game.log().contains("moved to")) << "the move is logged";
        }
    }
    // And it keeps what it is told from now on.
    ASSERT_TRUE(store().setIntegerForKey("Gold", 12));
    game.restart();
    EXPECT_EQ(game.key("Gold"), "12");
}

INSTANTIATE_TEST_SUITE_P(Disk, DamagedStore, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk, made with a file size limit (SIGXFSZ ignored, so writes fail instead of killing
// the process): the game keeps playing, a change it could not write is reported not done, kept,
// and written once the space is back; what it reported written is there after a restart.
TEST(FullDisk, ChangesAreKeptUntilThereIsSpaceAndNothingReportedDoneIsLost) {
    HeadlessGame game;
    game.step(1);
    ASSERT_TRUE(store().setIntegerForKey("Gold", 10));
    ASSERT_TRUE(store().flush());
    const fs::path file = fs::path(game.dataDir()) / "progress.sqlite";

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        // No file may grow beyond what the store has now.
        std::error_code ignored;
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(std::max<std::uintmax_t>(fs::file_size(file, ignored), 4096));
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int written = 0;
        const std::string big(200000, 'x');  // does not fit: the log file cannot grow by that much
        const bool bigWritten = store().setStringForKey("Big", big);
        for (int i = 0; i < 20; ++i)
            written += store().setIntegerForKey("Gold", 100 + i) ? 1 : 0;
        game.step(2);  // frames go on with the change kept
        const char report[3] = {bigWritten ? '1' : '0', store().hasPendingWrites() ? '1' : '0',
                                game.screen() == "UIHead" || game.screen() == "UILogo" ? '1' : '0'};
        (void)!::write(pipeFds[1], report, sizeof report);
        ::_exit(0);  // without the store's closing flush: the space never came back
    }
    ::close(pipeFds[1]);
    char report[3] = {};
    ASSERT_EQ(::read(pipeFds[0], report, sizeof report), 3);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(report[0], '0') << "a change that did not fit was reported written";
    EXPECT_EQ(report[1], '1') << "the change that did not fit is kept";
    EXPECT_EQ(report[2], '1') << "the game went on";

    // Space back, in this process: the store opens whole, with what was reported written.
    game.restart();
    EXPECT_TRUE(movedAside(game.dataDir()).empty());
    EXPECT_NE(game.key("Gold"), "absent");
    EXPECT_EQ(game.key("Big"), "absent");
}

// The same store, full while the game runs in this process: the change waits in memory and
// lands as soon as there is room again.
TEST(FullDisk, AKeptChangeLandsWhenSpaceComesBack) {
    HeadlessGame game;
    game.step(1);
    ASSERT_TRUE(store().flush());
    const fs::path file = fs::path(game.dataDir()) / "progress.sqlite";
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = static_cast<rlim_t>(std::max<std::uintmax_t>(fs::file_size(file), 4096));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = store().setStringForKey("Note", std::string(200000, 'n'));
    game.step(1);
    const bool keptWhileFull = store().hasPendingWrites();
    ::setrlimit(RLIMIT_FSIZE, &previous);  // the space is back
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_TRUE(keptWhileFull);
    EXPECT_EQ(store().getStringForKey("Note").size(), 200000u);  // read back while kept
    game.step(1);
    EXPECT_FALSE(store().hasPendingWrites());
    game.restart();
    EXPECT_EQ(store().getStringForKey("Note").size(), 200000u);
}

// Reads a child's report of `size` bytes, then reaps it; false when it died before reporting.
bool childReport(int readFd, pid_t child, char* report, std::size_t size) {
    const bool complete = ::read(readFd, report, size) == static_cast<ssize_t>(size);
    ::close(readFd);
    int status = 0;
    ::waitpid(child, &status, 0);
    return complete;
}

// A writable directory the game may read but not write. Root ignores file modes, so the child
// that plays drops to an unprivileged user first; when it cannot, the case is skipped. The game
// launches and plays; a change it cannot write is reported not done; the store is not taken for
// damaged (nothing is moved aside); what was written before is there once the folder is writable.
TEST(ReadOnlyWritableDirectory, TheGamePlaysOnReportsChangesNotDoneAndLosesNothing) {
    HeadlessGame game;
    game.step(1);
    ASSERT_TRUE(store().setIntegerForKey("Gold", 77));
    ASSERT_TRUE(store().flush());
    const fs::path dir = game.dataDir();
    // The folders above must let the unprivileged user through.
    for (fs::path up = dir.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path())
        if ((fs::status(up).permissions() & fs::perms::others_exec) == fs::perms::none)
            GTEST_SKIP() << up << " is closed to other users";
    auto setModes = [&dir](bool writable) {
        fs::permissions(dir, writable ? fs::perms::owner_all : fs::perms(0555));
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_directory())
                fs::permissions(entry.path(), writable ? fs::perms::owner_all : fs::perms(0555));
            else
                fs::permissions(entry.path(), writable ? fs::perms(0644) : fs::perms(0444));
        }
    };
    setModes(false);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        ::alarm(60);  // a hang fails the case instead of holding the suite
        char report[6] = {'s', '0', '0', '0', '0', '0'};
        const bool dropped = ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
        if (dropped && ::access(dir.c_str(), W_OK) != 0) {
            report[0] = 'r';
            game.restart();  // launched by the unprivileged user: every file opens as it would
            game.step(6);
            report[1] = game.screen() == "UIHead" ? '1' : '0';
            report[2] = game.key("Gold") == "77" ? '1' : '0';
            report[3] = store().setIntegerForKey("Gold", 500) ? '1' : '0';
            game.step(2);
            report[4] = game.screen() == "UIHead" ? '1' : '0';
            report[5] = game.log().contains("KeyValueStore: cannot write Gold") ? '1' : '0';
        }
        (void)!::write(pipeFds[1], report, sizeof report);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char report[6] = {};
    const bool reported = childReport(pipeFds[0], child, report, sizeof report);
    setModes(true);
    ASSERT_TRUE(reported) << "the game died or hung in a read-only folder";
    if (report[0] == 's')
        GTEST_SKIP() << "cannot run the game as a user the folder refuses";
    EXPECT_EQ(report[1], '1') << "the game reached the menu";
    EXPECT_EQ(report[2], '1') << "the stored progress was read";
    EXPECT_EQ(report[3], '0') << "a change that could not be written was reported done";
    EXPECT_EQ(report[4], '1') << "the game went on";
    EXPECT_EQ(report[5], '1') << "a line names the write that failed";

    game.restart();
    EXPECT_TRUE(movedAside(dir).empty()) << "a store it could not write was taken for damaged";
    EXPECT_EQ(game.key("Gold"), "77");
}

}  // namespace
