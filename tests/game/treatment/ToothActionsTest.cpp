// What the tooth tools do, through the real scene on the fixture patient: a prop dragged from
// the bar and let go over the mouth works on the nearest tooth of its kind.
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "game/treatment/UITeeth.h"
#include "tests/game/treatment/TreatmentFixture.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;
using treatmenttest::FixtureBar;
using treatmenttest::kToothY;
using treatmenttest::toothX;

constexpr double kLampSeconds = 1.8;

class ToothActions : public testing::Test {
protected:
    void openLit(FixtureBar bar) {
        treatmenttest::writeFixture(fixture, {}, bar);
        engine::FileUtils::getInstance().addSearchPath(fixture.path(), true);
        engine::FileUtils::getInstance().purgeCachedEntries();
        TRTeethData::getInstance()->setRoleResPath(0);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        game.step(0.1);
        ASSERT_EQ(game.screen(), "UITeeth");
        ASSERT_TRUE(game.tap("Img_Light"));
        game.step(kLampSeconds);
        // The right page button waits for the hint hand's first pick-up, which these tests skip.
        scene()->setRightTouchEnabel(true);
    }

    UITeeth* scene() const { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }
    Vec2 toothAt(int id) const { return {toothX(id), kToothY}; }
    const T_TeethData& tooth(int id) const { return TRTeethData::getInstance()->getTeethData().at(id - 1); }
    bool done(const std::string& prop) const { return TRTeethData::getInstance()->getHuliItemStutas(prop); }
    engine::Node* image(int id) const { return scene()->findRoleOptional("Img_Teeth_" + std::to_string(id)); }

    // Lifts the prop and lets it go at `at` (over the mouth, off any target on the way).
    void dropAt(const std::string& prop, const Vec2& at) {
        engine::Node* barProp = scene()->getTargetProp(prop);
        ASSERT_NE(barProp, nullptr) << prop;
        if (barProp->getPositionX() >= UITeeth::kPageWidth && !scene()->findRoleOptional("Button_ChangeLeft")->isVisible()) {
            ASSERT_TRUE(game.tap("Button_ChangeRight"));
            game.step(1.3);
        }
        const Vec2 from = GameProbe::centreOf(barProp);
        GameProbe::touchDown(from);
        game.frames(1);
        ASSERT_NE(scene()->getDragIcon(), nullptr) << prop;
        GameProbe::touchMove({from.x, at.y - 200});  // up from the bar, below the teeth
        game.frames(1);
        GameProbe::touchMove({at.x, at.y - 200});
        game.frames(1);
        GameProbe::touchUp({at.x, at.y - 200});
        game.frames(1);
    }
    // Steps until the drag icon is home (or `limit` seconds pass); false when it is not.
    bool home(double limit = 10) {
        for (double t = 0; t < limit && scene()->getDragIcon(); t += 0.1)
            game.step(0.1);
        return scene()->getDragIcon() == nullptr;
    }
    void stepUntilDialog(const std::string& name, double limit = 4) {
        for (double t = 0; t < limit && !game.dialogUp(name); t += 0.05)
            game.step(0.05);
        ASSERT_TRUE(game.dialogUp(name)) << name;
        game.step(1.0);  // popped in
    }
    bool tears() const { return scene()->findRoleOptional("Sprite_Tears_0")->isVisible(); }

    gametest::ScratchDir fixture;
    gametest::HeadlessGame game;
};

TEST_F(ToothActions, TwoHolesAreDrilledOneByOneNearestFirst) {
    openLit(FixtureBar::Standard);
    dropAt("dj_zt01", toothAt(3));  // let go below tooth 3: it is the nearer hole
    game.step(1.5);
    EXPECT_TRUE(tears());
    engine::Node* icon = scene()->getDragIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(UITeeth::worldPositionOf(icon).x, UITeeth::worldPositionOf(image(3)).x, 1);  // at the tooth, wherever the screen put it
    EXPECT_FALSE(icon->getChildren().empty());  // the whirring bit with its sparks
    ASSERT_TRUE(home());
    EXPECT_EQ(tooth(3).Hole_Teeth, "null");
    EXPECT_NE(tooth(1).Hole_Teeth, "null");
    EXPECT_EQ(image(3)->getChildByName("Hole_Teeth"), nullptr);
    EXPECT_FALSE(done("dj_zt01"));
    EXPECT_FALSE(tears());

    dropAt("dj_zt01", toothAt(4));  // far from tooth 1, the only hole left
    ASSERT_TRUE(home());
    EXPECT_EQ(tooth(1).Hole_Teeth, "null");
    EXPECT_TRUE(done("dj_zt01"));

    game.log().clear();
    dropAt("dj_zt01", toothAt(1));  // nothing left: straight home, nothing changes
    EXPECT_TRUE(game.log().contains("dj_zt01 finds no tooth with Hole_Teeth"));
    ASSERT_TRUE(home(1));
}

TEST_F(ToothActions, TheHandpieceDecoySnapsThenTheRealOnePolishesTheStain) {
    openLit(FixtureBar::Standard);
    engine::Node* handpiece = scene()->getTargetProp("dj_yksj");
    dropAt("dj_yksj", toothAt(4));
    stepUntilDialog("UISelPhone");
    ASSERT_TRUE(game.tap("Img_Prop_1"));  // the toothpick
    ASSERT_TRUE(home());
    EXPECT_TRUE(game.log().contains("the toothpick snaps"));
    EXPECT_NE(tooth(4).Stain_Teeth, "null");
    EXPECT_EQ(handpiece->getColor().r, 0);  // still unknown
    EXPECT_NE(handpiece->getChildByName("Sprite_WenHao"), nullptr);
    EXPECT_TRUE(TRTeethData::getInstance()->getSelPhoneStutas()[1]);

    dropAt("dj_yksj", toothAt(4));
    stepUntilDialog("UISelPhone");
    EXPECT_FALSE(game.tap("Img_Prop_1"));  // offered once
    ASSERT_TRUE(game.tap("Img_Prop_0"));
    ASSERT_TRUE(home());
    EXPECT_EQ(tooth(4).Stain_Teeth, "null");
    EXPECT_EQ(handpiece->getColor().r, 255);
    EXPECT_EQ(handpiece->getChildByName("Sprite_WenHao"), nullptr);
    EXPECT_TRUE(done("dj_yksj"));
}

TEST_F(ToothActions, BracesGoOnATeethPairEitherWay) {
    struct Case {
        int on;
        int partner;
    };
    for (const Case& c : {Case{3, 4}, Case{4, 3}}) {
        SCOPED_TRACE("braces on tooth " + std::to_string(c.on));
        openLit(FixtureBar::ToothTools);
        dropAt("dj_yg", toothAt(c.on));
        stepUntilDialog("UISelYagu");
        EXPECT_FALSE(scene()->getDragIcon()->isVisible());  // hidden at the tooth meanwhile
        ASSERT_TRUE(game.tap("Button_Yg_2"));
        ASSERT_TRUE(home(3));
        EXPECT_EQ(tooth(c.on).Skew_Teeth, "null");
        EXPECT_EQ(tooth(c.partner).Skew_Teeth, "null");
        EXPECT_TRUE(done("dj_yg"));
        auto* braces = dynamic_cast<engine::Sprite*>(scene()->findRoleOptional("Sprite_Yagu_0"));
        EXPECT_TRUE(braces->isVisible());
        EXPECT_TRUE(braces->isFrameDisplayed(engine::SpriteFrameCache::getInstance().findSpriteFrame("yg_02.png")));
    }

    // Closed without a pick: the tool comes home at once and the teeth stay as they were.
    openLit(FixtureBar::ToothTools);
    dropAt("dj_yg", toothAt(3));
    stepUntilDialog("UISelYagu");
    game.back();
    ASSERT_TRUE(home(2));
    EXPECT_NE(tooth(3).Skew_Teeth, "null");
    EXPECT_FALSE(done("dj_yg"));
}

TEST_F(ToothActions, TheMagicBottleMendsEveryBrokenToothAtOnceAfterItsDecoy) {
    openLit(FixtureBar::ToothTools);
    dropAt("dj_mfp", toothAt(1));
    stepUntilDialog("UISelMoPing");
    ASSERT_TRUE(game.tap("Img_Prop_1"));  // the power drill
    ASSERT_TRUE(home());
    EXPECT_TRUE(game.log().contains("the power drill goes up in smoke"));
    EXPECT_NE(tooth(1).Duan_Teeth, "null");
    EXPECT_FALSE(done("dj_mfp"));

    dropAt("dj_mfp", toothAt(1));
    stepUntilDialog("UISelMoPing");
    ASSERT_TRUE(game.tap("Img_Prop_0"));
    game.step(0.6 + 0.5 + 0.75 + 4.0 + 0.1);  // the squash, the way out, the approach and the sweeps
    EXPECT_EQ(tooth(1).Duan_Teeth, "null");
    EXPECT_EQ(tooth(3).Duan_Teeth, "null");
    EXPECT_TRUE(done("dj_mfp"));  // in the same step
    ASSERT_TRUE(home(1));
    EXPECT_EQ(scene()->getTargetProp("dj_mfp")->getColor().r, 255);
}

TEST_F(ToothActions, TheHammerKnocksEveryToothOutAndPaysOneGold) {
    openLit(FixtureBar::ToothTools);
    engine::KeyValueStore::getInstance().setIntegerForKey("Gold", 5);
    dropAt("dj_cz", toothAt(2));
    game.step(0.9);
    for (int id = 1; id <= 4; ++id)
        EXPECT_FALSE(image(id)->isVisible()) << id;  // not only the tartar tooth
    EXPECT_FALSE(GameProbe::findAll("Img_FlyingTooth").empty());
    stepUntilDialog("UISelTeeth");
    ASSERT_TRUE(game.tap("Button__Teeth_2"));
    game.step(2);
    EXPECT_EQ(tooth(2).Stone_Teeth, "null");
    EXPECT_EQ(tooth(2).Normal_Teeth, "ya_up_4_3.png");
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(image(id)->isVisible()) << id;
    EXPECT_TRUE(done("dj_cz"));
    ASSERT_NE(GameProbe::findAll("Sprite_RewardToken").size(), 0u);
    game.step(4);
    EXPECT_EQ(game.key("Gold"), "6");
    EXPECT_TRUE(GameProbe::findAll("Sprite_RewardToken").empty());
    EXPECT_TRUE(GameProbe::findAll("Img_FlyingTooth").empty());
    EXPECT_TRUE(GameProbe::findAll("Sprite_Lightning").empty());
}

TEST_F(ToothActions, ClosingTheStyleDialogAfterTheHammerLeavesTheTartarForAnotherGo) {
    openLit(FixtureBar::ToothTools);
    dropAt("dj_cz", toothAt(2));
    stepUntilDialog("UISelTeeth");
    game.back();
    ASSERT_TRUE(home(2));
    EXPECT_FALSE(game.dialogUp("UISelTeeth"));
    EXPECT_NE(tooth(2).Stone_Teeth, "null");
    EXPECT_FALSE(done("dj_cz"));
    dropAt("dj_cz", toothAt(2));  // the hammer again, and this time a style
    stepUntilDialog("UISelTeeth");
    ASSERT_TRUE(game.tap("Button__Teeth_1"));
    game.step(2.5);
    EXPECT_TRUE(done("dj_cz"));
}

TEST_F(ToothActions, ThePliersAndTheStylePicturesOfBothRows) {
    engine::KeyValueStore::getInstance().setIntegerForKey("QianZi", 1);
    openLit(FixtureBar::Standard);
    dropAt("dj_qz", toothAt(2));
    stepUntilDialog("UISelTeeth");
    EXPECT_FALSE(image(2)->isVisible());  // pulled
    ASSERT_TRUE(home(1));
    ASSERT_TRUE(game.tap("Button__Teeth_2"));
    game.step(2);
    EXPECT_EQ(tooth(2).Normal_Teeth, "ya_up_4_3.png");
    EXPECT_TRUE(image(2)->isVisible());
    EXPECT_TRUE(done("dj_qz"));

    // Teeth 5 and 12 with style 2: the upper row takes s + 1, the lower row s + 4.
    std::vector<T_TeethData>& teeth = TRTeethData::getInstance()->getTeethData();
    for (int id : {5, 12}) {
        T_TeethData record;
        record.ID = id;
        record.Normal_Teeth = "tooth.png";
        record.Stone_Teeth = "tooth_stone.png";
        teeth.push_back(record);
    }
    scene()->teethDialogCallBack(12, 2);
    scene()->teethDialogCallBack(5, 2);
    EXPECT_EQ(teeth[4].Normal_Teeth, "ya_up_4_3.png");    // tooth 5
    EXPECT_EQ(teeth[5].Normal_Teeth, "ya_down_8_6.png");  // tooth 12
    scene()->teethDialogCallBack(5, 3);  // a report for a tooth pulled already changes nothing
    EXPECT_EQ(teeth[4].Normal_Teeth, "ya_up_4_3.png");
}

TEST_F(ToothActions, TheFillerCloseUpFillsTheCrack) {
    openLit(FixtureBar::ToothTools);
    dropAt("dj_tcq", toothAt(3));  // tooth 1 is the only crack
    stepUntilDialog("UITianChongQi");
    EXPECT_NE(scene()->getDragIcon(), nullptr);
    ASSERT_TRUE(game.tap("Panel_Touch"));
    ASSERT_TRUE(home(5));
    EXPECT_EQ(tooth(1).Crcaks_Teeth, "null");
    EXPECT_TRUE(done("dj_tcq"));
    EXPECT_FALSE(game.dialogUp("UITianChongQi"));
}

TEST_F(ToothActions, SmallToolsAndAPropWithNoTargetLeft) {
    openLit(FixtureBar::ToothTools);
    dropAt("dj_gou", toothAt(1));
    game.step(1.2);
    EXPECT_TRUE(tears());
    ASSERT_TRUE(home());
    EXPECT_EQ(tooth(4).Gou_Teeth, "null");
    EXPECT_TRUE(done("dj_gou"));

    // No tooth carries a leaf or cotton: the tweezers and the swab only fly home.
    for (const char* prop : {"dj_nz01", "dj_mian"}) {
        game.log().clear();
        dropAt(prop, toothAt(2));
        EXPECT_TRUE(game.log().contains(std::string(prop) + " finds no tooth")) << prop;
        EXPECT_FALSE(tears());
        ASSERT_TRUE(home(1));
        EXPECT_FALSE(done(prop));
    }
}

TEST_F(ToothActions, TheTweezersPickALeafWithoutTears) {
    openLit(FixtureBar::ToothTools);
    TRTeethData::getInstance()->getTeethData()[1].Leaf1_Teeth = "leaf.png";
    scene()->updateTeeth();
    dropAt("dj_nz01", toothAt(2));
    for (int i = 0; i < 20; ++i) {
        game.step(0.1);
        EXPECT_FALSE(tears());
    }
    ASSERT_TRUE(home());
    EXPECT_EQ(tooth(2).Leaf1_Teeth, "null");
    EXPECT_TRUE(done("dj_nz01"));
}

TEST_F(ToothActions, LeavingDuringAnActionOrADialogLeavesNothingBehind) {
    for (const char* prop : {"dj_cz", "dj_yg", "dj_tcq", "dj_mfp"}) {
        SCOPED_TRACE(prop);
        openLit(FixtureBar::ToothTools);
        dropAt(prop, toothAt(3));
        game.step(1.5);
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        game.step(6);
        EXPECT_EQ(game.screen(), "UIHead");
        for (const char* name : {"UISelYagu", "UISelTeeth", "UISelMoPing", "UITianChongQi"})
            EXPECT_FALSE(game.dialogUp(name)) << name;
        EXPECT_TRUE(GameProbe::findAll(prop).empty());
        EXPECT_TRUE(GameProbe::findAll("Sprite_Lightning").empty());
    }
}

}  // namespace
