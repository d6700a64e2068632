/*
 * Plays the gum treatment screen in the running game and checks when it reports and what. SetUp
 * opens the screen with index 1 and collects each callback in reports; touchArea starts the scrub.
 * The tests step to 0.1 s before the expected report, find reports empty, then step 0.2 s across
 * it.
 */
#include "game/sidescreens/UIPulpitis.h"
#include "tests/game/sidescreens/CloseUpFixture.h"

namespace {

using closeuptest::CloseUp;

class Pulpitis : public CloseUp {
protected:
    void SetUp() override {
        screen = UIPulpitis::create(nullptr);
        screen->setIndex(1);
        screen->addCallBackFunc([this](bool started, int index) { reports.emplace_back(started, index); });
        open(screen);
        game.step(0.9);  // popped in
    }
    void touchArea() {
        const engine::Vec2 at = GameProbe::centreOf(game.find("Panel_Touch"));
        GameProbe::touchDown(at);  // the scrub starts with the finger going down
        game.frames(1);
        GameProbe::touchUp(at);
    }
    engine::Node* inflamed() const { return game.find("yayan_1"); }

    UIPulpitis* screen = nullptr;
    std::vector<std::pair<bool, int>> reports;
};

TEST_F(Pulpitis, ATouchScrubsSixSecondsAndReportsEightAndAHalfSecondsLater) {
    ASSERT_NE(game.find("Sprite_Hint"), nullptr);
    touchArea();
    EXPECT_TRUE(screen->isStarted());
    EXPECT_EQ(game.find("Sprite_Hint"), nullptr);
    EXPECT_NE(game.find("Speite_Yaogao")->getChildrenCount(), 0u) << "the foam rides on the tool";
    game.step(3);
    touchArea();  // a second touch does not restart the scrub
    // Brings the total since the first touch to 8.4 s; a scrub restarted at 3 s would report only
    // at about 11.5 s.
    game.step(8.4 - 3);
    EXPECT_EQ(inflamed()->getOpacity(), 0);
    EXPECT_TRUE(played("Sound/effect2.wav"));
    EXPECT_TRUE(reports.empty());
    game.step(0.2);
    EXPECT_EQ(reports, (std::vector<std::pair<bool, int>>{{true, 1}}));
    EXPECT_FALSE(game.dialogUp("UIPulpitis"));
}

TEST_F(Pulpitis, ClosedBeforeTheTouchReportsNotStartedAndTheGumStaysSore) {
    ASSERT_TRUE(game.tap("Button_Close"));
    // Closing takes 1.5 s up to the report, which falls between this step and the next.
    game.step(1.4);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(inflamed()->getOpacity(), 255);
    game.step(0.2);
    EXPECT_EQ(reports, (std::vector<std::pair<bool, int>>{{false, 1}}));
}

TEST_F(Pulpitis, ClosedOneSecondIntoTheScrubReportsStartedAtTwoAndAHalfSeconds) {
    touchArea();
    game.step(1);
    game.back();
    game.step(1.4);
    EXPECT_TRUE(reports.empty());
    EXPECT_GT(inflamed()->getOpacity(), 0) << "still fading";
    game.step(0.2);
    EXPECT_EQ(reports, (std::vector<std::pair<bool, int>>{{true, 1}}));
    // Carries the time since the touch to 8.6 s, past the 8.5 s at which an undisturbed scrub
    // reports, to show that closing cancelled that report.
    game.step(6);
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
