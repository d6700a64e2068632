/*
 * Random play from a fixed seed is checked four ways: one seed repeats its script and screens, the
 * script replayed on a fresh game ends in the same state, an injected fault stops the run and
 * leaves a script on disk, and a real signal leaves one too. Each run pairs a HeadlessGame with a
 * Monkey, which moves the game through the callbacks it is given. Both get the same seed, because
 * a replay reads a single seed back from the script. The Director and the mini-game pack are
 * process-wide, so touches are compared as differences and a recorded game is gone before its
 * replay starts.
 */
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/sched/Scheduler.h"
#include "game/minigames/miniGameShared.h"
#include "game/play/GameProbe.h"
#include "game/play/Monkey.h"
#include "game/play/ScriptRunner.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using gametest::GameOptions;
using gametest::HeadlessGame;
using gametest::ScratchDir;

// Drawing is off because the checks read state, logs and scripts, not pixels.
GameOptions fastGame(long seed) {
    GameOptions options;
    options.seed = seed;
    options.draw = false;
    return options;
}

// Whatever is not set here keeps the monkey's defaults, and the fault cases depend on that: they
// expect 50 kept events and a 60 second limit without a handled touch.
Monkey::Options monkeyOptions(long seed, int events, const std::string& replay = "") {
    Monkey::Options options;
    options.seed = seed;
    options.events = events;
    options.replayFile = replay;
    return options;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RunResult {
    Monkey::Outcome outcome;
    std::string fault, replay;
    std::vector<std::string> reached;
};

// The result owns its strings, so it outlives the game and the monkey. The monkey is declared
// after the game its callbacks refer to and is therefore destroyed first.
RunResult playMonkey(long seed, int events) {
    HeadlessGame game(fastGame(seed));
    Monkey monkey(monkeyOptions(seed, events), [&game] { game.frames(1); }, [&game] { game.restart(); });
    const Monkey::Outcome outcome = monkey.run();
    return {outcome, monkey.fault(), monkey.replayScript(), monkey.reached()};
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Monkey, PlaysTheGameThroughItsScreensWithoutAFaultAndRepeatsItselfForASeed) {
    const RunResult first = playMonkey(11, 600);
    EXPECT_EQ(first.outcome, Monkey::Outcome::Finished) << first.fault << "\n" << first.replay;
    for (const char* screen : {"UILogo", "UIHead", "UISelRole", "UITeeth"})
        EXPECT_TRUE(contains(first.reached, screen)) << screen;

    const RunResult again = playMonkey(11, 600);
    EXPECT_EQ(again.replay, first.replay);
    EXPECT_EQ(again.reached, first.reached);
    // Without this, a monkey that ignored its seed would pass the two equality checks above.
    EXPECT_NE(playMonkey(12, 40).replay, playMonkey(11, 40).replay);
}

// A short run kept whole: its script, played by the script runner on a fresh game with the
// same seed, ends in the very same state. The second run also opens a door (`open`) and taps
// the mini-game pack's own buttons.
struct ReplayCase {
    const char* name;
    long seed;
    int events;
    std::vector<std::string> lines;  // the script must hold each
};

class MonkeyReplay : public testing::TestWithParam<ReplayCase> {};

TEST_P(MonkeyReplay, ScriptPlaysTheSameRunAgain) {
    const ReplayCase& run = GetParam();
    std::string replay, screen;
    std::vector<std::string> layers;
    double time = 0;
    unsigned long handled = 0;
    auto handledTouches = [] { return engine::Director::getInstance()->getEventDispatcher()->getHandledTouchCount(); };
    {
        HeadlessGame game(fastGame(run.seed));
        const unsigned long before = handledTouches();
        Monkey::Options options = monkeyOptions(run.seed, run.events);
        // The whole run has to be kept: with the default 50, a run of 150 events would leave only
        // its tail, which cannot be replayed from a fresh game.
        options.keptEvents = static_cast<std::size_t>(run.events);
        Monkey monkey(options, [&game] { game.frames(1); });
        ASSERT_EQ(monkey.run(), Monkey::Outcome::Finished) << monkey.fault();
        ASSERT_EQ(monkey.eventsPlayed(), run.events);
        replay = monkey.replayScript();
        // The end state is copied out before the block closes, since the replay below runs in a
        // new game.
        screen = game.screen();
        layers = GameProbe::listedLayers();
        time = engine::Director::getInstance()->getGameTime();
        handled = handledTouches() - before;
    }
    ASSERT_EQ(ScriptRunner::readSeed(replay), run.seed);
    // The newline in front ties the match to the start of a line, and the rest of that line may be
    // anything.
    for (const std::string& line : run.lines)
        EXPECT_NE(replay.find("\n" + line), std::string::npos) << line << "\n" << replay;

    HeadlessGame game(fastGame(run.seed));
    const unsigned long before = handledTouches();
    ScriptRunner runner;
    std::string error;
    // The closing check also makes the runner sit out the run's last wait.
    ASSERT_TRUE(runner.load(replay + "expect-screen " + screen + "\n", &error)) << error << "\n" << replay;
    while (runner.advance())
        game.frames(1);
    // The loop above ends whenever advance() returns false, so a failed script has to be told
    // apart from a finished one here.
    ASSERT_FALSE(runner.failed()) << runner.failure();
    EXPECT_EQ(game.screen(), screen);
    EXPECT_EQ(GameProbe::listedLayers(), layers);
    // Half a frame at 60 per second, about 0.008 s: rounding passes, while a replay one frame too
    // long or too short (0.017 s) fails.
    EXPECT_NEAR(engine::Director::getInstance()->getGameTime(), time, 0.5 / 60);
    EXPECT_EQ(handledTouches() - before, handled);
}

// Both cases play seed 3, and the expected lines come from what that seed happens to choose, so a
// change in the monkey's choices can call for another seed or length.
const ReplayCase kReplays[] = {
    {"Short", 3, 45, {}},
    {"DoorsAndPackButtons", 3, 150, {"open UITeeth:", "# mini_"}},
};

INSTANTIATE_TEST_SUITE_P(Monkey, MonkeyReplay, testing::ValuesIn(kReplays),
                         [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    // The engine objects are looked up when this is called, not when the table is built, which is
    // before a game exists.
    std::function<void()> inject;  // run once the game is up
    Monkey::Outcome outcome;
    const char* why;
};

class MonkeyFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(MonkeyFaults, StopTheRunAndWriteTheReplay) {
    ScratchDir dir;
    const std::string replayFile = dir / "replay.txt";
    HeadlessGame game(fastGame(5));
    Monkey monkey(monkeyOptions(5, 400, replayFile), [&game] { game.frames(1); }, [&game] { game.restart(); });
    // Sixty events are more than the 50 kept, so the script must already have dropped its
    // beginning when the fault comes. The check that follows makes sure any later fault is the
    // injected one.
    for (int i = 0; i < 60 && monkey.playOne(); ++i) {
    }
    ASSERT_TRUE(monkey.fault().empty()) << monkey.fault();
    // The faults show on a screen of widgets: a mini-game the run has wandered into has none.
    if (miniGameShared::getInstance()->isOpen()) {
        miniGameShared::getInstance()->closeMiniGames();
        game.frames(1);
    }
    GetParam().inject();
    EXPECT_EQ(monkey.run(), GetParam().outcome);
    EXPECT_NE(monkey.fault().find(GetParam().why), std::string::npos) << monkey.fault();
    EXPECT_LT(monkey.eventsPlayed(), 400);

    const std::string replay = readFile(replayFile);
    EXPECT_EQ(replay, monkey.replayScript());
    EXPECT_NE(replay.find("# monkey: " + monkey.fault()), std::string::npos);
    EXPECT_EQ(ScriptRunner::readSeed(replay), 5);
    // The last 50 events only: far fewer event lines than were played.
    std::istringstream lines(replay);
    // rfind(word, 0) can match only at position 0, so it tests a prefix. Comments, waits, the seed
    // and "foreground" are not counted as events.
    int events = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#' && line.rfind("wait", 0) != 0 && line.rfind("seed", 0) != 0 &&
            line != "foreground")
            ++events;
    // Whole events only: the kept part never begins inside one.
    const std::string body = replay.substr(replay.find("seed 5\n") + 7);
    // The body starts after "seed 5\n", which is 7 characters; the number must follow if the seed
    // in this test changes length.
    EXPECT_NE(body.rfind("wait", 0), 0u) << body;
    EXPECT_NE(body.rfind("foreground", 0), 0u) << body;
    EXPECT_EQ(events, 50);
    ScriptRunner runner;
    std::string error;
    // The script is loaded but not played, because its events begin in the middle of a run.
    EXPECT_TRUE(runner.load(replay, &error)) << error;
}

// Each `why` is matched as a part of the fault text, so the log case can leave out the file name
// that follows.
const FaultCase kFaults[] = {
    {"ErrorLogLine", [] { engine::log("get json data err! Config/Nothing.json"); }, Monkey::Outcome::ErrorLog,
     "error log line: get json data err!"},
    {"StuckInput", [] { engine::Director::getInstance()->getEventDispatcher()->setEnabled(false); },
     Monkey::Outcome::Stuck, "stuck: no touch handled for 60.0 s"},
};

INSTANTIATE_TEST_SUITE_P(Monkey, MonkeyFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(Monkey, CrashWritesTheReplayFromTheSignalHandler) {
    ScratchDir dir;
    const std::string replayFile = dir / "crash.txt";
    // The signal must kill only a child process, and the handler is installed there, so the test
    // runner keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child dies by the signal, before its folders' cleanup: they go inside ours.
        setenv("TMPDIR", dir.path().c_str(), 1);
        HeadlessGame game(fastGame(8));
        Monkey monkey(monkeyOptions(8, 100, replayFile), [&game] { game.frames(1); });
        monkey.installCrashHandler();
        for (int i = 0; i < 10; ++i)
            monkey.playOne();
        // run() is never called here, so the script has to come from the handler.
        raise(SIGSEGV);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that reached _exit(0) would have ended normally and would fail this check.
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    const std::string replay = readFile(replayFile);
    EXPECT_NE(replay.find("# monkey: the game crashed with a signal"), std::string::npos) << replay;
    EXPECT_NE(replay.find("seed 8\n"), std::string::npos) << replay;
    // Ten events were played one by one, so the script must be up to date with the last of them.
    EXPECT_NE(replay.find("event 10;"), std::string::npos) << replay;
}

}  // namespace
