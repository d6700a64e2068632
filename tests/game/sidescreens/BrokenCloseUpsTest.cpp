// Close-up layouts that lack what the screens look for: each says what is missing, still
// closes, and reports as far as it can.
#include "engine/platform/FileUtils.h"
#include "game/sidescreens/UIPulpitis.h"
#include "game/sidescreens/UIShaJun.h"
#include "game/sidescreens/UIXianWeiJing.h"
#include "tests/game/sidescreens/CloseUpFixture.h"

namespace {

using closeuptest::CloseUp;

// A layout of nodes given as (kind, name) under a full-screen root; the first one holds the rest.
std::string layout(const std::string& frameKind, const std::string& frameName, const std::string& children) {
    // The children text is pasted into the JSON array as it stands, so callers put the commas
    // between several nodes themselves.
    return R"({"format": "dentist-layout", "version": 1, "sheets": ["ImgRes/UICommon.plist"],
  "root": {"kind": "Layer", "name": "Root", "children": [
    {"kind": ")" + frameKind + R"(", "name": ")" + frameName + R"(", "size": [400, 400], "position": [120, 280],
     "children": [)" + children + R"(]}]}})";
}

// Shared by the layouts that are closed by button, so a failure to close cannot be blamed on a
// missing button.
const char* const kClose = R"({"kind": "Button", "name": "Button_Close", "normal": {"frame": "btn_close.png"},
    "position": [380, 380], "touchEnabled": true})";

class BrokenCloseUps : public CloseUp {
protected:
    BrokenCloseUps() {
        // Panel_Xijun is there but empty: the hunt finds its panel and no germs in it.
        dir.write("UIShaJun.csb", layout("Node", "Parent_Node", std::string(R"({"kind": "Panel", "name": "Panel_Xijun"},)") + kClose));
        dir.write("UIPulpitis.csb", layout("Node", "Sprite_Kuang", kClose));
        dir.write("UIXianwei.csb", layout("Node", "Sprite_bg", kClose));
        dir.write("UISmallProp.csb", layout("Node", "Panel_Tools", R"({"kind": "ImageView", "name": "dj_dcf", "size": [100, 100],
            "position": [50, 50], "touchEnabled": true})"));
        engine::FileUtils::getInstance().addSearchPath(dir.path(), true);
        // The base class has already started the game, so file lookups remembered from then are
        // dropped; otherwise the shipped layouts could still be found.
        engine::FileUtils::getInstance().purgeCachedEntries();
    }
    gametest::ScratchDir dir;
};

TEST_F(BrokenCloseUps, AGermHuntWithoutGermsSaysSoAndClosesWithTheStoredStatus) {
    // The final false is the stored status of this tool, and it is the value the report must carry
    // at the end.
    TRTeethData::getInstance()->initHuliData(0, "dj_pwj", "hl_dj_pwj.png", false);
    std::vector<bool> reports;
    UIShaJun* hunt = open(UIShaJun::create(nullptr));
    hunt->setPropName("dj_pwj");
    hunt->addCallBack([&reports](bool done) { reports.push_back(done); });
    EXPECT_TRUE(game.log().contains("UIShaJun: no germs in the layout"));
    EXPECT_EQ(hunt->getGermTotal(), 0u);
    game.step(1);
    ASSERT_TRUE(game.tap("Button_Close"));
    // Leaves time for the way out, after which the dialog is gone and exactly one report has
    // arrived.
    game.step(1.6);
    EXPECT_FALSE(game.dialogUp("UIShaJun"));
    EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(BrokenCloseUps, AGumCloseUpWithoutToolTouchOrSoreAreasSaysSoAndClosesNotStarted) {
    std::vector<std::pair<bool, int>> reports;
    UIPulpitis* closeUp = open(UIPulpitis::create(nullptr));
    // The index comes back as the spot in the report, so {false, 1} means spot 1 was not started.
    closeUp->setIndex(1);
    closeUp->addCallBackFunc([&reports](bool started, int spot) { reports.emplace_back(started, spot); });
    EXPECT_TRUE(game.log().contains("UIPulpitis: no Speite_Yaogao"));
    EXPECT_TRUE(game.log().contains("UIPulpitis: no Panel_Touch"));
    // This layout has a close button as well, but here the back key has to do the closing.
    game.back();
    game.step(1.6);
    EXPECT_EQ(reports, (std::vector<std::pair<bool, int>>{{false, 1}}));
}

TEST_F(BrokenCloseUps, AMicroscopeWithoutProblemsOrToolsSaysWhatIsMissingAndTheBlowerHasNothingToDo) {
    int done = 0;
    UIXianWeiJing* scope = open(UIXianWeiJing::create(nullptr));
    scope->addXwjCallBackFunc([&done] { ++done; });
    for (const char* missing : {"no Img_BingYa", "no Panel_XiJun", "no ulcer", "no tool dj_pwj", "no tool dj_yaogao"})
        EXPECT_TRUE(game.log().contains(missing)) << missing;
    const engine::Vec2 at = GameProbe::centreOf(game.find("dj_dcf"));
    // Finger down and finger up get a frame each, so that the tool is picked up before it is let
    // go.
    GameProbe::touchDown(at);
    game.frames(1);
    GameProbe::touchUp(at);
    game.frames(1);
    EXPECT_EQ(scope->getToolCopy(), nullptr) << "no iced tooth: the copy goes at once";
    ASSERT_TRUE(game.tap("Button_Close"));
    // The report is expected straight after the tap, without the wait the other two close-ups
    // need.
    EXPECT_EQ(done, 1);
    // The fixture cleared this flag beforehand; using the blower with no iced tooth must not set
    // it.
    EXPECT_FALSE(TRTeethData::getInstance()->getSmallIceStutas());
}

}  // namespace
