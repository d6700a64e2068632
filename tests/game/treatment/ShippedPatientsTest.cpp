// The six shipped patients in the real scene: every node the scene looks for is there, and
// every prop that lifts reaches its target by the way a player would drag it.
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/UITeeth.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The parameter is a role number; each case gets a game of its own, so nothing a role's run does
// to the scene carries over in this member.
class ShippedPatients : public testing::TestWithParam<int> {
protected:
    gametest::HeadlessGame game;
};

// Casts afresh on each call, so a change of screen is noticed: the result is null as soon as the
// current screen is something other than the treatment scene.
UITeeth* scene() { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }

TEST_P(ShippedPatients, EveryPropThatLiftsReachesItsTarget) {
    const int role = GetParam();
    // Even roles store 0 and odd roles 1, before the scene is opened below, so the run covers both
    // the inquiry dialog and the drag.
    for (const char* key : {"QianZi", "XianWJ"})
        engine::KeyValueStore::getInstance().setIntegerForKey(key, role % 2);  // locked on half the visits
    TRTeethData::getInstance()->setRoleResPath(role);
    GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
    game.step(0.1);
    ASSERT_NE(scene(), nullptr);
    ASSERT_NE(scene()->getBlackMask(), nullptr);
    ASSERT_TRUE(game.tap("Img_Light"));
    game.step(2.8);
    ASSERT_EQ(scene()->getBlackMask(), nullptr);

    engine::Node* bar = scene()->getPropBar();
    ASSERT_NE(bar, nullptr);
    // Names are copied before the first drag and each node is looked up again by name, so the loop
    // does not walk the child list while actions and dialogs run.
    std::vector<std::string> names;
    for (engine::Node* prop : bar->getChildren())
        names.push_back(prop->getName());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::Node* prop = scene()->getTargetProp(name);
        // The left button is visible only while page 1 shows, so the bar is turned just when the
        // prop lies on the other page.
        const int page = prop->getPositionX() >= UITeeth::kPageWidth ? 1 : 0;
        const bool leftShown = scene()->findRoleOptional("Button_ChangeLeft")->isVisible();
        if (page != (leftShown ? 1 : 0)) {
            ASSERT_TRUE(game.tap(page == 1 ? "Button_ChangeRight" : "Button_ChangeLeft"));
            // Lets the page come to rest, because the prop's centre is measured next and the touch
            // has to land on it.
            game.step(1.3);
        }
        const bool locked = prop->getChildByName("Panel_Lock") != nullptr;
        const Vec2 from = GameProbe::centreOf(prop);
        GameProbe::touchDown(from);
        game.frames(1);
        if (locked) {
            EXPECT_EQ(scene()->getDragIcon(), nullptr);
            GameProbe::touchUp(from);
            EXPECT_TRUE(game.dialogUp("UIXunWen"));  // the inquiry dialog instead of a drag
            game.back();
            game.step(0.7);
            EXPECT_FALSE(game.dialogUp("UIXunWen"));
            continue;
        }
        ASSERT_NE(scene()->getDragIcon(), nullptr);
        engine::Node* target = scene()->findPropTarget(name);
        // Without a target the prop is let go at a fixed point, and the log must then not report a
        // use.
        const Vec2 to = target ? UITeeth::worldPositionOf(target) : Vec2{320, 700};
        // Drops the lines of earlier props, so the check after the release sees this drag alone.
        game.log().clear();
        for (int i = 1; i <= 9; ++i) {
            // Step 4 is halfway and step 8 arrives; step 9 would be 1.125 and is clamped to 1,
            // which holds the icon on the target for one more frame before the release.
            GameProbe::touchMove(from + (to - from) * std::min(1.0f, static_cast<float>(i) / 8.0f));
            game.frames(1);
        }
        GameProbe::touchUp(to);
        EXPECT_EQ(game.log().contains(name + " was used on its target"), target != nullptr);
        // The action runs its course; a dialog or close-up it opens is closed with the back key.
        for (int step = 0; step < 60 && scene() && scene()->getDragIcon(); ++step) {
            // Sixty steps of a quarter second give an action 15 seconds to bring its icon home.
            game.step(0.25);
            for (const char* dialog : {"UISelPhone", "UISelMoPing", "UISelYagu", "UISelTeeth", "UITianChongQi", "UISelYaShua",
                                       "UIPulpitis", "UIShaJun", "UIXianWeiJing"})
                if (game.dialogUp(dialog))
                    game.back();
        }
        ASSERT_NE(scene(), nullptr);
        EXPECT_EQ(scene()->getDragIcon(), nullptr);
        game.step(1.6);  // a closing dialog leaves
    }
    for (const std::string& line : game.log().lines())
        EXPECT_EQ(line.find("UITeeth: no node"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Roles, ShippedPatients, testing::Range(0, TRTeethData::kRoleCount),
                         [](const testing::TestParamInfo<int>& info) { return std::string(TRTeethData::roleName(info.param)); });

}  // namespace
