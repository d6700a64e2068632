// The real game in its own process makes a purchase, switches the music and treats a patient,
// and is killed with SIGKILL at random moments. Every change it reported as done must be in
// the store afterwards, a purchase is never half made, and the store always opens cleanly.
#include "engine/platform/KeyValueStore.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStartGold = 1000;
constexpr int kKaolaPrice = 900;

struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;  // everything it printed
};

Child start(const std::string& dataDir) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(ROBUST_GAME, ROBUST_GAME, "store", dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    child.out = pipeEnds[0];
    return child;
}

// Reads what the child prints until `until` holds or the deadline passes.
void readUntil(Child& child, Clock::time_point deadline, const std::function<bool(const std::string&)>& until) {
    while (!until(child.text)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd poller{child.out, POLLIN, 0};
        if (poll(&poller, 1, static_cast<int>(left)) <= 0)
            return;
        char buffer[4096];
        const ssize_t got = read(child.out, buffer, sizeof(buffer));
        if (got <= 0)
            return;
        child.text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Kills the child and collects what it printed before it died.
void kill9(Child& child) {
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    char buffer[4096];
    for (ssize_t got; (got = read(child.out, buffer, sizeof(buffer))) > 0;)
        child.text.append(buffer, static_cast<std::size_t>(got));
    close(child.out);
}

// The state every run starts from: enough gold for the koala, which is not bought yet.
void prepare(const std::string& storeFile) {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    ASSERT_TRUE(store.open(storeFile));
    store.setIntegerForKey("Gold", kStartGold);
    store.setIntegerForKey("Kaola", 0);
    store.setIntegerForKey("MusicOption", 1);
    for (int role = 0; role < 6; ++role)
        store.setBoolForKey("ColumnName_Stage" + std::to_string(role), false);
    store.close();
}

struct Reported {
    std::string done;    // the last value reported done
    std::string doing;   // a newer value announced and maybe written, "" when none
};

std::map<std::string, Reported> parse(const std::string& text) {
    std::map<std::string, Reported> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string verb, key, value;
        if (!(words >> verb >> key >> value))
            continue;
        if (verb == "doing")
            keys[key].doing = value;
        else if (verb == "done") {
            keys[key].done = value;
            keys[key].doing.clear();
        }
    }
    return keys;
}

TEST(StoreUnderKills, EveryReportedChangeSurvivesFiftyKillsAndTheStoreOpensCleanly) {
    gametest::ScratchDir dir;
    const std::string storeFile = dir / "progress.sqlite";
    std::mt19937 random(20261223);

    // One run through to the end of the changes tells how long they take here.
    prepare(storeFile);
    Child first = start(dir.path());
    const Clock::time_point began = Clock::now();
    readUntil(first, began + std::chrono::seconds(120),
              [](const std::string& text) { return text.find("flow done") != std::string::npos; });
    const double flowSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    kill9(first);
    ASSERT_NE(first.text.find("flow done"), std::string::npos) << first.text;

    int killedBeforePurchase = 0, killedAfterTreatment = 0;
    std::uniform_real_distribution<double> moment(0, flowSeconds * 1.3);
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        prepare(storeFile);
        Child child = start(dir.path());
        ASSERT_GT(child.pid, 0);
        const double killAt = moment(random);
        if (killAt < flowSeconds) {
            readUntil(child, Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(killAt)),
                      [](const std::string&) { return false; });
        } else {
            // Past the end of the changes: waited for, so a machine slower now than during the
            // first run still gets its kills after the treatment.
            readUntil(child, Clock::now() + std::chrono::seconds(120),
                      [](const std::string& text) { return text.find("flow done") != std::string::npos; });
        }
        kill9(child);
        ASSERT_EQ(child.text.find("failed"), std::string::npos) << child.text;

        gametest::LogCapture log;
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        ASSERT_TRUE(store.open(storeFile));
        EXPECT_FALSE(log.contains("KeyValueStore")) << log.lines().front();
        for (const auto& [key, reported] : parse(child.text)) {
            const std::string value = store.describeValue(key);
            if (!reported.doing.empty() && value == reported.doing)
                continue;  // written, killed before it could say so
            if (!reported.done.empty()) {
                EXPECT_EQ(value, reported.done) << key << "\n" << child.text;
            }
        }
        EXPECT_EQ(store.getIntegerForKey("Gold", -1) + kKaolaPrice * store.getIntegerForKey("Kaola", -1), kStartGold)
            << "a purchase was half made";
        store.close();

        killedBeforePurchase += child.text.find("done Kaola") == std::string::npos;
        killedAfterTreatment += child.text.find("flow done") != std::string::npos;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".broken"), std::string::npos) << entry.path();
    // The kills must have landed all over the run, not all at one end of it.
    EXPECT_GT(killedBeforePurchase, 3);
    EXPECT_GT(killedAfterTreatment, 3);
}

}  // namespace
