/*
 * Exercises the shared treatment data object: how it turns JSON files into tooth, mouth and prop
 * records, and how its lookups, updates, care list, role choice and pick flags behave. A test
 * writes small files into its own resource root, has them read, then checks both the records and
 * the captured log, because the readers report bad input there and carry on. The object is a
 * singleton that outlives each test, so the fixture first empties its records by reading an empty
 * array through each reader. The parameterised fixture builds on the same one to run all three
 * readers against files that cannot be used.
 */
#include "game/data/TRTeethData.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TRTeethData& data() { return *TRTeethData::getInstance(); }

// Reduces the matching teeth to their IDs, so that a test can compare them with a short list. The
// order is that of the records.
std::vector<int> eligibleIds(const std::string& kind) {
    std::vector<T_TeethData> teeth;
    data().findEligibleTeeth(kind, teeth);
    std::vector<int> ids;
    for (const T_TeethData& tooth : teeth)
        ids.push_back(tooth.ID);
    return ids;
}

// A fresh resource root per test, with the store emptied of earlier tests' records.
class TeethDataTest : public testing::Test {
protected:
    // The log is cleared last, so that nothing the resets may have logged is counted; some tests
    // expect an empty log or an exact number of lines. Role choice and pick flags are not reset
    // here, so tests on those must set their own starting point.
    void SetUp() override {
        files.resources.write("empty.json", "[]");
        data().readTeethJsonData("empty.json");
        data().readMouthData("empty.json");
        data().readPropBaseData("empty.json");
        data().clearHuliData();
        log.clear();
    }

    gametest::IsolatedFiles files;
    gametest::LogCapture log;
};

TEST_F(TeethDataTest, TeethTakeDefaultsAndOnlyRealDefectsAreEligible) {
    files.resources.write("Config/t.json", R"([
        {"ID": 1, "Normal_Teeth": "a.png", "Hole_Teeth": "hole.png", "Stone_Teeth": null},
        {"ID": 2, "Hole_Teeth": ""},
        {"ID": 3, "Hole_Teeth": "hole.png", "Stone_Teeth": "stone.png"}
    ])");
    data().readTeethJsonData("Config/t.json");

    const std::vector<T_TeethData>& teeth = data().getTeethData();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(teeth.size(), 3u);
    EXPECT_EQ(teeth[0].Normal_Teeth, "a.png");
    EXPECT_EQ(teeth[1].Normal_Teeth, "null");
    EXPECT_EQ(teeth[0].Stone_Teeth, "null");  // JSON null takes the default
    EXPECT_EQ(teeth[0].Skew_Teeth, "null");   // a key that is absent too
    EXPECT_EQ(eligibleIds("Hole_Teeth"), (std::vector<int>{1, 3}));  // the empty text is no defect
    EXPECT_EQ(eligibleIds("Stone_Teeth"), (std::vector<int>{3}));
    EXPECT_TRUE(eligibleIds("Skew_Teeth").empty());
    EXPECT_TRUE(eligibleIds("Normal_Teeth").empty());  // not a defect kind
    EXPECT_TRUE(log.lines().empty());

    // Reading the same file again would give six teeth if records were added to the old ones.
    data().readTeethJsonData("Config/t.json");
    EXPECT_EQ(data().getTeethData().size(), 3u);  // a reload replaces, never appends
}

TEST_F(TeethDataTest, UpdatesChangeEveryToothWithTheIdAndOnlyThatKind) {
    // Two records share ID 2 on purpose: an update that stopped at the first match would leave the
    // third record unchanged.
    files.resources.write("t.json", R"([
        {"ID": 1, "Hole_Teeth": "h.png", "Stain_Teeth": "s.png"},
        {"ID": 2, "Hole_Teeth": "h.png"},
        {"ID": 2, "Hole_Teeth": "h.png", "Normal_Teeth": "n.png"}
    ])");
    data().readTeethJsonData("t.json");

    data().clearTeethStutas("Hole_Teeth", 2);
    EXPECT_EQ(eligibleIds("Hole_Teeth"), (std::vector<int>{1}));
    // A kind that does not exist must change nothing, which the stain still found on tooth 1 at
    // the end confirms.
    data().clearTeethStutas("No_Such_Teeth", 1);
    data().clearTeethStutasAll("Hole_Teeth");
    EXPECT_TRUE(eligibleIds("Hole_Teeth").empty());
    EXPECT_EQ(eligibleIds("Stain_Teeth"), (std::vector<int>{1}));

    data().setTeethNormalIcon(2, "ya_up_4_1.png");
    // Tooth 1 keeps its default, while both records with ID 2 take the new picture, whether they
    // had one before or not.
    EXPECT_EQ(data().getTeethData()[0].Normal_Teeth, "null");
    EXPECT_EQ(data().getTeethData()[1].Normal_Teeth, "ya_up_4_1.png");
    EXPECT_EQ(data().getTeethData()[2].Normal_Teeth, "ya_up_4_1.png");
}

// One unusable file and the log text it must cause. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct BadFileCase {
    const char* name;
    const char* text;  // nullptr: the file is not there
    const char* logged;
};

// Each case fails at a later stage than the one before: finding the file, parsing it, and
// accepting its root.
const BadFileCase kBadFiles[] = {
    {"Missing", nullptr, "Json file is not find [Config/bad.json]"},
    {"Malformed", R"([{"ID": 1,)", "get json data err! Config/bad.json"},
    {"RootNotArray", R"({"ID": 1})", "get json data err! Config/bad.json: the root is not an array"},
};

class BadConfigFile : public TeethDataTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadConfigFile, LeavesEveryListEmptyAndLogsTheFile) {
    const BadFileCase& c = GetParam();
    if (c.text)
        files.resources.write("Config/bad.json", c.text);
    // One good tooth is loaded first, so that the empty list below proves the failed read dropped
    // the old record. The mouth and prop lists are already empty from SetUp.
    files.resources.write("good.json", R"([{"ID": 1}])");
    data().readTeethJsonData("good.json");

    data().readTeethJsonData("Config/bad.json");
    data().readMouthData("Config/bad.json");
    data().readPropBaseData("Config/bad.json");

    EXPECT_TRUE(data().getTeethData().empty());
    EXPECT_TRUE(data().getMouthStutas().empty());
    EXPECT_EQ(data().getPropBaseData("dj_ys").ID, 0);
    // Three readers met the bad file, so exactly one line from each is expected.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines()[0]);
}

// Names the cases after their table entry, such as Missing, where the default would be a number.
INSTANTIATE_TEST_SUITE_P(TeethData, BadConfigFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TeethDataTest, BadEntriesAreLoggedWithFileAndValueAndSkipped) {
    // Three different faults: a misspelled key, a record that is not an object, and values of the
    // wrong type. The log counts records from 1 and includes the skipped one, so the last is
    // record 3 there but index 1 in the list.
    files.resources.write("Config/teeth.json", R"([
        {"ID": 1, "Skew_Teth": "skew.png", "Hole_Teeth": "h.png"},
        7,
        {"ID": "2", "Hole_Teeth": 5}
    ])");
    files.resources.write("Config/mouth.json", R"([
        {"Name": "Boy", "XiJun": 1, "Smile": 1},
        {"Name": "Pirate", "XiJun": 1}
    ])");
    files.resources.write("Config/prop.json", R"([
        {"ID": 1, "Name": "dj_ys", "Bar_Scale": "0.8,0.9"},
        {"ID": 2, "Name": "dj_spoon", "Bar_Scale": "1,1"}
    ])");

    data().readTeethJsonData("Config/teeth.json");
    data().readMouthData("Config/mouth.json");
    data().readPropBaseData("Config/prop.json");

    // The unknown key goes, the tooth stays: dropping it would shift every later tooth's image.
    ASSERT_EQ(data().getTeethData().size(), 2u);
    EXPECT_EQ(eligibleIds("Hole_Teeth"), (std::vector<int>{1}));
    // The ID was the text "2" and not a number, so it stays 0; the record itself is kept.
    EXPECT_EQ(data().getTeethData()[1].ID, 0);
    EXPECT_TRUE(log.contains("Config/teeth.json: record 1: no defect kind Skew_Teth"));
    EXPECT_TRUE(log.contains("Config/teeth.json: record 2 is not an object"));
    EXPECT_TRUE(log.contains("Config/teeth.json: record 3: ID is not an integer"));
    EXPECT_TRUE(log.contains("Config/teeth.json: record 3: Hole_Teeth is not a string"));

    // An unknown condition costs only that key, but an unknown role costs the whole record. Props
    // with an unknown name are dropped in the same way.
    ASSERT_EQ(data().getMouthStutas().size(), 1u);
    EXPECT_EQ(data().getMouthStutas("Boy").XiJun, 1);
    EXPECT_TRUE(log.contains("Config/mouth.json: record 1: no mouth condition Smile"));
    EXPECT_TRUE(log.contains("Config/mouth.json: record 2: no role Pirate"));

    EXPECT_EQ(data().getPropBaseData("dj_ys").ID, 1);
    EXPECT_EQ(data().getPropBaseData("dj_spoon").ID, 0);
    EXPECT_TRUE(log.contains("Config/prop.json: record 2: no prop dj_spoon"));
}

TEST_F(TeethDataTest, PropPairsShareRunningHoldersAndLaterRecordsWin) {
    // The three pairs of a record are read through one shared x and y that start at zero. A pair
    // that is absent or does not parse repeats the pair before it: record 2 gets 0.8 and 1.0 three
    // times, while record 3, with no pairs at all, stays at zero.
    files.resources.write("p.json", R"([
        {"ID": 1, "Name": "dj_ys", "CN_Name": "牙刷", "Bar_Scale": "0.8", "Bar_Anchor": "0.1,0.2", "Move_Anchor": "x,0.7"},
        {"ID": 2, "Name": "dj_tz", "Bar_Scale": "0.8,1.0"},
        {"ID": 3, "Name": "dj_cz"},
        {"ID": 4, "Name": "dj_ys", "Bar_Scale": "0.9,1.1"}
    ])");
    data().readPropBaseData("p.json");

    struct Expected { const char* name; int id; engine::Vec2 scale, anchor, move; };
    // The later dj_ys record replaces the first as a whole. Its missing anchors repeat its own 0.9
    // and 1.1 and do not fall back to the anchors of record 1.
    for (const Expected& e : {
             Expected{"dj_ys", 4, {0.9f, 1.1f}, {0.9f, 1.1f}, {0.9f, 1.1f}},  // the later record
             Expected{"dj_tz", 2, {0.8f, 1.0f}, {0.8f, 1.0f}, {0.8f, 1.0f}},  // missing pairs repeat
             Expected{"dj_cz", 3, {0, 0}, {0, 0}, {0, 0}},
             Expected{"dj_nkj01", 0, {0, 0}, {0, 0}, {0, 0}},  // no record
         }) {
        SCOPED_TRACE(e.name);
        const T_PropBaseData prop = data().getPropBaseData(e.name);
        EXPECT_EQ(prop.ID, e.id);
        EXPECT_EQ(prop.Bar_Scale, e.scale);
        EXPECT_EQ(prop.Bar_Anchor, e.anchor);
        EXPECT_EQ(prop.Move_Anchor, e.move);
    }

    // One number, then a full pair, then a pair whose x does not parse.
    files.resources.write("q.json", R"([{"ID": 1, "Name": "dj_ys", "Bar_Scale": "0.8",
                                        "Bar_Anchor": "0.1,0.2", "Move_Anchor": "x,0.7"}])");
    // Read from a file of its own, because in the first file the later record hides this one from
    // the lookup.
    data().readPropBaseData("q.json");
    const T_PropBaseData first = data().getPropBaseData("dj_ys");
    EXPECT_EQ(first.Bar_Scale, engine::Vec2(0.8f, 0));
    EXPECT_EQ(first.Bar_Anchor, engine::Vec2(0.1f, 0.2f));
    // The x fails to parse, so the whole pair is passed over, including its valid 0.7, and the
    // anchor before it is repeated.
    EXPECT_EQ(first.Move_Anchor, engine::Vec2(0.1f, 0.2f));

    EXPECT_FALSE(first.Use);
    data().setPropBaseUse("dj_ys", true);
    // Looked up again because first is a copy made before the flag was set.
    EXPECT_TRUE(data().getPropBaseData("dj_ys").Use);
}

TEST_F(TeethDataTest, MouthLookupTakesTheLastRecordOrAllZero) {
    files.resources.write("m.json", R"([
        {"Name": "Boy", "XiJun": 1, "Shui": 1},
        {"Name": "Girl", "KuiYang": 1},
        {"Name": "Boy", "YaYin": 1}
    ])");
    data().readMouthData("m.json");

    // The last Boy record wins whole. Its bacteria and water are 0 although the first record set
    // both, so records are not merged.
    const T_MouthStutas boy = data().getMouthStutas("Boy");
    EXPECT_EQ(boy.YaYin, 1);
    EXPECT_EQ(boy.XiJun, 0);
    EXPECT_EQ(boy.Shui, 0);
    const T_MouthStutas none = data().getMouthStutas("Kaola");
    // The empty name is what tells a role without a record from a healthy mouth.
    EXPECT_EQ(none.Name, "");
    EXPECT_EQ(none.XiJun + none.KuiYang + none.YaYin + none.KouShui + none.Shui, 0);
    // The lookup chooses among the records but removes none, so both Boy entries are still in the
    // list.
    EXPECT_EQ(data().getMouthStutas().size(), 3u);
}

TEST_F(TeethDataTest, CareListFinishesWhenEveryFirstItemIsDone) {
    // An empty list counts as finished, so the items must be added before this answer means
    // anything.
    EXPECT_TRUE(data().isGameOver());  // nothing to do

    data().initHuliData(0, "dj_ys", "hl_dj_ys.png", false);
    data().initHuliData(0, "dj_tz", "hl_dj_tz.png", false);
    // Setting an unknown item neither adds it nor finishes anything: it still reads false
    // afterwards.
    data().setHuliItemStutas("dj_nothing", true);
    EXPECT_FALSE(data().getHuliItemStutas("dj_nothing"));
    EXPECT_FALSE(data().isGameOver());

    data().setHuliItemStutas("dj_ys", true);
    // One of two items is done, which must not be enough to end the game.
    EXPECT_FALSE(data().isGameOver());
    data().setHuliItemStutas("dj_tz", true);
    EXPECT_TRUE(data().getHuliItemStutas("dj_tz"));
    EXPECT_TRUE(data().isGameOver());

    data().clearHuliData();
    EXPECT_TRUE(data().getHuLiData().empty());
}

TEST_F(TeethDataTest, RolesFollowTheTableAndABadIndexChangesNothing) {
    // The order is the role index itself. The loop runs to kRoleCount, so a new role needs its
    // name added here too.
    const char* const names[] = {"Boy", "Girl", "Vampire", "Dragon", "Airen", "Kaola"};
    for (int i = 0; i < TRTeethData::kRoleCount; ++i) {
        data().setRoleResPath(i);
        EXPECT_EQ(data().getRoleResPath(), names[i]);
        EXPECT_EQ(data().getRoleResIndex(), i);
    }
    // One past the end and one below the start. Both must leave the last valid choice from the
    // loop in place, which is Kaola at 5.
    data().setRoleResPath(6);
    data().setRoleResPath(-1);
    EXPECT_EQ(data().getRoleResPath(), "Kaola");
    EXPECT_EQ(data().getRoleResIndex(), 5);
    EXPECT_TRUE(log.contains("there is no role 6"));
}

TEST_F(TeethDataTest, PickFlagsResetToTheirDialogSizes) {
    data().initSelShuaZiStutas();
    // Sets a flag so that the second reset has something to undo. Comparing with a full vector
    // checks the size as well, so a reset that added to the old flags would fail with six entries
    // instead of three.
    data().getSelShuaZiStutas()[1] = true;
    data().initSelShuaZiStutas();
    data().initSelPhoneStutas();
    data().initSelMoPingStutas();
    EXPECT_EQ(data().getSelShuaZiStutas(), std::vector<bool>(3, false));
    EXPECT_EQ(data().getSelPhoneStutas(), std::vector<bool>(2, false));
    EXPECT_EQ(data().getselMoPingStutas(), std::vector<bool>(2, false));
}

}  // namespace
