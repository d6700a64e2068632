// The mouth props in the real scene with the shipped patients: the order the actions enforce
// (ointment, spray and laser after the magnifier), the brush dialog's decoys, the microscope's
// report, input blocked under the magnifier.
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "game/treatment/UITeeth.h"
#include "tests/game/treatment/LitTreatment.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Game seconds: the lamp's lighting, and the flight of a prop from the mouth back to the bar.
// Tests step the flight in full before they expect the drag icon to be gone.
constexpr double kLampSeconds = 2.8;
constexpr double kFlyBack = 0.8;

UITeeth* scene() { return treatmenttest::treatmentScene(); }

class MouthActions : public testing::Test {
protected:
    // The patient's treatment in the wanted layout variant (the scene picks one at random).
    void open(int role, int variant) { treatmenttest::openLitVariant(game, role, variant, 60, kLampSeconds); }
    engine::Node* prop(const std::string& name) const { return scene()->getTargetProp(name); }
    // The page follows from the prop's x, and a visible Button_ChangeLeft means that the second
    // page is showing. The bar is moved only when the two differ, since the arrow for the page
    // already shown is not there to tap.
    void showPageOf(const std::string& name) {
        const int page = prop(name)->getPositionX() >= UITeeth::kPageWidth ? 1 : 0;
        const bool second = scene()->findRoleOptional("Button_ChangeLeft")->isVisible();
        if (page != (second ? 1 : 0)) {
            ASSERT_TRUE(game.tap(page == 1 ? "Button_ChangeRight" : "Button_ChangeLeft"));
            game.step(1.3);
        }
    }
    // Lifts the prop and lets it go over `target` (a node of the role layout).
    void drop(const std::string& name, const std::string& target) {
        // Comes first because a prop on the other page is off screen, and its centre is read below
        // as the touch point.
        showPageOf(name);
        engine::Node* to = scene()->findRoleOptional(target);
        ASSERT_NE(to, nullptr) << target;
        const Vec2 from = GameProbe::centreOf(prop(name));
        // Read before the prop is lifted, so the drag aims at where the target was when it began.
        const Vec2 at = UITeeth::worldPositionOf(to);
        GameProbe::touchDown(from);
        game.frames(1);
        ASSERT_NE(scene()->getDragIcon(), nullptr) << name << " did not lift";
        for (int i = 1; i <= 6; ++i) {
            // Six equal steps, with i = 3 halfway, make this a drag through the scene rather than
            // one jump to the target.
            GameProbe::touchMove(from + (at - from) * (static_cast<float>(i) / 6.0f));
            game.frames(1);
        }
        GameProbe::touchUp(at);
        game.frames(1);
    }
    bool done(const std::string& name) const { return TRTeethData::getInstance()->getHuliItemStutas(name); }
    // Counts the teeth that still have this condition, so 0 means that the treatment has cleared
    // them.
    int teethWith(const char* kind) const {
        std::vector<T_TeethData> teeth;
        TRTeethData::getInstance()->findEligibleTeeth(kind, teeth);
        return static_cast<int>(teeth.size());
    }
    void killGerms() {
        ASSERT_TRUE(game.dialogUp("UIShaJun"));
        game.step(0.9);
        // The tap fails once no germ is left to hit, and that ends the loop. The waits around it
        // cover the close-up's entrance and its closing.
        while (game.tap("Panel_Jun"))
            game.frames(1);
        game.step(3.6);
    }

    gametest::HeadlessGame game;
};

// The vampire's first bar: brush, hammer, drill, magnifier, laser, ointment; germs and ulcers.
TEST_F(MouthActions, OintmentAndLaserWaitForTheMagnifierWhoseDarkBlocksEveryTouch) {
    open(2, 0);
    ASSERT_NE(scene()->getXijunLayout(), nullptr);
    engine::Node* ulcer = scene()->findRoleOptional("Img_Ky_0");
    ASSERT_NE(ulcer, nullptr);
    EXPECT_EQ(ulcer->getOpacity(), 0) << "hidden until the magnifier";

    // Before the magnifier the ointment just flies back and the ulcer stays. The laser below is
    // turned away in the same way, without its close-up.
    drop("dj_yaogao", "Img_Ky_0");
    game.step(kFlyBack);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_NE(scene()->findRoleOptional("Img_Ky_0"), nullptr);
    drop("dj_jgq02", "Panel_Hit_0");
    game.step(kFlyBack);
    EXPECT_FALSE(game.dialogUp("UIShaJun"));

    drop("dj_nkj01", "Panel_Hit_0");
    EXPECT_TRUE(scene()->isInputBlocked());
    ASSERT_NE(game.find("Clip_Magnifier"), nullptr);
    game.step(1);
    // A touch in the dark neither lifts a prop nor moves the eyes.
    const Vec2 eye = scene()->findRoleOptional("Img_Eye_0")->getPosition();
    GameProbe::touchDown(GameProbe::centreOf(prop("dj_jgq02")));
    game.frames(1);
    GameProbe::touchMove({600, 900});
    game.frames(1);
    GameProbe::touchUp({600, 900});
    // A drag icon that exists but is hidden also counts as nothing lifted.
    EXPECT_EQ(scene()->getDragIcon() == nullptr || !scene()->getDragIcon()->isVisible(), true);
    EXPECT_EQ(scene()->findRoleOptional("Img_Eye_0")->getPosition(), eye);
    // Together with the second before the touch this makes 6.1 seconds, the whole length of the
    // dark. The spray test steps the same time at once.
    game.step(5.1);
    EXPECT_FALSE(scene()->isInputBlocked());
    EXPECT_TRUE(done("dj_nkj01"));
    EXPECT_EQ(game.find("Clip_Magnifier"), nullptr);
    EXPECT_EQ(ulcer->getOpacity(), 255);
    game.step(kFlyBack);

    // One use heals one ulcer, the one nearest to the drop. The ointment is therefore not done
    // until the second ulcer has healed too.
    drop("dj_yaogao", "Img_Ky_1");
    // 0.8 to fly there, 3.2 to treat and 0.8 to fly home, 4.8 seconds in all.
    game.step(0.8 + 3.2 + kFlyBack);
    EXPECT_EQ(scene()->findRoleOptional("Img_Ky_1"), nullptr) << "the nearest ulcer healed";
    EXPECT_FALSE(done("dj_yaogao"));
    drop("dj_yaogao", "Img_Ky_0");
    game.step(0.8 + 3.2 + kFlyBack);
    EXPECT_TRUE(done("dj_yaogao"));

    drop("dj_jgq02", "Panel_Hit_0");
    game.step(0.8 + 1.1);
    killGerms();
    EXPECT_TRUE(done("dj_jgq02"));
    EXPECT_EQ(scene()->getXijunLayout(), nullptr);
    game.step(kFlyBack);
    // The germs gone, the laser only flies home.
    drop("dj_jgq02", "Panel_Hit_0");
    game.step(kFlyBack);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_FALSE(game.dialogUp("UIShaJun"));
}

TEST_F(MouthActions, ADecoyBrushChangesNothingAndTheRealOneBrushesOnce) {
    open(2, 0);
    // The count before the decoy is kept, so the test can show that the decoy cleaned no tooth.
    const int yellow = teethWith("Yellow_Teeth");
    ASSERT_GT(yellow, 0);
    drop("dj_ys", "Panel_Hit_0");
    game.step(1);
    ASSERT_TRUE(game.dialogUp("UISelYaShua"));
    ASSERT_TRUE(game.tap("Img_Prop_1"));  // the plunger
    // 4.85 seconds in all, which ends while the mark is still to be seen; the next step covers its
    // going and the brush's return.
    game.step(0.6 + 0.5 + 0.15 + 3.5 + 0.1);
    EXPECT_NE(game.find("Sprite_PlungerMark"), nullptr) << "the plunger's ring";
    game.step(1 + 0.2);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_EQ(teethWith("Yellow_Teeth"), yellow);
    EXPECT_FALSE(done("dj_ys"));
    EXPECT_EQ(prop("dj_ys")->getColor().r, 0) << "still black";

    drop("dj_ys", "Panel_Hit_0");
    game.step(1);
    ASSERT_TRUE(game.dialogUp("UISelYaShua"));
    EXPECT_EQ(game.find("Img_Prop_1"), nullptr) << "the plunger is not offered twice";
    ASSERT_TRUE(game.tap("Img_Prop_0"));
    game.step(0.6 + 0.5 + 0.1);
    EXPECT_TRUE(done("dj_ys")) << "done as the brushing starts";
    // Four strokes of 1.65 seconds make 6.6, and the flight home follows.
    game.step(4 * (0.75 + 0.9) + kFlyBack);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_EQ(teethWith("Yellow_Teeth"), 0);
    EXPECT_EQ(prop("dj_ys")->getColor().r, 255);

    // A brush that has done its work returns without opening the choice again.
    drop("dj_ys", "Panel_Hit_0");
    game.step(0.1);
    EXPECT_FALSE(game.dialogUp("UISelYaShua"));
    game.step(kFlyBack);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
}

// The dwarf's microscope, bought in the store.
TEST_F(MouthActions, TheMicroscopeReportingOnlyTheIceClearsTheIceAndStaysUnfinished) {
    // Stored before the scene opens, so the microscope is on the bar without its lock and can be
    // lifted.
    engine::KeyValueStore::getInstance().setIntegerForKey("XianWJ", 1);
    open(4, 0);
    ASSERT_GT(teethWith("Ice_Teeth"), 0);
    drop("dj_xwj", "Panel_Hit_0");
    game.step(0.8 + 0.7);
    ASSERT_TRUE(game.dialogUp("UIXianWeiJing"));
    // The magnified mouth covers the whole screen: the scene's background and patient wait unseen.
    engine::Node* background = game.find("Img_Bg");
    engine::Node* patient = game.find("Node_Patient");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(patient, nullptr);
    EXPECT_FALSE(background->isVisible());
    EXPECT_FALSE(patient->isVisible());
    const Vec2 blower = GameProbe::centreOf(game.find("dj_dcf"));
    GameProbe::touchDown(blower);
    game.frames(1);
    GameProbe::touchUp(blower);
    game.step(0.5 + 3.1);
    // Treating the ice inside the close-up sets this state first. The teeth of the scene are
    // updated when the close-up is closed and reports.
    EXPECT_TRUE(TRTeethData::getInstance()->getSmallIceStutas());
    ASSERT_TRUE(game.tap("Button_Close"));
    game.frames(1);
    EXPECT_FALSE(game.dialogUp("UIXianWeiJing"));
    EXPECT_TRUE(background->isVisible());
    EXPECT_TRUE(patient->isVisible());
    EXPECT_EQ(teethWith("Ice_Teeth"), 0);
    // Other work remains under the microscope, so clearing the ice alone does not tick it off.
    EXPECT_FALSE(done("dj_xwj"));
    ASSERT_NE(scene()->getDragIcon(), nullptr);
    EXPECT_TRUE(scene()->getDragIcon()->isVisible()) << "it flies home in sight";
    game.step(kFlyBack);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
}

TEST_F(MouthActions, LeavingWhileAClosedUpIsOpenLeavesNothingBehind) {
    open(2, 0);
    drop("dj_nkj01", "Panel_Hit_0");
    game.step(2);
    // Blocked touches do not stop the back key: the scene can be left in the middle of the dark,
    // and the clip must go with it.
    game.back();  // home in the magnifier's dark
    game.step(0.5);
    EXPECT_EQ(game.screen(), "UISelRole");
    EXPECT_EQ(game.find("Clip_Magnifier"), nullptr);

    open(2, 0);
    // Marking the magnifier as done lets the laser start without playing the dark again.
    TRTeethData::getInstance()->setHuliItemStutas("dj_nkj01", true);
    drop("dj_jgq02", "Panel_Hit_0");
    game.step(0.8 + 1.1);
    ASSERT_TRUE(game.dialogUp("UIShaJun"));
    game.step(1);
    ASSERT_TRUE(game.tap("Panel_Jun"));
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);  // as the home button does
    // Long enough for the tapped germ's animation and the closing of the close-up to have run, had
    // they outlived the scene.
    game.step(4);
    EXPECT_EQ(game.screen(), "UIHead");
    EXPECT_FALSE(game.dialogUp("UIShaJun"));
}

// The vampire's third bar has the probe; his mouth there has two sore gum spots.
TEST_F(MouthActions, TheProbeHealsTheSpotItWasUsedOnAndASpotGoneMeanwhileRemovesNothing) {
    open(2, 2);
    drop("dj_tz", "Img_Pul_0");
    game.step(0.8 + 1.6);
    ASSERT_TRUE(game.dialogUp("UIPulpitis"));
    game.step(0.5);
    // Kept for the second close-up as well, which has its touch area in the same place.
    const engine::Vec2 area = GameProbe::centreOf(game.find("Panel_Touch"));
    GameProbe::touchDown(area);
    game.frames(1);
    GameProbe::touchUp(area);
    game.step(8.6 + kFlyBack);
    EXPECT_EQ(scene()->findRoleOptional("Img_Pul_0"), nullptr);
    EXPECT_NE(scene()->findRoleOptional("Img_Pul_1"), nullptr);
    // One sore spot is left, so the probe is not done yet.
    EXPECT_FALSE(done("dj_tz"));

    drop("dj_tz", "Img_Pul_1");
    game.step(0.8 + 1.6);
    ASSERT_TRUE(game.dialogUp("UIPulpitis"));
    // Renamed while the close-up is open, so the name it reports no longer matches a node. The
    // report must then remove nothing and leave the probe unfinished.
    scene()->findRoleOptional("Img_Pul_1")->setName("Img_Pul_9");  // the spot is not the one reported any more
    game.step(0.5);
    GameProbe::touchDown(area);
    game.frames(1);
    GameProbe::touchUp(area);
    game.step(8.6 + kFlyBack);
    EXPECT_NE(scene()->findRoleOptional("Img_Pul_9"), nullptr);
    EXPECT_FALSE(done("dj_tz"));
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
}

// The girl's second bar: the magnifier and the spray against her germs.
TEST_F(MouthActions, TheSprayWaitsForTheMagnifierAndOnceTheGermsAreGoneOnlyFliesHome) {
    open(1, 1);
    ASSERT_NE(scene()->getXijunLayout(), nullptr);
    // The spray is turned back until the magnifier has been used, although the germs are there
    // from the start.
    drop("dj_pwj", "Panel_Hit_0");
    game.step(kFlyBack);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_FALSE(game.dialogUp("UIShaJun"));

    drop("dj_nkj01", "Panel_Hit_0");
    game.step(6.1 + kFlyBack);
    drop("dj_pwj", "Panel_Hit_0");
    // 2.3 seconds reach into the spraying itself, while the mist still hangs on the drag icon; the
    // rest is stepped below before the germs' close-up is expected.
    game.step(0.8 + 1.5);
    ASSERT_NE(scene()->getDragIcon(), nullptr);
    EXPECT_GT(scene()->getDragIcon()->getChildrenCount(), 0u) << "the mist is on the spray";
    game.step(1.6);
    killGerms();
    EXPECT_TRUE(done("dj_pwj"));
    EXPECT_EQ(scene()->getXijunLayout(), nullptr);
    game.step(kFlyBack);
    // With the germs gone the same drop opens no close-up, and the spray just flies home.
    drop("dj_pwj", "Panel_Hit_0");
    game.step(0.1);
    EXPECT_FALSE(game.dialogUp("UIShaJun"));
    game.step(kFlyBack);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
}

}  // namespace
