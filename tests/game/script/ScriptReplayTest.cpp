/*
 * Plays text scripts of player input and expectations against the headless game. play() turns each
 * run into one string: the load error, the message of the failing line, "finished" or "timed out",
 * so a test compares a single value. The tests cover a walk through the menu, the failure
 * messages, waits, taps and drags by point, and a recorded session that must replay to the same
 * state.
 */
#include "engine/director/Director.h"
#include "game/play/GameProbe.h"
#include "game/play/InputRecorder.h"
#include "game/play/ScriptRunner.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

// Runs the script frame by frame until it ends or fails (or a minute of game time passes).
std::string play(HeadlessGame& game, const std::string& script) {
    ScriptRunner runner;
    std::string error;
    if (!runner.load(script, &error))
        return error;
    // The script advances before each frame, so a command sees what the previous frame left
    // behind. 3600 frames are the minute, at 60 a second.
    for (int frame = 0; frame < 3600 && runner.advance(); ++frame)
        game.frames(1);
    // advance() returns false both at a failure and at the end, so the two are told apart only
    // here; neither means the frames ran out.
    if (runner.failed())
        return runner.failure();
    return runner.finished() ? "finished" : "timed out";
}

TEST(ScriptReplay, WalksFromTheLogoThroughTheMenuToTheExit) {
    HeadlessGame game;
    // The text begins right after the bracket because seed has to be the first command. The 0.7 s
    // wait lets the music button's squash pass before its second tap, which brings MusicOption
    // back to 1.
    const std::string script = R"(seed 5
# the logo, then the menu
expect-screen UILogo
wait 5.1
expect-screen UIHead
wait 2
tap Button_Music
wait 0.7
expect-key MusicOption 0
expect-key ColumnName_Stage0 absent
tap Button_Music
tap? Button_Nowhere
back
expect-dialog UIExit
tap Button_NO
back
tap Button_OK
expect-log leaving the game
)";
    EXPECT_EQ(play(game, script), "finished");
    EXPECT_EQ(game.key("MusicOption"), "1");
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_TRUE(game.log().contains("skipped tap? Button_Nowhere"));
    EXPECT_EQ(ScriptRunner::readSeed(script), 5);
}

// The failure text is compared as a prefix, so a case may leave out an ending that is likely to
// change.
struct FailingCase {
    const char* name;
    const char* script;
    const char* failure;
};

const FailingCase kFailingCases[] = {
    {"MissingWidget", "wait 1\n\ntap Button_Nowhere\n", "line 3: no widget named Button_Nowhere"},
    {"HiddenWidget", "wait 5.1\ntap Button_Start\n", "line 2: Button_Start is hidden or takes no touches"},
    {"WrongScreen", "# comment\nexpect-screen UIHead\n", "line 2: the screen is UILogo, not UIHead"},
    {"NoDialog", "expect-dialog UIExit\n", "line 1: no UIExit dialog is up"},
    {"KeyValue", "expect-key Gold 5\n", "line 1: Gold is 0, not 5"},
    {"Log", "expect-log no such line\n", "line 1: no log line contains \"no such line\""},
    {"UnknownCommand", "wait 1\njump 3\n", "line 2: unknown command jump"},
    {"BadWait", "wait soon\n", "line 1: wait needs a number"},
    {"BadTilt", "tilt 0.5 level -1\n", "line 1: tilt X Y Z needs three numbers"},
    {"BadPointDrag", "drag 10 20 30 far\n", "line 1: drag X Y X Y needs four numbers"},
    {"BackgroundTakesNothing", "background now\n", "line 1: wrong arguments for background"},
    {"LateSeed", "wait 1\nseed 3\n", "line 2: seed must be the first command"},
    {"HugeSeed", "seed 1e308\n", "line 1: seed needs a whole number"},
    {"FractionalSeed", "seed 2.5\n", "line 1: seed needs a whole number"},
    {"NoPictures", "shot a.png\n", "line 1: this run takes no pictures"},
    // The list of what can be opened grows with the screens: its start is enough here.
    {"UnknownDialog", "open UIShop\n", "line 1: nothing named UIShop can be opened (UISign, UIRateUs, UIActivity"},
};

class ScriptFailures : public testing::TestWithParam<FailingCase> {};

TEST_P(ScriptFailures, StopAtTheFirstFailingLineWithItsNumber) {
    HeadlessGame game;
    EXPECT_THAT(play(game, GetParam().script), testing::StartsWith(GetParam().failure));
}

INSTANTIATE_TEST_SUITE_P(Script, ScriptFailures, testing::ValuesIn(kFailingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptReplay, OpensTheDialogsOfLaterScreensAndSitsOutTheLastWait) {
    HeadlessGame game;
    const double start = engine::Director::getInstance()->getGameTime();
    EXPECT_EQ(play(game, "wait 5.1\nopen UIRateUs\nexpect-dialog UIRateUs\nwait 0.5\ntap Button_RateUs\n"
                         "expect-key Gold 100\nwait 2\n"),
              "finished");
    // The waits add up to 5.1 + 0.5 + 2 = 7.6 s; a runner that finished on reaching the last wait
    // would stop near 5.6 s. The small margin absorbs rounding in the summed frame times.
    EXPECT_GE(engine::Director::getInstance()->getGameTime() - start, 7.6 - 1e-3);
}

TEST(ScriptReplay, TapByPointAndDragReachTheDispatcher) {
    HeadlessGame game;
    EXPECT_EQ(play(game, "wait 7.5\ntap 3 3\ndrag Button_Music 100 100\nexpect-key MusicOption 1\n"), "finished");
    // The drag released far from the button: a cancelled touch, no switch.
    EXPECT_EQ(game.key("MusicOption"), "1");
}

}  // namespace

namespace {

TEST(ScriptRecord, ARecordedGameReplaysToTheSameState) {
    std::string script;
    {
        // The block ends the recorded game before the replay is built, since both run on the same
        // Director singleton.
        HeadlessGame game;
        InputRecorder recorder(5);
        game.step(7.5);
        const engine::Vec2 music = GameProbe::centreOf(game.find("Button_Music"));
        // The recorder only takes notes, so each input is given twice: to the recorder and to the
        // game. It is told a point, yet the script must name the widget, as checked below.
        recorder.touchBegan(music);
        GameProbe::tapAt(music);
        recorder.touchEnded(music);
        game.step(0.5);
        recorder.backPressed();
        game.back();
        // With the expectations appended, a result of "finished" also vouches for the final state.
        script = recorder.script() + "expect-dialog UIExit\nexpect-key MusicOption 0\n";
    }
    // rfind from position 0 tests for a prefix; further digits after 7.5 would still pass.
    EXPECT_EQ(script.rfind("seed 5\nwait 7.5", 0), 0u) << script;
    EXPECT_NE(script.find("tap Button_Music\n"), std::string::npos) << script;
    HeadlessGame replay;
    EXPECT_EQ(play(replay, script), "finished");
}

}  // namespace
