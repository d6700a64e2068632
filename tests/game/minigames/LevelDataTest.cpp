// The level data readers on small files of their own, and the real "MiniGames/mgDatas.dat".
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "game/minigames/miniGameDatas.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

using gametest::IsolatedFiles;
using gametest::LogCapture;

// No director runs here, so the records' autorelease pool is drained by hand.
struct DrainPool {
    // Runs when the fixture is destroyed, which is after the test body's own record lists have
    // gone.
    ~DrainPool() { engine::AutoreleasePool::current().drain(); }
};

class LevelData : public testing::Test {
protected:
    // Call before a reader. The purge makes the next read look the file up again instead of using
    // what an earlier read left cached.
    void write(const std::string& text) {
        files_.resources.write(kMiniGameDataFile, text);
        engine::FileUtils::getInstance().purgeCachedEntries();
    }

    DrainPool pool_;  // declared first: it drains once everything else has gone
    IsolatedFiles files_;
    LogCapture log_;
};

TEST_F(LevelData, AirJumpGroupsKeepTheirPlacementsInOrder) {
    // Two air_jump blocks with a fishing block between them: groups from both are expected in one
    // list, in file order. The unknown elements test that strangers are passed over, and the
    // second group has two pos_array elements of which the later one counts.
    write(R"(<mgdatas>
  <air_jump>
    <pos_group><level>2</level><length>900</length>
      <pos_array>-120.5,200,1|40,380.25,2|</pos_array></pos_group>
    <pos_group><length>5</length><pos_array>1,2,3|  |7,8,9</pos_array>
      <pos_array>10,20,4|</pos_array><other>ignored</other></pos_group>
    <not_a_group/>
  </air_jump>
  <fishing><fish_group><level>1</level></fish_group></fishing>
  <air_jump><pos_group><level>7</level><level>8</level></pos_group></air_jump>
</mgdatas>)");
    engine::RetainVector<miniObjPosGroupInfo> groups;
    getAirJumpPosDatas(groups);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->level, 2);
    EXPECT_EQ(groups[0]->length, 900);
    ASSERT_EQ(groups[0]->positions.size(), 2u);  // the empty piece after the last "|" is skipped
    EXPECT_EQ(groups[0]->positions[0]->position, engine::Vec2(-120.5f, 200));
    EXPECT_EQ(groups[0]->positions[0]->type, 1);
    EXPECT_EQ(groups[0]->positions[1]->position, engine::Vec2(40, 380.25f));
    EXPECT_EQ(groups[1]->level, 0);  // no "level": 0
    ASSERT_EQ(groups[1]->positions.size(), 1u);  // the second pos_array replaces the first
    EXPECT_EQ(groups[1]->positions[0]->type, 4);
    EXPECT_EQ(groups[2]->level, 8);  // a repeated field: the last one counts
    // Unknown elements, blank pieces and repeated fields are all accepted without a log line.
    EXPECT_FALSE(log_.contains("mgDatas"));
}

TEST_F(LevelData, ShortPiecesAreSkippedAndBrokenOnesLoggedWithTheirGroup) {
    // Pieces under five characters, the length of "1,2,3", are dropped silently. "x,y,z" is long
    // enough but holds no numbers, so it is logged; "abcdefg" gives no placement either.
    write("<d><air_jump><pos_group><pos_array>1,2,|5,6,7|x,y,z|abcdefg</pos_array></pos_group>"
          "<pos_group><level>twelve</level></pos_group></air_jump></d>");
    engine::RetainVector<miniObjPosGroupInfo> groups;
    getAirJumpPosDatas(groups);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0]->positions.size(), 1u);  // "1,2," has 4 characters: skipped; "5,6,7" stays
    EXPECT_EQ(groups[0]->positions[0]->position, engine::Vec2(5, 6));
    // Groups are numbered from 1 in the log, while the list counts from 0.
    EXPECT_TRUE(log_.contains("MiniGames/mgDatas.dat: pos_group 1: placement \"x,y,z\""));
    EXPECT_TRUE(log_.contains("MiniGames/mgDatas.dat: pos_group 2: level \"twelve\""));
    // A field that cannot be read keeps its default, and its group still joins the list.
    EXPECT_EQ(groups[1]->level, 0);
}

TEST_F(LevelData, FindDiffAndFishingFieldsAsStored) {
    write(R"(<root>
  <find_diff><diff_group><level>3</level><cols>4</cols><rows>5</rows>
    <img_a>fd_a.png</img_a><img_b>fd_b.png</img_b></diff_group></find_diff>
  <fishing><fish_group><level>1</level><pos_y>320</pos_y><add_intval>2.5</add_intval>
    <show_time>12.25</show_time><score>30</score><speed>2.9</speed><move_type>1</move_type>
    <nml_img>fish_1.png</nml_img><cap_img>fish_1_c.png</cap_img></fish_group></fishing>
</root>)");
    engine::RetainVector<miniObjDiffGroupInfo> sets;
    getFindDiffGameDatas(sets);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->level, 3);
    EXPECT_EQ(sets[0]->cols, 4);
    EXPECT_EQ(sets[0]->rows, 5);
    EXPECT_EQ(sets[0]->img_a, "fd_a.png");
    EXPECT_EQ(sets[0]->img_b, "fd_b.png");
    engine::RetainVector<miniObjFishingInfo> fish;
    getFishingGameDatas(fish);
    ASSERT_EQ(fish.size(), 1u);
    EXPECT_EQ(fish[0]->pos_y, 320);
    EXPECT_FLOAT_EQ(fish[0]->add_intval, 2.5f);
    EXPECT_FLOAT_EQ(fish[0]->show_time, 12.25f);
    EXPECT_EQ(fish[0]->score, 30);
    EXPECT_EQ(fish[0]->speed, 2);  // truncated
    EXPECT_EQ(fish[0]->move_type, 1);
    EXPECT_EQ(fish[0]->nml_img, "fish_1.png");
    EXPECT_EQ(fish[0]->cap_img, "fish_1_c.png");
    // No countdown element is in the text, so the field keeps its default.
    EXPECT_EQ(fish[0]->countdown, 0);
}

TEST_F(LevelData, FishingNumbersOutOfRangeAreHeldOrZeroedWithALogLine) {
    // A speed beyond any integer once made the cast undefined; inf and nan cannot time a fish.
    write(R"(<root><fishing>
  <fish_group><speed>1e30</speed><add_intval>inf</add_intval><show_time>nan</show_time></fish_group>
  <fish_group><speed>-4e9</speed></fish_group>
  <fish_group><speed>1e39</speed></fish_group></fishing></root>)");
    engine::RetainVector<miniObjFishingInfo> fish;
    getFishingGameDatas(fish);
    ASSERT_EQ(fish.size(), 3u);
    EXPECT_EQ(fish[0]->speed, 32767);
    EXPECT_EQ(fish[0]->add_intval, 0.0f);
    EXPECT_EQ(fish[0]->show_time, 0.0f);
    EXPECT_EQ(fish[1]->speed, -32768);
    EXPECT_EQ(fish[2]->speed, 0);  // too large for a float: out of range, read as 0
    EXPECT_TRUE(log_.contains("fish_group 1: add_intval \"inf\" is out of range; read as 0"));
    EXPECT_TRUE(log_.contains("fish_group 3: speed \"1e39\" is out of range"));
}

// One way for the whole file to be unusable, with the part of the log line that must name it.
struct BadFileCase {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* logged;
};

const BadFileCase kBadFiles[] = {
    {"Missing", nullptr, "MiniGames/mgDatas.dat is in no search path"},
    {"NotXml", "<root><air_jump>", "MiniGames/mgDatas.dat does not parse"},
    {"NoRoot", "<!-- nothing -->", "MiniGames/mgDatas.dat"},
};

// Takes the isolated files and log from LevelData, so the shipped data cannot stand in when a case
// writes no file.
class LevelDataBadFile : public LevelData, public testing::WithParamInterface<BadFileCase> {};

TEST_P(LevelDataBadFile, LeavesTheListAsItWasAndSaysWhy) {
    if (GetParam().text)
        write(GetParam().text);
    engine::RetainVector<miniObjFishingInfo> fish;
    // One record is there beforehand, so a size of 1 afterwards shows that the failed read neither
    // cleared the list nor added to it.
    fish.pushBack(miniObjFishingInfo::create());
    getFishingGameDatas(fish);
    EXPECT_EQ(fish.size(), 1u);
    EXPECT_TRUE(log_.contains(GetParam().logged)) << GetParam().logged;
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(LevelData, LevelDataBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the shipped file

class ShippedLevelData : public testing::Test {
protected:
    // Search paths and cached entries are shared by the whole process and may still point at
    // another test's files; both are cleared so that the data comes from the shipped resources.
    ShippedLevelData() {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths({});
        files.setResourceRoot(DENTIST_RESOURCES_DIR);
        files.purgeCachedEntries();
    }
    // Declared first for the same reason as in LevelData: members are destroyed in reverse order,
    // so the drain comes last.
    DrainPool pool_;
    LogCapture log_;
};

TEST_F(ShippedLevelData, AirJumpHasTenLevelsOfClimbableLayouts) {
    engine::RetainVector<miniObjPosGroupInfo> groups;
    getAirJumpPosDatas(groups);
    std::map<int, int> perLevel;
    for (miniObjPosGroupInfo* group : groups) {
        ++perLevel[group->level];
        // Stops the test here because heights.back() below needs at least one entry.
        ASSERT_FALSE(group->positions.empty()) << "level " << group->level;
        std::vector<float> heights;
        for (miniObjPosInfoItem* item : group->positions) {
            EXPECT_GE(item->position.x, -280);
            EXPECT_LE(item->position.x, 280);
            EXPECT_GE(item->position.y, 0);
            EXPECT_LE(item->position.y, group->length);
            heights.push_back(item->position.y);
        }
        // Placements are stored in the order they are steered through, which need not be by
        // height; the gaps are between neighbours in height.
        std::sort(heights.begin(), heights.end());
        // Every gap is one a jump climbs.
        for (std::size_t i = 1; i < heights.size(); ++i)
            EXPECT_LE(heights[i] - heights[i - 1], 260) << "level " << group->level;
        // The stretch above the topmost placement counts as a gap too: with a length of 900, the
        // topmost must be at 640 or higher.
        EXPECT_LE(group->length - heights.back(), 260) << "level " << group->level;
    }
    for (int level = 1; level <= 10; ++level)
        EXPECT_GE(perLevel[level], 2) << "level " << level;
    // The readers log what they cannot read under the file's name, so no such line means that the
    // shipped groups were read without complaint.
    EXPECT_FALSE(log_.contains("mgDatas"));
}

TEST_F(ShippedLevelData, AirJumpNeedsSteeringAndAStraightClimbEndsInAFewJumps) {
    engine::RetainVector<miniObjPosGroupInfo> groups;
    getAirJumpPosDatas(groups);
    // The height of a jump is v * v / (2 * g): 800 * 800 / 2000 = 320.
    constexpr float kJump = 320;   // 800 up against a gravity of 1000
    constexpr float kReach = 85;   // an object closer than this is caught
    for (miniObjPosGroupInfo* group : groups) {
        // Steering follows it: one placement to the next is a jump's sideways travel.
        for (std::size_t i = 1; i < group->positions.size(); ++i)
            EXPECT_LE(std::abs(group->positions[i]->position.x - group->positions[i - 1]->position.x), 200)
                << "level " << group->level;
        if (group->level != 1)
            continue;
        // Straight up from the start (height 200, the first group's base at 150): each jump
        // reaches 320 higher, and only objects in the middle column are caught.
        float height = 200;
        // Starts at 1 for the jump off the ground; an object caught gives one more.
        int jumps = 1;
        // A pass looks for the first object in list order that is within reach, then starts over
        // from the new height. From 200 the jump reaches 520, so an object up to 370 above the
        // group's base is caught. The height rises with every catch, so no object is caught twice;
        // the loop ends when a pass finds nothing or at ten jumps.
        for (bool caught = true; caught && jumps < 10;) {
            caught = false;
            for (miniObjPosInfoItem* item : group->positions) {
                const float y = 150 + item->position.y;
                // An object at x = 84 is in the way of a straight climb, one at 85 is not. Those
                // at or below the current height are already passed.
                if (std::abs(item->position.x) < kReach && y > height && y <= height + kJump) {
                    height = y;
                    caught = true;
                    ++jumps;
                    break;
                }
            }
        }
        // Three jumps mean at most two objects caught without steering.
        EXPECT_LE(jumps, 3) << "a level 1 group lets a straight climb go on";
    }
    int boosts = 0, hundreds = 0;
    for (miniObjPosGroupInfo* group : groups)
        for (miniObjPosInfoItem* item : group->positions) {
            // A comparison adds 1 when it holds and 0 otherwise; the totals run over the groups of
            // all levels.
            boosts += item->type == 2;
            hundreds += item->type == 1;
        }
    EXPECT_GE(boosts, 10);
    EXPECT_GE(hundreds, 30);
}

TEST_F(ShippedLevelData, FindDiffHasFittingGridsForEveryLevel) {
    engine::RetainVector<miniObjDiffGroupInfo> sets;
    getFindDiffGameDatas(sets);
    std::map<int, int> perLevel;
    for (miniObjDiffGroupInfo* set : sets) {
        ++perLevel[set->level];
        EXPECT_GE(set->cols, 2);
        EXPECT_LE(set->cols, 7);
        EXPECT_GE(set->rows, 2);
        EXPECT_LE(set->rows, 7);
        EXPECT_FALSE(set->img_a.empty());
        EXPECT_FALSE(set->img_b.empty());
        EXPECT_NE(set->img_a, set->img_b);
        // Cells are at most 100 wide and shrink so that the columns fit into 640. Seven columns
        // give about 91.4, and seven rows of that fill 640 exactly, hence the small allowance for
        // rounding. Six columns or fewer stay at 100, so seven rows would need 700 and fail.
        const float cell = std::min(100.0f, 640.0f / static_cast<float>(set->cols));
        EXPECT_LE(cell * static_cast<float>(set->rows), 640.0f + 1e-3f) << set->cols << " x " << set->rows;
    }
    // Indexing the map adds a missing level with a count of 0, so a level without any set fails
    // here as well.
    for (int level = 1; level <= 10; ++level)
        EXPECT_GE(perLevel[level], 2) << "level " << level;
}

TEST_F(ShippedLevelData, FishingHasBigSlowFishWorthMoreThanSmallQuickOnes) {
    engine::RetainVector<miniObjFishingInfo> fish;
    getFishingGameDatas(fish);
    EXPECT_GE(fish.size(), 6u);
    EXPECT_LE(fish.size(), 10u);
    std::set<int> moveTypes;
    // Starts above any allowed show_time, so the first fish replaces it.
    float earliest = 1e9f;
    for (miniObjFishingInfo* group : fish) {
        EXPECT_GE(group->pos_y, 150);
        EXPECT_LE(group->pos_y, 650);
        EXPECT_GE(group->show_time, 0);
        EXPECT_LE(group->show_time, 30);
        EXPECT_GT(group->add_intval, 0);
        EXPECT_FALSE(group->nml_img.empty());
        EXPECT_FALSE(group->cap_img.empty());
        // Types other than 1 are counted together as 0, so a size of 2 below means that both sorts
        // occur, however many type numbers the file uses.
        moveTypes.insert(group->move_type == 1 ? 1 : 0);
        // Speed is checked for swimmers alone; fish of type 1 may hold any value there.
        if (group->move_type != 1) {
            EXPECT_GE(group->speed, 60);
            EXPECT_LE(group->speed, 200);
        }
        earliest = std::min(earliest, group->show_time);
    }
    EXPECT_EQ(moveTypes.size(), 2u);  // swimmers and fish that appear in place
    EXPECT_LE(earliest, 1);           // something to catch from the first second
    // Slower swimmers score more.
    for (miniObjFishingInfo* a : fish)
        for (miniObjFishingInfo* b : fish)
            if (a->move_type != 1 && b->move_type != 1 && a->speed < b->speed) {
                // Both orders of a pair come up, and the speed test lets through just the one with
                // the slower fish first. Equal speeds put no condition on the scores. With speeds
                // 60 and 120, the fish at 60 must score at least as much as the other.
                EXPECT_GE(a->score, b->score) << a->nml_img << " vs " << b->nml_img;
            }
}

}  // namespace
