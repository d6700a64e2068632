// The slot picker's reel, spun with fixed random seeds: it stops with an icon centred in the
// window, launches that icon's game, ticks once per icon passing and can be closed at any time.
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameHost.h"
#include "game/minigames/miniGameSelSlot.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameUtils.h"
#include "tests/gamesupport/HeadlessGame.h"
#include "tests/gamesupport/MiniGameSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace gametest;

miniGameShared* pack() { return miniGameShared::getInstance(); }

// The first seed from `from` on whose first draw of getRandomInt(0, 7) is `offset`.
long seedGiving(int offset, long from = 1) {
    // Tries seeds in turn until one fits, so the tests do not depend on a fixed seed number. An
    // offset outside 0 to 7 would never be drawn, and the loop would not end.
    for (long seed = from;; ++seed) {
        srand48(seed);
        if (miniGameUtils::getRandomInt(0, 7) == offset)
            return seed;
    }
}

// Puts a test game in every slot before the menu is reached, so whichever icon the reel stops on
// has something to launch.
class Slot : public testing::Test {
protected:
    Slot() {
        for (int index = 0; index < kMiniGameCount; ++index)
            games_.push_back(std::make_unique<ScopedTestMiniGame>(index));
        reachMenu(game_);
    }

    // The slot picker opened as the inquiry dialog opens it, its reel starting at `offset`
    // icons (0 to 7).
    miniGameSelSlot* open(int offset) {
        // Seeded right before opening, because the reel's start comes from the first draw. Another
        // draw in between would shift the offset.
        srand48(seedGiving(offset));
        miniGameHost::open(miniGameHost::Opening::SlotPicker, false, "hl_zs.png",
                           [heard = heard_](int result) { heard->push_back(result); });
        game_.step(kPopInSeconds);
        return dynamic_cast<miniGameSelSlot*>(pack()->getFrontPart());
    }
    // Counts the ticks since the recording was last cleared, so a test clears it first to leave
    // out earlier sounds.
    int ticks() const {
        int count = 0;
        for (const auto& effect : game_.audio().effects)
            count += effect.file == "MiniGames/mini_se_move.wav";
        return count;
    }

    HeadlessGame game_;
    // Declared after the game, so the slots are released while the game still exists.
    std::vector<std::unique_ptr<ScopedTestMiniGame>> games_;
    std::shared_ptr<std::vector<int>> heard_ = std::make_shared<std::vector<int>>();
};

struct SpinCase {
    const char* name;
    int offset;  // icons the reel starts from
};

// 0 and 7 are the two ends of the range that the starting offset is drawn from.
const SpinCase kSpins[] = {{"FromTheFirstIcon", 0}, {"FromTheFourth", 3}, {"FromTheLargestOffset", 7}};

class SlotSpin : public Slot, public testing::WithParamInterface<SpinCase> {};

TEST_P(SlotSpin, StopsCentredOnTheIconItLaunchesTickingOncePerIcon) {
    miniGameSelSlot* slot = open(GetParam().offset);
    ASSERT_NE(slot, nullptr);
    const float start = slot->getReelPosition();
    // The reel starts a whole number of icons along: offset 3 with icons 280 apart gives 840.
    EXPECT_EQ(start, miniGameSelSlot::kSpacing * static_cast<float>(GetParam().offset));
    game_.audio().clear();
    ASSERT_TRUE(game_.tap("mini_btn_start"));
    float previous = start;
    std::int16_t state = slot->getSpinState();
    float cruisedAt = -1, slowedAt = -1;
    // Gives up after 1800 frames, 30 seconds at 60 a second, so a reel that never stops fails the
    // check below instead of hanging the test.
    for (int frame = 0; frame < 60 * 30 && slot->getSpinState() != miniGameSelSlot::kStopped; ++frame) {
        // One frame at a time, so that a change of state is seen on the frame in which it happens.
        game_.frames(1);
        const std::int16_t now = slot->getSpinState();
        // The position one frame earlier must still be short of three loops, and the position now
        // must have reached them. Together these show that the change comes on the first frame
        // past the mark.
        if (state == miniGameSelSlot::kAccelerating && now == miniGameSelSlot::kCruising) {
            cruisedAt = slot->getReelPosition();
            EXPECT_LT(previous, 3 * miniGameSelSlot::kReelLength);
        }
        if (state == miniGameSelSlot::kCruising && now == miniGameSelSlot::kSlowing) {
            slowedAt = slot->getReelPosition();
            EXPECT_LT(previous, 5 * miniGameSelSlot::kReelLength);
        }
        previous = slot->getReelPosition();
        state = now;
    }
    ASSERT_EQ(slot->getSpinState(), miniGameSelSlot::kStopped);
    EXPECT_GE(cruisedAt, 3 * miniGameSelSlot::kReelLength);  // absolute positions, whatever the start
    EXPECT_GE(slowedAt, 5 * miniGameSelSlot::kReelLength);
    const float stop = slot->getReelPosition();
    EXPECT_EQ(stop, slot->getStopPosition());
    // Exact, with no tolerance: the reel has to stop on a whole multiple of the spacing or no icon
    // would be centred.
    EXPECT_EQ(std::fmod(stop, miniGameSelSlot::kSpacing), 0.0f);
    // One tick more than the icons travelled: a run of 40 spacings must give 41.
    EXPECT_EQ(ticks(), 1 + static_cast<int>((stop - start) / miniGameSelSlot::kSpacing));

    int centred = -1;
    // Finds the icon from where it is drawn, independently of the game the picker says it chose,
    // so the two can be compared.
    for (engine::Sprite* icon : slot->getIcons())
        if (icon->getPositionY() == miniGameSelSlot::kWindowHeight / 2)
            centred = icon->getTag();
    ASSERT_NE(centred, -1);
    EXPECT_EQ(slot->getChosenGame(), centred);
    game_.step(1.7);  // the pulse
    ASSERT_NE(TestMiniGame::running(), nullptr);
    EXPECT_EQ(pack()->getCurGameIndex(), centred);
    EXPECT_FALSE(game_.dialogUp("miniGameSelSlot"));
}

INSTANTIATE_TEST_SUITE_P(Slot, SlotSpin, testing::ValuesIn(kSpins),
                         [](const auto& info) { return std::string(info.param.name); });

// The first icon sits at 200 minus the position within the loop: 280 puts it at -80, and 2800
// wraps to 560 and puts it at -360. Each next icon lies 280 lower, so moving on by one spacing
// brings icon 7 to the centre, not icon 1. Halfway, at 140, no icon is centred.
struct LayoutCase {
    const char* name;
    float position;
    float firstIconY;
    int centredTag;  // the icon at y 200, -1 for none
};

// Icons go down as the position grows and wrap around a loop of 2240 units.
const LayoutCase kLayouts[] = {
    {"AtZero", 0, 200, 0},
    {"OneIconOn", 280, -80, 7},
    {"HalfAnIcon", 140, 60, -1},
    {"WrapsAtTheLoop", 2240 + 560, -360, 6},
};

class SlotLayout : public Slot, public testing::WithParamInterface<LayoutCase> {};

TEST_P(SlotLayout, PlacesTheIconsOnTheLoop) {
    miniGameSelSlot* slot = open(0);
    ASSERT_NE(slot, nullptr);
    // Places the icons directly, without a spin, so any position can be tried, including one past
    // the end of the loop.
    slot->updateSlotIconsView(GetParam().position);
    EXPECT_EQ(slot->getIcons()[0]->getPositionY(), GetParam().firstIconY);
    int centred = -1;
    for (engine::Sprite* icon : slot->getIcons()) {
        EXPECT_GE(icon->getPositionY(), -miniGameSelSlot::kReelLength / 2);
        EXPECT_LT(icon->getPositionY(), miniGameSelSlot::kReelLength / 2 + miniGameSelSlot::kWindowHeight / 2);
        if (icon->getPositionY() == 200)
            centred = icon->getTag();
    }
    EXPECT_EQ(centred, GetParam().centredTag);
}

INSTANTIATE_TEST_SUITE_P(Slot, SlotLayout, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Slot, StartWorksOnce) {
    miniGameSelSlot* slot = open(2);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(game_.tap("mini_btn_start"));
    // Long enough for the reel to have moved, short enough that it is still accelerating.
    game_.step(0.5);
    const float position = slot->getReelPosition();
    EXPECT_FALSE(game_.tap("mini_btn_start"));  // disabled for good
    // Calls the handler directly, past the disabled button, to show that a second start is also
    // refused there. A restart would have thrown the reel back, but the position must keep
    // growing.
    slot->menuOKCallback(nullptr);
    game_.frames(1);
    EXPECT_EQ(slot->getSpinState(), miniGameSelSlot::kAccelerating);
    EXPECT_GT(slot->getReelPosition(), position);
}

TEST_F(Slot, ClosingDuringThePulseLaunchesNothing) {
    miniGameSelSlot* slot = open(5);
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(game_.tap("mini_btn_start"));
    for (int frame = 0; frame < 60 * 30 && slot->getSpinState() != miniGameSelSlot::kStopped; ++frame)
        game_.frames(1);
    ASSERT_EQ(slot->getSpinState(), miniGameSelSlot::kStopped);
    // Less than the 1.7 seconds the spin test allows for the pulse, so the launch is still pending
    // when the pack is closed.
    game_.step(0.5);
    ASSERT_TRUE(game_.tap("mini_btn_close"));
    // Runs past the moment of the launch. The host must hear the close and nothing after it.
    game_.step(2.0);
    EXPECT_FALSE(pack()->isOpen());
    EXPECT_EQ(*heard_, std::vector<int>({-1}));
    EXPECT_EQ(game_.screen(), "UIHead");
}

TEST_F(Slot, AGameNotBuiltClosesThePack) {
    // Every slot without a game, as before any game is built.
    games_.clear();
    std::vector<miniGameCreateFunc> previous;
    // Here each slot has a function that returns null, whereas the selector's test removes the
    // function itself. The old ones are kept in slot order so that they can be put back by index.
    for (int index = 0; index < kMiniGameCount; ++index)
        previous.push_back(setMiniGameCreateFunc(index, []() -> miniBaseGame* { return nullptr; }));
    miniGameSelSlot* slot = open(1);
    ASSERT_NE(slot, nullptr);
    slot->startSlot();
    // Covers the spin and the pulse. Nothing is tapped after the start, so the close and its
    // single -1 come from the failed launch.
    game_.step(20);
    EXPECT_FALSE(pack()->isOpen());
    EXPECT_TRUE(game_.log().contains("is not built yet"));
    EXPECT_EQ(*heard_, std::vector<int>({-1}));
    for (int index = 0; index < kMiniGameCount; ++index)
        setMiniGameCreateFunc(index, previous[static_cast<std::size_t>(index)]);
}

}  // namespace
