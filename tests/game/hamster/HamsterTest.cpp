/*
 * Tests the hamster mini-game in a running headless game: what spawns and when, how objects rise
 * and sink, and what a tap does to score, timer, sound and floating numbers. The fixture opens the
 * game from the menu and skips the count-in, so each test starts in the playing state. Tests that
 * need known objects first call clearField and then spawn their own by type, column and row. Taps
 * go through the hole field's coordinates, the same space the objects' positions and boxes are in.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/scene/LabelAtlas.h"
#include "game/minigames/hamster/miniGameHamster.h"
#include "game/minigames/hamster/miniHamsterObj.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniTimerBar.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using gametest::HeadlessGame;
using Obj = miniHamsterObj;

class Hamster : public testing::Test {
protected:
    void SetUp() override {
        gametest::reachMenu(game);
        std::string why;
        hamster = dynamic_cast<miniGameHamster*>(gametest::openMiniGameAt(game, 1, &why));
        ASSERT_NE(hamster, nullptr) << why;
        gametest::skipCountIn(game);
        ASSERT_EQ(hamster->getGameState(), MINI_GAME_STATE_PLAYING);
    }

    // Lets the objects already out go, then stops spawning for the rest of the test by pushing
    // the next spawn far away.
    void clearField() {
        // The frame limit turns a field that never empties into a failed assertion instead of an
        // endless loop.
        for (int frame = 0; frame < 600 && !hamster->getObjects().empty(); ++frame) {
            freezeSpawns();
            game.frames(1);
        }
        ASSERT_TRUE(hamster->getObjects().empty());
        // Drops the sounds made so far, so that played() counts from here on.
        game.audio().clear();
    }
    void freezeSpawns() { hamster->setSpawnInterval(1000); }
    // A tap at a point of the hole field.
    void tapField(const engine::Vec2& point) { game.tapAt(hamster->getHoleField()->convertToWorldSpace(point)); }
    // Counts how often the effect was played since the recording was last cleared.
    int played(const std::string& key) const {
        const std::string file = "MiniGames/" + key + ".wav";
        const auto& effects = game.audio().effects;
        return static_cast<int>(std::count_if(effects.begin(), effects.end(),
                                              [&](const auto& effect) { return effect.file == file; }));
    }
    // The floating numbers on the field, as their text.
    std::multiset<std::string> numbers() const {
        std::multiset<std::string> texts;
        // The objects are looked up apart from the labels; only LabelAtlas children are taken, and
        // the multiset keeps equal numbers separate.
        for (engine::Node* child : hamster->getHoleField()->getChildren())
            if (auto* label = dynamic_cast<engine::LabelAtlas*>(child))
                texts.insert(label->getString());
        return texts;
    }

    HeadlessGame game;
    miniGameHamster* hamster = nullptr;
};

TEST_F(Hamster, OnlyHamstersComeOutInTheFirstFiveSecondsThenBombsAndClocksToo) {
    std::set<Obj*> seen;
    std::set<short> early, later;
    while (hamster->getElapsed() < 40 && hamster->getGameState() == MINI_GAME_STATE_PLAYING) {
        // insert() reports a new element only once per object, so each is sorted by the time it
        // was first seen and not by how long it stays out.
        for (Obj* obj : hamster->getObjects())
            if (seen.insert(obj).second)
                (hamster->getElapsed() < 5 ? early : later).insert(obj->getObjType());
        game.frames(1);
    }
    ASSERT_FALSE(early.empty());
    // The set is ordered, so if its smallest type is a hamster type, the others are too.
    EXPECT_GE(*early.begin(), Obj::OBJ_TYPE_HAMSTER_FIRST);
    EXPECT_TRUE(later.count(Obj::OBJ_TYPE_BOMB) || later.count(Obj::OBJ_TYPE_CLOCK));
}

TEST_F(Hamster, TheSpawnIntervalShrinksFromPointEightToTwoSecondsToPointThreeToPointFive) {
    // These limits are in hundredths of a second, while getSpawnInterval() is in seconds: 80 and
    // 200 correspond to 0.8 and 2.0.
    EXPECT_EQ(miniGameHamster::minSpawnInterval(0), 80);
    EXPECT_EQ(miniGameHamster::maxSpawnInterval(0), 200);
    EXPECT_EQ(miniGameHamster::minSpawnInterval(100), 30);
    EXPECT_EQ(miniGameHamster::maxSpawnInterval(100), 50);
    // In play: the first frame spawned at once and drew the next interval at difficulty 0.
    EXPECT_FALSE(hamster->getObjects().empty());
    EXPECT_GE(hamster->getSpawnInterval(), 0.8f - 1e-4f);
    EXPECT_LE(hamster->getSpawnInterval(), 2.0f + 1e-4f);
}

TEST_F(Hamster, ASpawnIntoABusyHoleIsDropped) {
    clearField();
    for (int row = 0; row < Obj::kHoleRows; ++row)
        for (int col = 0; col < Obj::kHoleCols; ++col)
            ASSERT_NE(hamster->spawnObject(2, col, row), nullptr);
    EXPECT_EQ(hamster->spawnObject(3, 1, 1), nullptr);
    // The field's twelve holes are full, so twenty more tries must leave the count at twelve.
    for (int i = 0; i < 20; ++i)
        hamster->addHamster();
    EXPECT_EQ(hamster->getObjects().size(), 12u);
}

TEST_F(Hamster, AtDifficultyHundredAnObjectRisesWaitsAndSinksInPointThreePointThreeAndPointTwoSeconds) {
    clearField();
    Obj* obj = hamster->spawnObject(2, 1, 2);
    ASSERT_NE(obj, nullptr);
    obj->setSpeedVal(100);
    // The spawn has already started a rise, so it is stopped and the object put back down for
    // popUp() to run the whole cycle at speed 100.
    obj->stopAllActions();
    obj->setPosition(obj->getDownPosition());
    obj->popUp();
    game.step(0.3);
    EXPECT_LT(obj->getPosition().distance(obj->getUpPosition()), 1);
    // 0.58 s have passed by now; the wait lasts until 0.3 + 0.3 = 0.6 s.
    game.step(0.28);
    EXPECT_LT(obj->getPosition().distance(obj->getUpPosition()), 1);  // still waiting
    game.step(0.1);
    EXPECT_GT(obj->getPosition().distance(obj->getUpPosition()), 10);  // sinking
    // This makes 0.83 s, past the full cycle of 0.8 s, so the object must have left the list.
    game.step(0.15);
    EXPECT_TRUE(hamster->getObjects().empty());
    EXPECT_FLOAT_EQ(Obj::riseTime(0), 0.8f);
    EXPECT_FLOAT_EQ(Obj::sinkTime(0), 0.6f);
}

TEST_F(Hamster, ATapHitsTheFirstSpawnedOfTwoObjectsUnderIt) {
    clearField();
    Obj* front = hamster->spawnObject(6, 1, 1);  // spawned first, the row in front
    Obj* back = hamster->spawnObject(2, 1, 0);
    // Longer than the 0.8 s rise at difficulty 0, so both objects are fully up.
    game.step(0.9);
    ASSERT_TRUE(front->getBoundingBox().intersectsRect(back->getBoundingBox()));
    // Halfway between the front object's top edge and the back object's bottom edge, which lies
    // inside both boxes where they overlap.
    const engine::Vec2 both(320, (front->getBoundingBox().getMaxY() + back->getBoundingBox().getMinY()) / 2);
    ASSERT_TRUE(back->getBoundingBox().containsPoint(both));
    tapField(both);
    EXPECT_EQ(front->getState(), Obj::OBJ_STATE_FINISHED);
    EXPECT_EQ(back->getState(), Obj::OBJ_STATE_UP);
    EXPECT_EQ(hamster->getScore(), 20);
    EXPECT_EQ(played("mini_se_bubble"), 1);
    // The colon leads an added amount; the bomb's label further down begins with a semicolon
    // instead.
    EXPECT_EQ(numbers(), std::multiset<std::string>{":20"});
}

TEST_F(Hamster, ALowObjectAndASecondTapWithinATenthOfASecondMiss) {
    clearField();
    Obj* obj = hamster->spawnObject(3, 0, 3);
    game.frames(3);  // risen only a little
    tapField(obj->getPosition());
    EXPECT_EQ(obj->getState(), Obj::OBJ_STATE_UP);
    game.step(0.1);
    game.step(0.7);
    tapField(obj->getPosition() + engine::Vec2(0, 500));  // a miss that starts the 0.1 s lock
    // No time has passed since the miss, so the lock still holds and a tap right on the object
    // does nothing.
    tapField(obj->getPosition());
    EXPECT_EQ(obj->getState(), Obj::OBJ_STATE_UP);
    // Just over the 0.1 s lock, so the same tap now counts.
    game.step(0.12);
    tapField(obj->getPosition());
    EXPECT_EQ(obj->getState(), Obj::OBJ_STATE_FINISHED);
    EXPECT_EQ(hamster->getScore(), 10);
}

TEST_F(Hamster, ABombTakesThreeSecondsNeverBelowZeroAndAClockAddsThreeUpToTheMaximum) {
    clearField();
    miniTimerBar* timer = hamster->getTimerBar();
    struct Case {
        short type;
        float before, after;
        const char* sound;
        const char* number;
    };
    // The last two cases reach the limits: 58 + 3 = 61 is held at 60, and 2 - 3 = -1 is held at 0.
    // The case that ends at 0 has to stay last, because it finishes the round.
    const Case cases[] = {
        {Obj::OBJ_TYPE_BOMB, 30, 27, "mini_se_explode", ";3<"},
        {Obj::OBJ_TYPE_CLOCK, 30, 33, "mini_se_bingo", ":3<"},
        {Obj::OBJ_TYPE_CLOCK, 58, 60, "mini_se_bingo", ":3<"},
        {Obj::OBJ_TYPE_BOMB, 2, 0, "mini_se_explode", ";3<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Also clears the recorded sounds, which lets each case expect exactly one.
        clearField();
        Obj* obj = hamster->spawnObject(c.type, 2, 2);
        game.step(0.9);
        // Set after the rise, right before the tap, so the time spent waiting does not alter the
        // expected value.
        timer->setCurTime(c.before);
        tapField(obj->getPosition());
        EXPECT_NEAR(timer->getCurTime(), c.after, 1e-3);
        EXPECT_EQ(played(c.sound), 1);
        EXPECT_EQ(numbers().count(c.number), 1u);
        EXPECT_EQ(hamster->getScore(), 0);
        if (c.after == 0) {
            game.step(0.5);
            EXPECT_EQ(hamster->getGameState(), MINI_GAME_STATE_OVER);
            EXPECT_TRUE(game.dialogUp("miniGameOverScene"));
        }
    }
}

TEST_F(Hamster, QuittingDuringAHitAnimationLeavesNothingRunning) {
    clearField();
    Obj* obj = hamster->spawnObject(2, 1, 1);
    game.step(0.9);
    tapField(obj->getPosition());
    // Comes straight after the hit, with no time stepped, so the hit animation is still under way
    // when the round is left.
    game.back();
    game.step(0.5);
    ASSERT_TRUE(game.dialogUp("miniGameOverScene"));
    std::string why;
    ASSERT_TRUE(game.tap("mini_btn_ok", &why)) << why;
    // Gives anything left over from the hit a second to run after the mini-game has closed.
    game.step(1);
    EXPECT_FALSE(miniGameShared::getInstance()->isOpen());
    EXPECT_EQ(game.screen(), "UIHead");
}

}  // namespace
