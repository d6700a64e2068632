// Walks the shipped treatment configuration (as the generator copied it into Resources) and
// proves that every patient of every layout variant can be treated to the end with the props of
// that variant's bar. bars.json beside this file is the bar each variant offers; the prop
// layouts must match it.
#include "engine/platform/FileUtils.h"
#include "game/data/TRTeethData.h"
#include "tests/gamesupport/GameTestEnv.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Variants run from 0 to 3, and the number becomes part of file names and of the keys in
// bars.json, as in Girl_2. Raising it needs another teeth file per role, another mouth file and
// another bar per role.
constexpr int kVariants = 4;
// An upper limit only: faultsOf reports a file with no teeth or with 20, but accepts any count
// from 1 to 19.
constexpr int kLayoutTeeth = 19;  // Img_Teeth_1 to Img_Teeth_19 in every role layout

// Which props clear a tooth defect. Leaf2_Teeth has none, so no tooth may carry it.
const std::map<std::string, std::vector<std::string>> kToothTreatments = {
    {"Yellow_Teeth", {"dj_ys"}},   {"Stone_Teeth", {"dj_qz", "dj_cz"}}, {"Skew_Teeth", {"dj_yg"}},
    {"Ice_Teeth", {"dj_xwj"}},     {"Stain_Teeth", {"dj_yksj"}},        {"Hole_Teeth", {"dj_zt01"}},
    {"Crcaks_Teeth", {"dj_tcq"}},  {"Leaf1_Teeth", {"dj_nz01"}},        {"Leaf2_Teeth", {}},
    {"Duan_Teeth", {"dj_mfp"}},    {"Gou_Teeth", {"dj_gou"}},           {"Mian_Teeth", {"dj_mian"}},
};

// A file that cannot be opened gives an empty string, not an error, so callers must check what
// they parse from it. Binary mode keeps the bytes unchanged on every platform.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using Bar = std::vector<std::string>;

// Maps "<role>_<variant>" to that variant's props in file order, which stands for left to right on
// the bar. The file must hold one object whose values are arrays of strings.
std::map<std::string, Bar> plannedBars() {
    rapidjson::Document document;
    document.Parse(readFile(std::string(DENTIST_TEST_DATA_DIR) + "/bars.json").c_str());
    std::map<std::string, Bar> bars;
    // A missing or malformed file leaves the document null, so the result is an empty map; the
    // treatment walk then fails on its size check.
    if (!document.IsObject())
        return bars;
    // A key is created by its first prop, so a variant with an empty array gets no entry at all
    // and the map comes out one short.
    for (const auto& entry : document.GetObject())
        for (const auto& prop : entry.value.GetArray())
            bars[entry.name.GetString()].push_back(prop.GetString());
    return bars;
}

bool has(const Bar& bar, const std::string& prop) { return std::find(bar.begin(), bar.end(), prop) != bar.end(); }

// Every fault that would leave a treatment unfinishable, as readable lines.
std::vector<std::string> faultsOf(const Bar& bar, const std::vector<T_TeethData>& teeth, const T_MouthStutas& mouth) {
    // Faults are collected, not stopped at the first, so one run shows everything wrong with a
    // variant. They come in a fixed order: each tooth, the number of teeth per kind, the mouth,
    // then the bar. The rule tests compare whole lists and rely on that order.
    std::vector<std::string> faults;
    auto fault = [&](const std::string& line) { faults.push_back(line); };

    if (teeth.empty() || teeth.size() > kLayoutTeeth)
        fault(std::to_string(teeth.size()) + " teeth");
    // Filled by the tooth loop and used twice later: to limit how many teeth share a kind, and to
    // find props whose kind no tooth has.
    std::set<std::string> kindsPresent;
    for (size_t n = 0; n < teeth.size(); ++n) {
        const T_TeethData& tooth = teeth[n];
        // IDs must run 1, 2, 3... in file order. The braces rules below work out pairs and rows
        // from the ID alone, so a gap or a swap would make them judge the wrong teeth.
        if (tooth.ID != static_cast<int>(n) + 1)
            fault("record " + std::to_string(n + 1) + " carries ID " + std::to_string(tooth.ID));
        // The text "null" is what the reader stores for a key that is absent or JSON null, so this
        // is a string comparison and not a pointer check.
        if (tooth.Normal_Teeth == "null")
            fault("tooth " + std::to_string(tooth.ID) + " has no normal picture");
        int defects = 0;
        for (const std::string& kind : TRTeethData::defectKindNames()) {
            // defectField returns a pointer to the tooth's own field. The kind comes from the same
            // class's list of names, so the pointer is used without a null check.
            const std::string& field = *TRTeethData::defectField(tooth, kind);
            if (field == "null" || field.empty())
                continue;
            ++defects;
            kindsPresent.insert(kind);
            // at() throws for a kind the table does not know. A defect kind added to TRTeethData
            // therefore fails here until kToothTreatments says which props clear it.
            const std::vector<std::string>& props = kToothTreatments.at(kind);
            // One matching prop is enough: dj_qz or dj_cz will do for a stone. For an empty list
            // none_of is true, which is how any tooth with Leaf2_Teeth gets reported.
            if (std::none_of(props.begin(), props.end(), [&](const std::string& p) { return has(bar, p); }))
                fault("tooth " + std::to_string(tooth.ID) + ": no prop on the bar treats " + kind);
        }
        // A pulled tooth gets a new picture and nothing clears what else it carried.
        if (tooth.Stone_Teeth != "null" && defects > 1)
            fault("tooth " + std::to_string(tooth.ID) + " is pulled but carries other defects");
        // Braces pair 1-2, 3-4, ...: the pairs of 9-10 and 19-20 would reach across the rows.
        if (tooth.Skew_Teeth != "null" && (tooth.ID == 9 || tooth.ID == 10 || tooth.ID == 19))
            fault("tooth " + std::to_string(tooth.ID) + " is crooked but has no braces partner in its row");
    }
    // A child treats a few teeth of a kind, not a whole row: three at most, three pairs of braces.
    for (const std::string& kind : kindsPresent) {
        // A set, so that both teeth of a braces pair count once. (ID + 1) / 2 numbers the pairs:
        // teeth 1 and 2 give 1, 3 and 4 give 2, so four crooked teeth 1 to 4 are two entries.
        // Other kinds count each tooth by its own ID.
        std::set<int> ids;
        for (const T_TeethData& tooth : teeth)
            if (const std::string& field = *TRTeethData::defectField(tooth, kind); field != "null" && !field.empty())
                ids.insert(kind == "Skew_Teeth" ? (tooth.ID + 1) / 2 : tooth.ID);
        if (ids.size() > 3)
            fault(kind + " on " + std::to_string(ids.size()) + (kind == "Skew_Teeth" ? " pairs" : " teeth"));
    }

    // Looking up a role that has no record returns one with an empty name and all conditions zero.
    // Without this check such a mouth would pass for a healthy one.
    if (mouth.Name.empty())
        fault("no mouth record");
    // The other conditions are flags where any non-zero value counts, but the bacteria rules below
    // compare with exactly 1. A value such as 2 would slip past all of them, so it is reported
    // here.
    if (mouth.XiJun != 0 && mouth.XiJun != 1)
        fault("XiJun is " + std::to_string(mouth.XiJun) + ", which shows no bacteria");
    // The magnifier treats nothing by itself; it is the condition for the ointment, the spray and
    // the laser to work. The microscope replaces tool and magnifier together, for bacteria and
    // ulcers alike.
    const bool magnifier = has(bar, "dj_nkj01");
    const bool microscope = has(bar, "dj_xwj");
    const bool sterilise = (has(bar, "dj_pwj") || has(bar, "dj_jgq02")) && magnifier;
    if (mouth.XiJun == 1 && !sterilise && !microscope)
        fault("the bacteria have no spray or laser with the magnifier, nor the microscope");
    // With ulcers, dj_yaogao alone is not enough: the bar also needs dj_nkj01, or else dj_xwj in
    // place of both.
    if (mouth.KuiYang && !(has(bar, "dj_yaogao") && magnifier) && !microscope)
        fault("the ulcers have no ointment with the magnifier, nor the microscope");
    if (mouth.YaYin && !has(bar, "dj_tz"))
        fault("the gum spots have no probe");
    if (mouth.KouShui && !has(bar, "dj_zj_1"))
        fault("the saliva has no tissue");
    if (mouth.Shui && !has(bar, "dj_xsg"))
        fault("the water has no suction tube");

    // A prop whose care item can never be done keeps the treatment from ending.
    std::set<std::string> seen;
    // The checks so far went from defect to prop; this loop goes from prop to defect. Both
    // directions are needed, since an idle prop blocks the end just as a missing one does.
    for (const std::string& prop : bar) {
        // insert() reports false in second when the name was already there, so each repeat after
        // the first adds a fault.
        if (!seen.insert(prop).second)
            fault(prop + " is on the bar twice");
        // The table lists dj_xwj under Ice_Teeth, so a microscope is reported when no tooth has
        // ice, even if the mouth has bacteria or ulcers it could clear.
        for (const auto& [kind, props] : kToothTreatments)
            if (std::find(props.begin(), props.end(), prop) != props.end() && !kindsPresent.count(kind))
                fault(prop + " has no tooth with " + kind);
        // True means the prop has work in this mouth. Ointment, spray and laser also need the
        // magnifier, so ulcers with dj_yaogao but no dj_nkj01 give two faults: the ulcers cannot
        // be treated, and the ointment has nothing to treat.
        const std::map<std::string, bool> mouthWork = {
            {"dj_yaogao", mouth.KuiYang != 0 && magnifier}, {"dj_tz", mouth.YaYin != 0},
            {"dj_pwj", mouth.XiJun == 1 && magnifier},      {"dj_jgq02", mouth.XiJun == 1 && magnifier},
            {"dj_nkj01", mouth.XiJun == 1 || mouth.KuiYang != 0},
            {"dj_zj_1", mouth.KouShui != 0},                {"dj_xsg", mouth.Shui != 0},
        };
        // Props that are not in the map, such as the drill, have no work in the mouth and were
        // already judged by the tooth kinds above.
        if (auto work = mouthWork.find(prop); work != mouthWork.end() && !work->second)
            fault(prop + " has nothing to treat");
    }
    // Whichever of two props clears the shared targets first leaves the other nothing to do.
    if (has(bar, "dj_qz") && has(bar, "dj_cz"))
        fault("the pliers and the hammer share the stones");
    if (has(bar, "dj_pwj") && has(bar, "dj_jgq02"))
        fault("the spray and the laser share the bacteria");
    // The microscope clears both bacteria and ulcers, so it clashes with three props, whereas the
    // spray and the laser clash only with each other.
    if (microscope && (has(bar, "dj_pwj") || has(bar, "dj_jgq02") || has(bar, "dj_yaogao")))
        fault("the microscope clears the bacteria and ulcers that another prop needs");
    return faults;
}

// The boy is the first patient every new player meets, with no gold: his bars hold tooth tools
// only, none locked, always the braces and the filler, and his mouth is healthy.
std::vector<std::string> boyFaults(const Bar& bar, const T_MouthStutas& mouth) {
    // dj_ys and dj_qz are left out although kToothTreatments gives each a tooth defect, so either
    // one on the boy's bar is reported.
    static const std::set<std::string> kToothTools = {"dj_cz",  "dj_zt01", "dj_yksj", "dj_mfp", "dj_nz01",
                                                      "dj_gou", "dj_mian", "dj_yg",   "dj_tcq"};
    std::vector<std::string> faults;
    for (const std::string& prop : bar)
        if (!kToothTools.count(prop))
            faults.push_back(prop + " is not an unlocked tooth tool");
    for (const char* prop : {"dj_yg", "dj_tcq"})
        if (!has(bar, prop))
            faults.push_back(std::string("no ") + prop);
    // Any non-zero condition counts, including a bacteria value that faultsOf would reject as
    // well.
    if (mouth.XiJun || mouth.KuiYang || mouth.YaYin || mouth.KouShui || mouth.Shui)
        faults.push_back("the mouth needs treating");
    return faults;
}

// From the girl on a bar mixes tooth and mouth tools; the magnifier comes before (left of) the
// tools that wait for it; one tool at most removes the germs; the locked tools come from the
// vampire on.
std::vector<std::string> laterPatientFaults(int role, const Bar& bar) {
    // dj_ys and dj_xwj count as mouth tools here although kToothTreatments also gives them a tooth
    // defect. A bar of dj_nkj01, dj_yaogao and dj_ys is therefore reported as having no tooth
    // tool.
    static const std::set<std::string> kMouthTools = {"dj_ys",    "dj_yaogao", "dj_tz",   "dj_pwj", "dj_jgq02",
                                                      "dj_xwj",   "dj_nkj01",  "dj_zj_1", "dj_xsg"};
    std::vector<std::string> faults;
    const auto mouthTools = std::count_if(bar.begin(), bar.end(), [](const std::string& p) { return kMouthTools.count(p) > 0; });
    if (mouthTools == 0)
        faults.push_back("no mouth tool");
    // An empty bar has zero mouth tools and size zero, so it gets both this fault and the one
    // above.
    if (mouthTools == static_cast<long>(bar.size()))
        faults.push_back("no tooth tool");
    // Gives the position counted from the left. For an absent prop it gives the bar's size, so
    // has() must be checked first, as the loop below does.
    const auto at = [&bar](const char* prop) { return std::find(bar.begin(), bar.end(), prop) - bar.begin(); };
    // In dj_zt01, dj_yaogao, dj_nkj01 the magnifier stands at 2 and the ointment at 1, so the
    // ointment is reported. A bar without any magnifier passes here; faultsOf is the one that
    // reports it.
    for (const char* waiting : {"dj_yaogao", "dj_pwj", "dj_jgq02"})
        if (has(bar, waiting) && has(bar, "dj_nkj01") && at("dj_nkj01") > at(waiting))
            faults.push_back(std::string(waiting) + " stands before the magnifier");
    // Each bool adds as 0 or 1, so dj_pwj together with dj_xwj makes 2 and is too many.
    if (has(bar, "dj_pwj") + has(bar, "dj_jgq02") + has(bar, "dj_xwj") > 1)
        faults.push_back("more than one of the spray, the laser and the microscope");
    // Roles count from 0: the boy, the girl, then the vampire as 2. The walk sends role 0 to
    // boyFaults, so in practice this guards the girl's bars.
    if (role < 2)
        for (const char* locked : {"dj_qz", "dj_xwj"})
            if (has(bar, locked))
                faults.push_back(std::string(locked) + " is locked before the vampire");
    return faults;
}

// Points the FileUtils singleton at the shipped Resources for one test and puts the earlier root
// back afterwards. Tests that use it read the real files, so a failure here can come from content
// as well as from code.
class ShippedConfig : public testing::Test {
protected:
    // The old root must be saved before it is replaced. Search paths are emptied so that a file of
    // the same name elsewhere cannot stand in for the shipped one, and the cache is purged last so
    // that no entry from the old root answers for the new one.
    void SetUp() override {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        previousRoot_ = files.getResourceRoot();
        files.setSearchPaths({});
        files.setResourceRoot(DENTIST_RESOURCES_DIR);
        files.purgeCachedEntries();
    }
    // Runs even after a failed ASSERT, so the shared FileUtils does not carry the shipped root or
    // its cached entries into later tests.
    void TearDown() override {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(previousRoot_);
        files.purgeCachedEntries();
    }

    // Relative to the resource root set in SetUp: Girl and 2 give Config/Data_Girl_2.json.
    static std::string teethFile(const std::string& role, int variant) {
        return "Config/Data_" + role + "_" + std::to_string(variant) + ".json";
    }
    // One mouth file serves all roles of a variant, with one record per role, so its name holds no
    // role.
    static std::string mouthFile(int variant) { return "Config/Data_Mouth_" + std::to_string(variant) + ".json"; }

    std::string previousRoot_;
    // Collects what the readers log while a test runs. They report bad entries there and carry on,
    // so this is how the walk learns of them.
    gametest::LogCapture log;
};

// Loads each role and variant into the shared data object in turn, then holds its planned bar
// against the common rules, the rules for that patient and the prop records.
TEST_F(ShippedConfig, EveryVariantOfEveryRoleCanBeTreatedToTheEnd) {
    const std::map<std::string, Bar> bars = plannedBars();
    // An ASSERT, because the lookups with bars.at() below would throw on a missing variant.
    ASSERT_EQ(bars.size(), static_cast<size_t>(TRTeethData::kRoleCount * kVariants)) << "bars.json";
    TRTeethData& data = *TRTeethData::getInstance();
    data.readPropBaseData("Config/Data_Prop.json");

    for (int role = 0; role < TRTeethData::kRoleCount; ++role) {
        const std::string name = TRTeethData::roleName(role);
        for (int variant = 0; variant < kVariants; ++variant) {
            SCOPED_TRACE(teethFile(name, variant));
            // Each read replaces the records of the one before, so the checks below see this
            // variant only. Both files must be loaded before faultsOf runs.
            data.readTeethJsonData(teethFile(name, variant));
            data.readMouthData(mouthFile(variant));
            const Bar& bar = bars.at(name + "_" + std::to_string(variant));
            // Comparing with an empty list, instead of testing for emptiness, makes a failure
            // print every fault line.
            EXPECT_EQ(faultsOf(bar, data.getTeethData(), data.getMouthStutas(name)), std::vector<std::string>{});
            if (role == 0) {
                EXPECT_EQ(boyFaults(bar, data.getMouthStutas(name)), std::vector<std::string>{});
            } else {
                EXPECT_EQ(laterPatientFaults(role, bar), std::vector<std::string>{});
            }
            for (const std::string& prop : bar) {
                const T_PropBaseData record = data.getPropBaseData(prop);
                // ID 0 is what the lookup returns for a prop without a record.
                EXPECT_NE(record.ID, 0) << prop << " has no prop record";
                // Bar_Scale is a pair of sizes, x at rest and y at the peak of the pulse.
                // "0.8,0.9" passes; a lone "0.8" reads as (0.8, 0) and fails the second check.
                EXPECT_GT(record.Bar_Scale.x, 0) << prop;
                EXPECT_GE(record.Bar_Scale.y, record.Bar_Scale.x) << prop << " pulses smaller than it rests";
            }
        }
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});  // the shipped files hold no bad entry
}

TEST_F(ShippedConfig, EveryMouthFileNamesEachRoleOnce) {
    TRTeethData& data = *TRTeethData::getInstance();
    for (int variant = 0; variant < kVariants; ++variant) {
        SCOPED_TRACE(mouthFile(variant));
        data.readMouthData(mouthFile(variant));
        // A multiset keeps duplicates. The lookup by name takes the last record, so a role named
        // twice would otherwise hide its first record unnoticed.
        std::multiset<std::string> names;
        for (const T_MouthStutas& mouth : data.getMouthStutas())
            names.insert(mouth.Name);
        for (int role = 0; role < TRTeethData::kRoleCount; ++role)
            EXPECT_EQ(names.count(TRTeethData::roleName(role)), 1u) << TRTeethData::roleName(role);
        // With each role found once, an equal total proves that no further record is in the file.
        EXPECT_EQ(names.size(), static_cast<size_t>(TRTeethData::kRoleCount));
    }
}

// The walk above catches a fault in the rules themselves only if they reject bad bars.
TEST(TreatmentRules, RejectBarsThatCannotBeFinished) {
    // Tooth 1 has a hole, tooth 2 a stone and the mouth has ulcers. That calls for the drill, one
    // stone tool and the ointment with its magnifier, which is exactly the good bar below.
    std::vector<T_TeethData> teeth(2);
    teeth[0].ID = 1;
    teeth[0].Normal_Teeth = teeth[1].Normal_Teeth = "ya_up_4.png";
    teeth[0].Hole_Teeth = "ya_hole.png";
    teeth[1].ID = 2;
    teeth[1].Stone_Teeth = "ya_up_4_stone.png";
    T_MouthStutas mouth;
    mouth.Name = "Boy";
    mouth.KuiYang = 1;

    const Bar good = {"dj_zt01", "dj_cz", "dj_nkj01", "dj_yaogao"};
    EXPECT_EQ(faultsOf(good, teeth, mouth), std::vector<std::string>{});

    // The fault is a fragment to look for in any of the lines, since one bad bar may break several
    // rules. The bar with ointment but no magnifier, for example, also reports dj_yaogao as idle.
    struct Case { const char* what; Bar bar; const char* fault; };
    const Case cases[] = {
        {"no drill", {"dj_cz", "dj_nkj01", "dj_yaogao"}, "tooth 1: no prop on the bar treats Hole_Teeth"},
        {"ointment unseen", {"dj_zt01", "dj_cz", "dj_yaogao"}, "the ulcers have no ointment with the magnifier"},
        {"idle tweezers", {"dj_zt01", "dj_cz", "dj_nkj01", "dj_yaogao", "dj_nz01"}, "dj_nz01 has no tooth with Leaf1_Teeth"},
        {"idle tube", {"dj_zt01", "dj_cz", "dj_nkj01", "dj_yaogao", "dj_xsg"}, "dj_xsg has nothing to treat"},
        {"two for stones", {"dj_zt01", "dj_cz", "dj_qz", "dj_nkj01", "dj_yaogao"}, "the pliers and the hammer share"},
        {"microscope and ointment", {"dj_zt01", "dj_cz", "dj_nkj01", "dj_yaogao", "dj_xwj"}, "the microscope clears"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> faults = faultsOf(c.bar, teeth, mouth);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
            << c.what;
    }

    EXPECT_EQ(laterPatientFaults(1, good), std::vector<std::string>{});
    const Case later[] = {
        {"ointment first", {"dj_zt01", "dj_yaogao", "dj_nkj01"}, "dj_yaogao stands before the magnifier"},
        {"only mouth tools", {"dj_nkj01", "dj_yaogao"}, "no tooth tool"},
        {"two against germs", {"dj_zt01", "dj_nkj01", "dj_pwj", "dj_xwj"}, "more than one of"},
        {"the girl's pliers", {"dj_qz", "dj_nkj01", "dj_yaogao"}, "dj_qz is locked before the vampire"},
    };
    for (const Case& c : later) {
        const std::vector<std::string> faults = laterPatientFaults(1, c.bar);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
            << c.what;
    }
    // The bar that was refused for the girl passes for role 2, which shows that only the lock was
    // wrong with it.
    EXPECT_EQ(laterPatientFaults(2, {"dj_qz", "dj_nkj01", "dj_yaogao"}), std::vector<std::string>{});

    // Tooth 2 now has a stone and a hole. The bar treats both, so the rule on pulled teeth is the
    // only one left to object; the field is then set back for the checks further down.
    teeth[1].Hole_Teeth = "ya_hole.png";
    EXPECT_EQ(faultsOf(good, teeth, mouth), std::vector<std::string>{"tooth 2 is pulled but carries other defects"});
    teeth[1].Hole_Teeth = "null";

    // Four teeth of a kind are too many; four crooked teeth are only two pairs of braces.
    std::vector<T_TeethData> row(8);
    // Teeth 1 to 4 are crooked, which is pairs 1 and 2, and teeth 5 to 8 have holes, which is one
    // tooth over the limit.
    for (int n = 0; n < 8; ++n) {
        row[n].ID = n + 1;
        row[n].Normal_Teeth = "ya_up_4.png";
        row[n].Skew_Teeth = n < 4 ? "ya_up_4_skew.png" : "null";
        row[n].Hole_Teeth = n >= 4 ? "ya_hole.png" : "null";
    }
    T_MouthStutas healthy;
    healthy.Name = "Boy";
    EXPECT_EQ(faultsOf({"dj_yg", "dj_zt01"}, row, healthy), std::vector<std::string>{"Hole_Teeth on 4 teeth"});
    // Tooth 8 changes from a hole to a crooked tooth. That leaves holes on 5, 6 and 7, and braces
    // for pairs 1, 2 and 4: both kinds stand exactly at the limit of three and must pass.
    row[7].Hole_Teeth = "null";
    row[8 - 1].Skew_Teeth = "ya_up_4_skew.png";
    EXPECT_EQ(faultsOf({"dj_yg", "dj_zt01"}, row, healthy), std::vector<std::string>{});
    EXPECT_EQ(boyFaults({"dj_yg", "dj_zt01", "dj_qz", "dj_ys"}, healthy),
              (std::vector<std::string>{"dj_qz is not an unlocked tooth tool", "dj_ys is not an unlocked tooth tool",
                                        "no dj_tcq"}));
    teeth[1].Hole_Teeth = "ya_hole.png";
    teeth[1].Hole_Teeth = "null";
    // A stone and a leaf on one tooth break two rules. front() is the untreatable leaf, because
    // faultsOf checks each kind before it looks at pulled teeth.
    teeth[1].Leaf2_Teeth = "ya_leaf.png";
    EXPECT_EQ(faultsOf(good, teeth, mouth).front(), "tooth 2: no prop on the bar treats Leaf2_Teeth");
}

// The prop layouts are content of their own; once one is built it must offer its planned bar,
// and once a role layout is built its sheets must hold every tooth picture the files name.
const rapidjson::Value* findNode(const rapidjson::Value& node, const std::string& name) {
    if (!node.IsObject())
        return nullptr;
    // The node itself is tested before its children, so the search goes depth first and returns
    // the first match in document order. The pointer leads into the document, which must outlive
    // it.
    if (node.HasMember("name") && node["name"].IsString() && name == node["name"].GetString())
        return &node;
    if (node.HasMember("children") && node["children"].IsArray())
        for (const auto& child : node["children"].GetArray())
            if (const rapidjson::Value* found = findNode(child, name))
                return found;
    return nullptr;
}

// Goes by the planned bars and skips layouts that do not exist yet, so it can run while only some
// are built.
TEST_F(ShippedConfig, BuiltPropLayoutsOfferThePlannedBars) {
    const std::map<std::string, Bar> bars = plannedBars();
    int built = 0;
    for (const auto& [variant, bar] : bars) {
        const std::string layout = std::string(DENTIST_RESOURCES_DIR) + "/UIProp_" + variant + ".csb";
        if (!std::filesystem::exists(layout))
            continue;
        ++built;
        SCOPED_TRACE(layout);
        rapidjson::Document document;
        document.Parse(readFile(layout).c_str());
        // Stops the test before document["root"] is read, which needs an object with that member.
        ASSERT_TRUE(document.IsObject() && document.HasMember("root"));
        const rapidjson::Value* panel = findNode(document["root"], "Panel_PropBar");
        ASSERT_TRUE(panel && panel->HasMember("children"));
        Bar offered;
        // Only direct children of the panel count as props, taken in layout order. rfind with
        // position 0 tests for the prefix dj_, so other nodes on the panel are passed over.
        for (const auto& child : (*panel)["children"].GetArray()) {
            if (!child.HasMember("name") || std::string(child["name"].GetString()).rfind("dj_", 0) != 0)
                continue;
            const std::string prop = child["name"].GetString();
            offered.push_back(prop);
            // The tools with a pick dialog start black under a question mark; no other does.
            const bool asks = prop == "dj_ys" || prop == "dj_yksj" || prop == "dj_mfp";
            // The search covers the prop's whole subtree, so the question mark may sit at any
            // depth below it.
            EXPECT_EQ(findNode(child, "Sprite_WenHao") != nullptr, asks) << prop;
        }
        // Order and repeats matter in this comparison: the right props in the wrong places fail
        // too.
        EXPECT_EQ(offered, bar);
    }
    // Reports a skip, so that a run that found no layout does not look like one that checked them.
    if (built == 0)
        GTEST_SKIP() << "no UIProp_<role>_<variant>.csb has been built yet";
}

// Reads each sheet the layout lists and gathers its frame names as a set. Without a list of
// sheets, or with sheets that cannot be read, the set is empty and the caller reports the pictures
// as missing.
std::set<std::string> framesOfSheets(const rapidjson::Document& layout) {
    std::set<std::string> frames;
    if (!layout.HasMember("sheets") || !layout["sheets"].IsArray())
        return frames;
    for (const auto& sheet : layout["sheets"].GetArray()) {
        const std::string text = readFile(std::string(DENTIST_RESOURCES_DIR) + "/" + sheet.GetString());
        // Frame names are the keys directly inside the "frames" dictionary, each before a <dict>.
        for (size_t at = text.find("<key>"); at != std::string::npos; at = text.find("<key>", at + 1)) {
            // For <key>a.png</key> followed by <dict>, the name starts 5 characters after at, past
            // <key>, and ends at end. Nesting is not checked, so an outer key whose value is a
            // dictionary enters the set as well.
            const size_t end = text.find("</key>", at);
            // The 6 skips </key>. If no closing tag was found, end + 6 wraps round to a small
            // number, which is why the condition below tests end before it trusts next.
            const size_t next = text.find_first_not_of(" \t\r\n", end + 6);
            if (end != std::string::npos && next != std::string::npos && text.compare(next, 6, "<dict>") == 0)
                frames.insert(text.substr(at + 5, end - at - 5));
        }
    }
    return frames;
}

// Gathers the missing pictures over all variants of a role before judging its layout, so one
// failure lists them all, each once.
TEST_F(ShippedConfig, BuiltRoleLayoutsHoldEveryToothPicture) {
    TRTeethData& data = *TRTeethData::getInstance();
    int built = 0;
    for (int role = 0; role < TRTeethData::kRoleCount; ++role) {
        const std::string name = TRTeethData::roleName(role);
        const std::string layout = std::string(DENTIST_RESOURCES_DIR) + "/UIRole_" + name + ".csb";
        if (!std::filesystem::exists(layout))
            continue;
        ++built;
        rapidjson::Document document;
        document.Parse(readFile(layout).c_str());
        // framesOfSheets asks the document for members, which only an object has, so anything else
        // must stop the test here.
        ASSERT_TRUE(document.IsObject()) << layout;
        const std::set<std::string> frames = framesOfSheets(document);
        std::set<std::string> missing;
        for (int variant = 0; variant < kVariants; ++variant) {
            data.readTeethJsonData(teethFile(name, variant));
            for (const T_TeethData& tooth : data.getTeethData()) {
                // Unlike the defect fields below, "null" is not exempt here: a tooth without a
                // normal picture is reported as a missing frame.
                if (!frames.count(tooth.Normal_Teeth))
                    missing.insert(tooth.Normal_Teeth);
                for (const std::string& kind : TRTeethData::defectKindNames())
                    if (const std::string& frame = *TRTeethData::defectField(tooth, kind);
                        frame != "null" && !frames.count(frame))
                        missing.insert(frame);
            }
        }
        EXPECT_EQ(missing, std::set<std::string>{}) << layout;
    }
    if (built == 0)
        GTEST_SKIP() << "no UIRole_<role>.csb has been built yet";
}

}  // namespace
