/*
 * Plays the germ hunt and checks its kill count, its sounds and what it tells its opener. openHunt
 * wires the callback to reports and passes on a prop name if there is one; killGerms then taps
 * germs and returns how many died. The hunt ends when all five are dead or when it is closed, and
 * reports after its scale-out. The prop name decides whether a care item's status is involved.
 */
#include "engine/scene/Sprite.h"
#include "game/sidescreens/UIShaJun.h"
#include "tests/game/sidescreens/CloseUpFixture.h"

#include <regex>

namespace {

using closeuptest::CloseUp;

// 0.85 s in all, after which the frame stands still.
constexpr double kPopIn = 0.25 + 0.6;

class ShaJun : public CloseUp {
protected:
    UIShaJun* openHunt(const std::string& prop) {
        UIShaJun* hunt = UIShaJun::create(nullptr);
        hunt->addCallBack([this](bool done) { reports.push_back(done); });
        // For the microscope the setter is not called at all, so the hunt keeps its default name.
        if (!prop.empty())
            hunt->setPropName(prop);
        open(hunt);
        return hunt;
    }
    std::vector<bool> reports;
};

struct ReportCase {
    const char* opener;     // the prop name handed over, "" for the microscope
    bool doneBefore;        // the care item's status before the hunt
    bool killAll;           // all germs tapped, or closed early
    // An early close is silent without a prop, reports false for an unfinished item, and reports
    // true for one that was done before the hunt.
    std::optional<bool> report;  // what the opener hears; none: not called
    bool doneAfter;
};

class ShaJunReport : public ShaJun, public testing::WithParamInterface<ReportCase> {};

TEST_P(ShaJunReport, ReportsAsItsOpenerNeeds) {
    const ReportCase c = GetParam();
    TRTeethData* data = TRTeethData::getInstance();
    // Both props get the same starting status, so either opener finds its item.
    data->initHuliData(0, "dj_jgq02", "hl_dj_jgq02.png", c.doneBefore);
    data->initHuliData(0, "dj_pwj", "hl_dj_pwj.png", c.doneBefore);
    UIShaJun* hunt = openHunt(c.opener);
    game.step(kPopIn);
    if (c.killAll) {
        EXPECT_EQ(killGerms(), 5);
        // 3.4 s after the last kill, just before the report; the 0.2 s step below crosses it. The
        // early close uses 1.4 s in the same way.
        game.step(1 + 2 + 0.4);  // pause, stars, 2 s more, most of the scale-out
        EXPECT_TRUE(played("Sound/effect2.wav"));
    } else {
        EXPECT_EQ(killGerms(2), 2);
        game.back();
        game.step(1.4);
    }
    EXPECT_TRUE(reports.empty()) << "the report comes at the end of the scale-out";
    EXPECT_TRUE(game.dialogUp("UIShaJun"));
    game.step(0.2);
    EXPECT_FALSE(game.dialogUp("UIShaJun"));
    if (c.report) {
        EXPECT_EQ(reports, std::vector<bool>{*c.report});
    } else {
        EXPECT_TRUE(reports.empty());
    }
    // An empty name has no care item whose status could be checked.
    if (*c.opener) {
        EXPECT_EQ(data->getHuliItemStutas(c.opener), c.doneAfter);
    }
    (void)hunt;
}

INSTANTIATE_TEST_SUITE_P(
    Openers, ShaJunReport,
    testing::Values(ReportCase{"dj_jgq02", false, true, true, true}, ReportCase{"dj_jgq02", false, false, false, false},
                    ReportCase{"dj_pwj", true, false, true, true}, ReportCase{"", false, true, true, false},
                    ReportCase{"", false, false, std::nullopt, false}));

TEST_F(ShaJun, TheTotalIsTakenAtBuildSplatsDoNotCountAndEachDeathSqueaks) {
    UIShaJun* hunt = openHunt("");
    EXPECT_EQ(hunt->getGermTotal(), 5u);
    // Taps while the frame pops in still count as kills, one per germ.
    game.step(0.2);
    EXPECT_EQ(killGerms(1), 1);
    game.step(kPopIn);
    EXPECT_EQ(killGerms(3), 3);
    game.step(1.5);  // the splats are in the germs' parent now
    // Counting the children again would now include the splats, so the total must still be the one
    // taken at build.
    EXPECT_EQ(hunt->getGermTotal(), 5u);
    EXPECT_EQ(hunt->getKillCount(), 4u);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(killGerms(), 1);
    EXPECT_EQ(killGerms(), 0) << "a killed germ cannot be tapped again";

    const std::regex death("Sound/death([1-7])\\.wav");
    int deaths = 0;
    for (const auto& effect : game.audio().effects)
        if (effect.file.rfind("Sound/death", 0) == 0) {
            EXPECT_TRUE(std::regex_match(effect.file, death)) << effect.file;
            ++deaths;
        }
    EXPECT_EQ(deaths, 5);
    // A tap on a splat or a dead germ during the celebration changes nothing.
    game.step(0.5);
    game.tapAt({320, 480});
    game.step(3);
    // Exactly one report, so the extra tap did not finish the hunt a second time.
    EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(ShaJun, AGermLeavesASplatOfItsOwnNumber) {
    UIShaJun* hunt = openHunt("");
    game.step(kPopIn);
    engine::Node* germ = game.find("Sprite_XJ_3");
    ASSERT_NE(germ, nullptr);
    engine::Node* panel = germ->getChildByName("Panel_Jun");
    ASSERT_NE(panel, nullptr);
    GameProbe::tapAt(GameProbe::centreOf(panel));
    game.frames(1);
    // A killed germ is hidden, not removed; it stays in its parent, which is why its position can
    // still be compared below.
    EXPECT_EQ(germ->getOpacity(), 0);
    EXPECT_EQ(germ->getNumberOfRunningActions(), 0u);
    bool splat = false;
    for (engine::Node* child : germ->getParent()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            splat = splat || (sprite->getName().empty() && sprite->getPosition() == germ->getPosition());
    EXPECT_TRUE(splat);
    (void)hunt;
}

}  // namespace
