/*
 * Plays the microscope screen, where each of three problems (ice, ulcers, germs) is cured by
 * dragging a tool, and checks the lens that uncovers them. openScope opens a screen whose callback
 * raises done; useTool presses, drags and lets go, after which the tool glides over and works for
 * about 3 s. Each cure sets a flag in TRTeethData that outlasts the screen. The screen closes
 * itself once all three flags are set.
 */
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "game/sidescreens/UIXianWeiJing.h"
#include "tests/game/sidescreens/CloseUpFixture.h"

namespace {

using closeuptest::CloseUp;
using engine::Vec2;

constexpr double kApproach = 0.5;

class Microscope : public CloseUp {
protected:
    void SetUp() override { openScope(); }
    // Kept apart from SetUp so that a test can open a second visit. screen then points to the new
    // one, while done goes on counting over both.
    void openScope() {
        screen = UIXianWeiJing::create(nullptr);
        screen->addXwjCallBackFunc([this] { ++done; });
        open(screen);
    }
    // Presses the tool, drags the finger to `to` and lets go there.
    void useTool(const std::string& tool, const Vec2& to = {320, 700}) {
        const Vec2 from = GameProbe::centreOf(game.find(tool));
        GameProbe::touchDown(from);
        game.frames(1);
        // Three moves with a frame after each, so the screen sees a drag and not a jump.
        for (int i = 1; i <= 3; ++i) {
            GameProbe::touchMove(from + (to - from) * (static_cast<float>(i) / 3.0f));
            game.frames(1);
        }
        GameProbe::touchUp(to);
        game.frames(1);
    }
    bool up() const { return game.dialogUp("UIXianWeiJing"); }
    Vec2 lensAt() const { return screen->getLens()->getPosition(); }
    // Sprays the patch, waits for the hunt to open, kills its five germs after the pop-in and
    // waits for its report. A failed ASSERT leaves only this helper, not the calling test.
    void killPatch() {
        useTool("dj_pwj");
        game.step(kApproach + 3.1);
        ASSERT_TRUE(game.dialogUp("UIShaJun"));
        game.step(0.9);
        EXPECT_EQ(killGerms(), 5);
        game.step(3.6);
    }

    UIXianWeiJing* screen = nullptr;
    int done = 0;
};

TEST_F(Microscope, TheDarknessHasALensShapedHoleThatFollowsTheLens) {
    engine::Node* clip = game.find("Clip_Dark");
    ASSERT_NE(clip, nullptr);
    auto* clipping = dynamic_cast<engine::ClippingNode*>(clip);
    ASSERT_NE(clipping, nullptr);
    // Inverted, the clipping draws its content outside the stencil. The stencil is the lens node
    // itself, so the hole moves with it and needs no copying of positions.
    EXPECT_TRUE(clipping->isInverted());
    EXPECT_FLOAT_EQ(clipping->getAlphaThreshold(), 0.02f);
    EXPECT_EQ(clipping->getStencil(), screen->getLens());
}

TEST_F(Microscope, TheAirBlowerLetGoAnywhereMeltsTheIce) {
    TRTeethData* data = TRTeethData::getInstance();
    useTool("dj_dcf", {600, 900});
    EXPECT_NE(screen->getToolCopy(), nullptr);
    game.step(kApproach + 0.1);
    EXPECT_TRUE(played("Sound/chuifeng.wav"));
    game.step(2);
    EXPECT_EQ(game.find("Img_BingYa"), nullptr);
    // About 2.6 s after release the ice is gone from view, but the flag waits for the end of the
    // tool's work.
    EXPECT_FALSE(data->getSmallIceStutas());
    game.step(1);
    EXPECT_TRUE(data->getSmallIceStutas());
    EXPECT_EQ(screen->getToolCopy(), nullptr);
    // With the ice gone the blower has no target: its copy goes at once and nothing changes.
    useTool("dj_dcf");
    EXPECT_EQ(screen->getToolCopy(), nullptr);
    EXPECT_TRUE(up());
}

TEST_F(Microscope, TwoUlcersNeedTwoOintmentsAndATouchedToolWaitsItsTurn) {
    TRTeethData* data = TRTeethData::getInstance();
    useTool("dj_yaogao");
    engine::Node* copy = screen->getToolCopy();
    game.step(1);
    useTool("dj_dcf");  // pressed while the ointment works: refused
    // The same node as before: the refused press neither replaced the working copy nor made a
    // second one.
    EXPECT_EQ(screen->getToolCopy(), copy);
    ASSERT_NE(game.find("Img_BingYa"), nullptr);
    game.step(kApproach + 3.1);
    EXPECT_EQ(game.find("Img_KuiYang_L"), nullptr);
    EXPECT_NE(game.find("Img_KuiYang_R"), nullptr);
    EXPECT_FALSE(data->getSmallKYStutas());
    // The refused blower was not queued either; the ice is untouched after the ointment has
    // finished.
    EXPECT_FALSE(data->getSmallIceStutas());
    useTool("dj_yaogao");
    game.step(kApproach + 3.2);
    EXPECT_EQ(game.find("Img_KuiYang_R"), nullptr);
    EXPECT_TRUE(data->getSmallKYStutas());
    EXPECT_EQ(done, 0);
}

TEST_F(Microscope, TheLensStopsShortOfTheBorderAndFollowsAgainWithoutAJump) {
    const Vec2 start = lensAt();
    const float lw = screen->getLens()->getContentSize().width;
    GameProbe::touchDown(start + Vec2(10, 0));
    game.frames(1);
    GameProbe::touchMove(start + Vec2(40, 0));
    game.frames(1);
    // The finger went from 10 to 40 right of the lens centre. The lens moves by that travel of 30
    // and does not snap its centre to the finger.
    EXPECT_NEAR(lensAt().x, start.x + 30, 0.5);
    // Too near the left edge: the lens stays where it was.
    const Vec2 held = lensAt();
    GameProbe::touchMove({0.1f * lw, start.y});
    game.frames(1);
    EXPECT_EQ(lensAt(), held);
    // Back from there it moves by the finger's travel from where it was held.
    GameProbe::touchMove({0.1f * lw + 50, start.y});
    game.frames(1);
    EXPECT_NEAR(lensAt().x, held.x + 50, 0.5);
    GameProbe::touchUp({0.1f * lw + 50, start.y});
    game.frames(1);
    EXPECT_TRUE(screen->isGrabbed());
    // A sprayer's press glides the lens onto the germ patch.
    useTool("dj_pwj");
    // Just past the 0.5 s approach, while the sprayer is still working and before the hunt opens.
    game.step(0.55);
    EXPECT_NEAR(lensAt().x, GameProbe::centreOf(game.find("Panel_XiJun")).x, 1);
}

TEST_F(Microscope, AnyOrderClosesAtTheThirdAndASecondVisitNeedsOnlyWhatIsMissing) {
    TRTeethData* data = TRTeethData::getInstance();
    killPatch();
    EXPECT_TRUE(data->getSmallXJStutas());
    EXPECT_EQ(game.find("Panel_XiJun"), nullptr);
    useTool("dj_dcf");
    game.step(kApproach + 3.1);
    EXPECT_TRUE(up());
    // Closed early: the callback runs and the flags stay.
    ASSERT_TRUE(game.tap("Button_Close"));
    // One frame is enough, as this screen closes without an out animation.
    game.frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(up());
    EXPECT_TRUE(data->getSmallIceStutas());

    // The ice and germ flags are still set, so only the ulcers are missing, though all problems
    // are on show. They take two ointments, and the first must not close the screen.
    openScope();
    EXPECT_NE(game.find("Img_BingYa"), nullptr) << "every problem shows again";
    useTool("dj_yaogao");
    game.step(kApproach + 3.2);
    EXPECT_TRUE(up());
    useTool("dj_yaogao");
    game.step(kApproach + 3.2);
    EXPECT_EQ(done, 2) << "the second visit closed itself at its only missing problem";
    EXPECT_FALSE(up());
}

TEST_F(Microscope, AGermHuntClosedEarlyLeavesThePatchAndTheSprayerWorksAgain) {
    useTool("dj_pwj");
    game.step(kApproach + 3.1);
    ASSERT_TRUE(game.dialogUp("UIShaJun"));
    game.back();  // the back key goes to the newest screen: the hunt
    // Covers the 1.5 s from closing the hunt to its removal.
    game.step(1.6);
    EXPECT_FALSE(game.dialogUp("UIShaJun"));
    EXPECT_TRUE(up());
    EXPECT_NE(game.find("Panel_XiJun"), nullptr);
    EXPECT_FALSE(TRTeethData::getInstance()->getSmallXJStutas());
    killPatch();
    EXPECT_TRUE(TRTeethData::getInstance()->getSmallXJStutas());
}

TEST_F(Microscope, ClosedWhileItsGermHuntIsUpHearsNothingFromIt) {
    useTool("dj_pwj");
    game.step(kApproach + 3.1);
    ASSERT_TRUE(game.dialogUp("UIShaJun"));
    // Called on the screen directly, because game.back() would go to the hunt on top. The hunt
    // outlives the microscope here, and its end must neither reach the closed screen nor set the
    // germ flag.
    screen->backKeyPressed();
    EXPECT_EQ(done, 1);
    game.step(0.9);
    EXPECT_EQ(killGerms(), 5);
    game.step(3.6);
    EXPECT_FALSE(TRTeethData::getInstance()->getSmallXJStutas());
}

}  // namespace
