/*
 * Tests the hook of the fishing game, its catches and the times at which fish appear. A test calls
 * open() with level data made by group() and then play() to get past the count-in. The hook swings
 * until a tap drops it, reels in after leaving its area or catching a fish, and swings again at
 * the boat; a catch on the way down adds a short pause. Tests follow this by stepping frames until
 * the state changes, with a frame limit, and pin fish in place to make a catch certain or
 * impossible. The bot test uses the shipped data instead.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelAtlas.h"
#include "game/minigames/fishing/miniFishObj.h"
#include "game/minigames/fishing/miniGameFishing.h"
#include "game/minigames/miniGameDatas.h"
#include "game/minigames/miniTimerBar.h"
#include "game/play/AutoplayMiniGames.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gametest::HeadlessGame;
using Fish = miniFishObj;
using Game = miniGameFishing;

// Makes one level 1 group; the kind goes into the names of both pictures, with _n for the normal
// and _c for the caught one. A kind without pictures, such as "99", gives a group the game has to
// leave out.
std::string group(int posY, float interval, float show, int score, int speed, int move, const std::string& kind) {
    return "<fish_group><level>1</level><pos_y>" + std::to_string(posY) + "</pos_y><add_intval>" +
           std::to_string(interval) + "</add_intval><show_time>" + std::to_string(show) + "</show_time><score>" +
           std::to_string(score) + "</score><speed>" + std::to_string(speed) + "</speed><move_type>" +
           std::to_string(move) + "</move_type><nml_img>mini_fs_fish" + kind + "_n.png</nml_img><cap_img>mini_fs_fish" +
           kind + "_c.png</cap_img></fish_group>";
}

// The game on level data of the test's own, found in front of the content.
class Fishing : public testing::Test {
protected:
    void open(const std::string& groups) {
        gametest::reachMenu(game);
        sea.write(kMiniGameDataFile, "<mgdatas><fishing>" + groups + "</fishing></mgdatas>");
        engine::FileUtils& files = engine::FileUtils::getInstance();
        // Kept so that the test's folder is on the search path just while the game opens and reads
        // its level data.
        paths = files.getSearchPaths();
        files.addSearchPath(sea.path(), true);
        // A remembered location of the shipped level file would otherwise win over the folder just
        // added.
        files.purgeCachedEntries();
        std::string why;
        fishing = dynamic_cast<Game*>(gametest::openMiniGameAt(game, 5, &why));
        // Put back before the assertion, which leaves the function on failure and would skip the
        // clean-up.
        files.setSearchPaths(paths);
        ASSERT_NE(fishing, nullptr) << why;
    }
    // Kept apart from open() so that a test can still act during the count-in.
    void play() {
        gametest::skipCountIn(game);
        ASSERT_EQ(fishing->getGameState(), MINI_GAME_STATE_PLAYING);
    }
    void tap() { game.tapAt(fishing->convertToWorldSpace({320, 300})); }
    // Counts the recorded effects since the game was launched, so the numbers add up over a test:
    // a drop and the following turn make 2 plays of mini_se_move.
    int played(const std::string& key) const {
        const std::string file = "MiniGames/" + key + ".wav";
        const auto& effects = game.audio().effects;
        return static_cast<int>(std::count_if(effects.begin(), effects.end(),
                                              [&](const auto& effect) { return effect.file == file; }));
    }
    // The index refers to the groups the game has kept, so groups after one that was left out move
    // down by one. Returns null while no fish of the group is in the water, which tests use to
    // notice that it has gone.
    Fish* fishOf(int groupIndex) const {
        for (Fish* fish : fishing->getFishes())
            if (fish->getFishInfo() == fishing->getFishGroups()[groupIndex])
                return fish;
        return nullptr;
    }
    // Holds a fish still at a point of the field, fully shown.
    void pin(Fish* fish, const engine::Vec2& at) {
        // Comes first, since an action still running would go on changing the fish after the
        // values below are set.
        fish->stopAllActions();
        fish->setOpacity(255);
        fish->setPosition(at);
    }
    engine::Vec2 hookCentre() const {
        const engine::Rect box = fishing->getHookRealBoundary();
        return {box.getMinX() + box.size.width / 2, box.getMinY() + box.size.height / 2};
    }
    // Drops the hook straight down.
    void dropStraight() {
        // No frame runs between this and the tap, so the pendulum can't swing away from 0 before
        // the drop.
        fishing->setHookAngle(0);
        tap();
        ASSERT_EQ(fishing->getHookState(), Game::HOOK_DROPPING);
    }

    HeadlessGame game;
    enginetest::TempDir sea;
    std::vector<std::string> paths;
    Game* fishing = nullptr;
};

// One jellyfish-like fish in place from the start, and nothing else for a long time.
const std::string kOneFish = group(400, 100, 0, 40, 0, 1, "6");

TEST_F(Fishing, OnlyATapInPlayDropsASwingingHook) {
    open(kOneFish);
    tap();  // the count-in
    game.frames(1);
    EXPECT_EQ(fishing->getHookState(), Game::HOOK_SWINGING);
    play();
    EXPECT_EQ(played("mini_se_move"), 0);
    // The pendulum: 70 degrees a second, between -50 and 50.
    const float before = fishing->getHookAngle();
    game.frames(6);
    EXPECT_NEAR(std::abs(fishing->getHookAngle() - before), 7, 0.1f);
    float low = 90, high = -90;
    // 120 frames are 2 seconds, or 140 degrees of travel, more than the 100 degrees from one end
    // to the other.
    for (int frame = 0; frame < 120; ++frame) {
        game.frames(1);
        low = std::min(low, fishing->getHookAngle());
        high = std::max(high, fishing->getHookAngle());
    }
    // A frame turns the hook by about 1.17 degrees, so meeting the ends exactly shows that the
    // angle is cut off there and doesn't overshoot.
    EXPECT_FLOAT_EQ(low, -50);
    EXPECT_FLOAT_EQ(high, 50);
    pin(fishOf(0), {40, 400});  // out of the way
    tap();
    tap();  // a second finger in the same moment
    EXPECT_EQ(fishing->getHookState(), Game::HOOK_DROPPING);
    EXPECT_EQ(played("mini_se_move"), 1);
    const float rope = fishing->getRopeLength();
    game.frames(6);
    // Six frames are 0.1 seconds, so 50 means that the rope runs out at 500 a second.
    EXPECT_NEAR(fishing->getRopeLength() - rope, 50, 0.5f);
    tap();
    EXPECT_EQ(played("mini_se_move"), 1);
}

TEST_F(Fishing, TheHookTurnsBackOnLeavingTheAreaAndSwingsAgainAtTheBoat) {
    open(kOneFish);
    play();
    pin(fishOf(0), {560, 160});  // away from the hook's way to the left
    fishing->setHookAngle(50);
    tap();
    int frames = 0;
    // The same counter limits both loops: up to 300 frames for the drop, and up to 600 for drop
    // and return together. A hook that gets stuck thus fails the test instead of hanging it.
    while (fishing->getHookState() == Game::HOOK_DROPPING && frames++ < 300)
        game.frames(1);
    ASSERT_EQ(fishing->getHookState(), Game::HOOK_REELING);
    const engine::Rect box = fishing->getHookRealBoundary();
    // Leaving by either side or by the bottom is enough, so one of the three edges has to be
    // crossed.
    EXPECT_TRUE(box.getMinX() < Game::kAreaMargin || box.getMaxX() > 640 - Game::kAreaMargin || box.getMinY() < 100);
    // The sound plays once for the drop and once more for the turn.
    EXPECT_EQ(played("mini_se_move"), 2);
    while (fishing->getHookState() == Game::HOOK_REELING && frames++ < 600)
        game.frames(1);
    EXPECT_EQ(fishing->getHookState(), Game::HOOK_SWINGING);
    // Exactly the rest length, so the rope stops there even if the last frame's step would have
    // shortened it further.
    EXPECT_FLOAT_EQ(fishing->getRopeLength(), fishing->getRopeRestLength());
    EXPECT_EQ(fishing->getScore(), 0);
}

TEST_F(Fishing, ADroppingHookPausesOnACatchAndTheFishScoresOnlyAtTheBoat) {
    open(kOneFish);
    play();
    Fish* fish = fishOf(0);
    ASSERT_NE(fish, nullptr);
    dropStraight();
    game.frames(1);
    // Placed 60 below the hook, which at 500 a second is reached in about 0.12 seconds, well
    // inside the 120 frames allowed.
    pin(fish, hookCentre() + engine::Vec2(0, -60));
    int frames = 0;
    while (fishing->getHookState() == Game::HOOK_DROPPING && frames++ < 120)
        game.frames(1);
    ASSERT_EQ(fishing->getHookState(), Game::HOOK_PAUSED);
    EXPECT_EQ(fishing->getCaughtFish(), fish);
    EXPECT_EQ(fish->getState(), Fish::FISH_STATE_CAUGHT);
    // Caught, the fish becomes a child of the hook and travels with it, so nothing else has to
    // move it.
    EXPECT_EQ(fish->getParent(), fishing->getHook());
    // The sign is left open, so a quarter turn to either side is accepted.
    EXPECT_FLOAT_EQ(std::abs(fish->getRotation()), 90);
    const float rope = fishing->getRopeLength();
    // The pause outlasts 0.1 seconds but is over two frames later, which puts its end between 0.1
    // and about 0.13 seconds after this point.
    game.step(0.1);
    EXPECT_EQ(fishing->getHookState(), Game::HOOK_PAUSED);
    EXPECT_FLOAT_EQ(fishing->getRopeLength(), rope);
    game.frames(2);
    EXPECT_EQ(fishing->getHookState(), Game::HOOK_REELING);
    while (fishing->getHookState() == Game::HOOK_REELING && frames++ < 300) {
        // Checked before each step of the way up, so points given at the catch and not at the boat
        // would be noticed.
        EXPECT_EQ(fishing->getScore(), 0);
        game.frames(1);
    }
    EXPECT_EQ(fishing->getHookState(), Game::HOOK_SWINGING);
    EXPECT_EQ(fishing->getScore(), 40);
    EXPECT_EQ(played("mini_se_bingo"), 1);
    EXPECT_EQ(fishing->getCaughtFish(), nullptr);
    // Long enough for the landed fish to shrink away, while the group's interval of 100 keeps a
    // new one from taking its place.
    game.step(0.35);
    EXPECT_EQ(fishOf(0), nullptr);  // landed, shrunk away
}

TEST_F(Fishing, AFishGrabbedOnTheWayBackComesWithoutThePause) {
    open(kOneFish);
    play();
    Fish* fish = fishOf(0);
    // Moved aside so that the hook passes it on the way down and turns back empty.
    pin(fish, {40, 600});
    dropStraight();
    int frames = 0;
    while (fishing->getHookState() != Game::HOOK_REELING && frames++ < 300)
        game.frames(1);
    ASSERT_EQ(fishing->getHookState(), Game::HOOK_REELING);
    game.frames(10);
    // The hook is now on its way up, so a point 20 above its centre lies right in its path.
    pin(fish, hookCentre() + engine::Vec2(0, 20));
    game.frames(1);
    EXPECT_EQ(fishing->getCaughtFish(), fish);
    EXPECT_EQ(fishing->getHookState(), Game::HOOK_REELING);
    const float rope = fishing->getRopeLength();
    game.frames(1);
    // A pause would keep the rope at its length; a shorter one after a single frame shows that the
    // reeling goes on.
    EXPECT_LT(fishing->getRopeLength(), rope);
}

TEST_F(Fishing, AFishOnTheHookWhenTheTimeRunsOutIsNotLanded) {
    open(kOneFish);
    play();
    dropStraight();
    game.frames(1);
    pin(fishOf(0), hookCentre() + engine::Vec2(0, -30));
    for (int frame = 0; frame < 10 && !fishing->getCaughtFish(); ++frame)
        game.frames(1);
    ASSERT_NE(fishing->getCaughtFish(), nullptr);
    // Less than the 1 / 60 of a second a frame takes, so the next frame ends the round with the
    // fish still on the hook.
    fishing->getTimerBar()->setCurTime(0.01f);
    game.frames(1);
    EXPECT_EQ(fishing->getGameState(), MINI_GAME_STATE_OVER);
    // Time enough for a hook that still moved to come home, so the score staying at 0 shows that
    // the catch is lost with the clock.
    game.step(3);
    tap();
    EXPECT_EQ(fishing->getScore(), 0);
    EXPECT_EQ(played("mini_se_bingo"), 0);
}

TEST_F(Fishing, GroupsStartAfterTheirShowTimeAndWaitTheirIntervalWithJitter) {
    // A quick fish from the start and one from 10 s; fish of the first cross in about 0.6 s.
    open(group(500, 2, 0, 10, 1400, 0, "1") + group(300, 50, 10, 20, 100, 0, "2"));
    play();
    ASSERT_NE(fishOf(0), nullptr);
    EXPECT_LT(fishing->getTotalTime(), 0.2f);
    std::vector<float> gaps;
    float goneAt = -1;
    Fish* last = fishOf(0);
    float secondAt = -1;
    while (fishing->getGameState() == MINI_GAME_STATE_PLAYING && fishing->getTotalTime() < 20) {
        game.frames(1);
        const float now = fishing->getTotalTime();
        Fish* current = fishOf(0);
        // A gap begins on the frame the first group's fish is missing after having been there, and
        // ends on the frame a new one shows up. Starting goneAt at -1 keeps a gap from being
        // recorded before the first fish has left.
        if (!current && last)
            goneAt = now;
        if (current && !last && goneAt >= 0)
            gaps.push_back(now - goneAt);
        last = current;
        if (secondAt < 0 && fishOf(1))
            secondAt = now;
    }
    EXPECT_GT(secondAt, 10);
    EXPECT_LT(secondAt, 10.1f);
    // Crossing and waiting take at most about 3 seconds together, so 20 seconds hold more than the
    // four gaps asked for.
    ASSERT_GE(gaps.size(), 4u);
    for (float gap : gaps) {
        // The interval of 2 may grow by up to a fifth, to 2.4. The 0.02 on both sides covers one
        // frame of 0.017 seconds, as fish are looked at once a frame.
        EXPECT_GE(gap, 2.0f - 0.02f);
        EXPECT_LE(gap, 2.4f + 0.02f);
    }
}

// The log counts groups from 1 in file order, so the missing picture is reported for group 2. The
// two others have a show time of 0 and each have a fish in the water when play begins.
TEST_F(Fishing, AGroupWithAMissingFrameIsLeftOutWithALogLineAndTheRestSwims) {
    open(group(500, 2, 0, 10, 100, 0, "1") + group(400, 2, 0, 10, 100, 0, "99") + group(300, 2, 0, 20, 100, 0, "2"));
    EXPECT_TRUE(game.log().contains("fish group 2 has no frame \"mini_fs_fish99_n.png\""));
    ASSERT_EQ(fishing->getFishGroups().size(), 2u);
    play();
    EXPECT_EQ(fishing->getFishes().size(), 2u);
}

// Two seeds give two different seas, so the result doesn't rest on one lucky order of fish.
// Without a cast nothing can be caught, which is why the losing score is exactly 0.
TEST(FishingBot, WinsOnTheRealSeaAndLosesByNeverCasting) {
    for (long seed : {3L, 11L}) {
        SCOPED_TRACE(seed);
        gametest::GameOptions options;
        options.seed = seed;
        HeadlessGame game(options);
        gametest::reachMenu(game);
        EXPECT_GE(gametest::playRound(game, 5, fishingAutoplay().win, 120 * 60), 500);
        gametest::takePrize(game);
        EXPECT_EQ(gametest::playRound(game, 5, fishingAutoplay().loss, 120 * 60), 0);
    }
}

}  // namespace
