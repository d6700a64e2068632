/*
 * Drives the headless game from its logo to the main menu and checks what a player would see and
 * hear there and what ends up in the store. Game time moves only when a test steps it, so a button
 * that was just tapped stays in its squash until the test steps past it. The Menu fixture does the
 * waiting in its constructor and hands each test an idle menu. Tests that need online values or a
 * stored flag in place before the menu appears build their own HeadlessGame and step it
 * themselves.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/data/PublicData.h"
#include "game/screens/UIHead.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

using gametest::GameOptions;
using gametest::HeadlessGame;
using MusicState = engine::RecordingAudio::MusicState;

// Lies between the two moments the logo test pins down: at 4.9 s the logo is still up, at 5.1 s
// the menu is there.
constexpr double kLogoSeconds = 5.05;
constexpr double kEntranceSeconds = 2.2;  // figures, title, start button and its extras all in
constexpr double kPressSeconds = 0.65;    // the squash of a pressed button

// The game at the idle menu.
class Menu : public testing::Test {
protected:
    // Steps 5.05 + 2.2 = 7.25 s of game time before a test body runs, so both constants must cover
    // their phase or the taps meet widgets that are not ready.
    explicit Menu(GameOptions options = {}) : game_(std::move(options)) {
        game_.step(kLogoSeconds);
        game_.step(kEntranceSeconds);
    }

    // Null while any other screen is current, which is why tests calling through it assert on it
    // first.
    UIHead* menu() const { return dynamic_cast<UIHead*>(GameManager::getInstance()->getCurrentScreen()); }
    // Gives "" when the button is missing or of another type, so the comparison in the test fails
    // instead of the process crashing.
    std::string musicImage() const {
        auto* button = dynamic_cast<engine::Button*>(game_.find("Button_Music"));
        return button ? button->getNormalImage().getName() : "";
    }
    // Counts the dialogs by their OK buttons, because dialogUp tells only whether one is up, not
    // how many are stacked.
    int exitDialogs() const { return static_cast<int>(GameProbe::findAll("Button_OK").size()); }

    HeadlessGame game_;
};

TEST(LogoScreen, ShowsFiveSecondsIgnoringBackThenTheMenu) {
    HeadlessGame game;
    EXPECT_EQ(game.screen(), "UILogo");
    // Back is pressed at 4.9 s, shortly before the change of screens. A press that was kept for
    // later would show up as an exit dialog over the menu, hence the last check.
    game.step(4.9);
    game.back();
    EXPECT_EQ(game.screen(), "UILogo");
    game.step(0.2);
    EXPECT_EQ(game.screen(), "UIHead");
    EXPECT_FALSE(game.dialogUp("UIExit"));
}

TEST_F(Menu, EntranceEndsWithEverythingShownAndTheBrushBrushing) {
    ASSERT_EQ(game_.screen(), "UIHead");
    for (const char* name : {"Sprite_Role_0", "Sprite_Role_1", "Sprite_Name", "Button_Start", "Start_Sub", "Sprite_YaShua"}) {
        engine::Node* node = game_.find(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_TRUE(node->isVisible()) << name;
    }
    EXPECT_NEAR(game_.find("Sprite_Name")->getScale(), 1, 1e-4);
    // Looser than the title's check: any scale from 0.9 to 1.1 passes, so the button need not be
    // exactly at rest.
    EXPECT_NEAR(game_.find("Button_Start")->getScale(), 1, 0.1);

    engine::Node* brush = game_.find("Sprite_YaShua");
    bool foam = false;
    // The foam is recognised by its type, not by a name; one particle system among the brush's
    // children is enough.
    for (engine::Node* child : brush->getChildren())
        foam = foam || dynamic_cast<engine::ParticleSystem*>(child);
    EXPECT_TRUE(foam);
    const engine::Vec2 before = brush->getPosition();
    game_.step(0.1);
    EXPECT_NE(brush->getPosition(), before);

    // Hidden by the menu; every banner refresh since routes it again, still hidden.
    const std::vector<host::FakeHost::Call> banners = game_.host().callsTo("showAdView");
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_FALSE(banners.empty());
    for (const host::FakeHost::Call& call : banners)
        EXPECT_EQ(call.arguments, std::vector<std::string>{"0"});
    EXPECT_FALSE(game_.find("Button_Free")->isVisible());
}

TEST_F(Menu, StartActsOnceThenOpensThePatientSelection) {
    ASSERT_TRUE(game_.tap("Button_Start"));
    std::string why;
    // No time is stepped between the two taps, so the second one meets the button in its squash.
    // The single sound effect afterwards shows that the refused tap set nothing off.
    EXPECT_FALSE(game_.tap("Button_Start", &why)) << "its touch is off during the squash";
    EXPECT_EQ(game_.audio().effects.size(), 1u);
    EXPECT_EQ(game_.audio().effects.front().file, "Sound/btn_click.wav");
    EXPECT_EQ(game_.screen(), "UIHead");
    game_.step(kPressSeconds);
    EXPECT_EQ(game_.screen(), "UISelRole");
}

TEST_F(Menu, MusicSwitchSilencesAndRestoresAndSurvivesARestart) {
    ASSERT_EQ(musicImage(), "ImgRes/btn_Sound.png");
    ASSERT_TRUE(game_.tap("Button_Music"));
    EXPECT_EQ(game_.audio().musicState, MusicState::Paused);
    EXPECT_FLOAT_EQ(game_.audio().effectsVolume, 0);
    EXPECT_EQ(game_.key("MusicOption"), "0");
    // The picture with "_on" in its name belongs to the silenced state, the one without it to
    // playing music.
    EXPECT_EQ(musicImage(), "ImgRes/btn_Sound_on.png");

    std::string why;
    EXPECT_FALSE(game_.tap("Button_Music", &why)) << "touch stays off during the squash";
    game_.step(kPressSeconds);
    ASSERT_TRUE(game_.tap("Button_Music", &why)) << why;
    EXPECT_EQ(game_.audio().musicState, MusicState::Playing);
    EXPECT_FLOAT_EQ(game_.audio().effectsVolume, 1);
    EXPECT_EQ(game_.key("MusicOption"), "1");

    game_.step(kPressSeconds);
    // The taps have gone off, on, off, so the game restarts silenced; a start that fell back to
    // playing at full volume would fail the checks below.
    ASSERT_TRUE(game_.tap("Button_Music"));
    game_.restart();
    game_.step(kLogoSeconds);
    EXPECT_EQ(game_.audio().musicState, MusicState::Paused);
    EXPECT_FLOAT_EQ(game_.audio().effectsVolume, 0);
    EXPECT_EQ(musicImage(), "ImgRes/btn_Sound_on.png");
}

TEST_F(Menu, BackOpensOneExitDialogThatNoClosesAndOkEndsTheGame) {
    game_.back();
    ASSERT_TRUE(game_.dialogUp("UIExit"));
    // A second back while the dialog is up must not stack another one on top.
    game_.back();
    EXPECT_EQ(exitDialogs(), 1);
    EXPECT_FALSE(game_.tap("Button_Start")) << "the dialog's backdrop covers the menu";

    auto* question = dynamic_cast<engine::LabelBMFont*>(game_.find("@Text_Word"));
    ASSERT_NE(question, nullptr);
    EXPECT_FLOAT_EQ(question->getLineWidth(), 370);
    EXPECT_EQ(question->getFntFile(), "fonts/fontBlack28_1_en.fnt");
    EXPECT_FALSE(question->getString().empty());
    // The widget's name doubles as a placeholder here: a label still showing it would pass the
    // check for non-empty text, so it is ruled out separately.
    EXPECT_NE(question->getString(), "@Text_Word");

    ASSERT_TRUE(game_.tap("Button_NO"));
    EXPECT_FALSE(game_.dialogUp("UIExit"));
    // Opened anew after each way of closing it, which also shows that neither the No nor the Close
    // button leaves the back key dead.
    game_.back();
    ASSERT_TRUE(game_.dialogUp("UIExit"));
    ASSERT_TRUE(game_.tap("Button_Close"));
    EXPECT_FALSE(game_.dialogUp("UIExit"));

    game_.back();
    ASSERT_TRUE(game_.tap("Button_OK"));
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST_F(Menu, BackKeyIsDisarmedOnceAfterTheMiniGamePackCloses) {
    ASSERT_NE(menu(), nullptr);
    // Changed in the store and not through the button, so the checks after the callback show that
    // it applies the stored setting to the audio.
    engine::KeyValueStore::getInstance().setIntegerForKey("MusicOption", 0);
    menu()->miniGamesCallBack(-1);
    EXPECT_EQ(game_.audio().events.back(), "effectsVolume 0");
    EXPECT_EQ(game_.audio().musicState, MusicState::Paused);

    // The callback makes the menu swallow exactly one back press: the first does nothing, the
    // second opens the dialog as usual.
    game_.back();
    EXPECT_FALSE(game_.dialogUp("UIExit"));
    game_.back();
    EXPECT_TRUE(game_.dialogUp("UIExit"));
}

TEST_F(Menu, AWonMiniGamePaysOneGoldThroughTheReward) {
    ASSERT_NE(menu(), nullptr);
    menu()->miniGamesCallBack(1);
    EXPECT_EQ(game_.key("Gold"), "1");
    EXPECT_TRUE(game_.dialogUp("UIReward"));
    // Sent while the reward is still up; the gold has to stay at 1 to the end of the test.
    menu()->miniGamesCallBack(0);  // ignored
    // Nobody taps the reward away: it has to be gone by itself within 3.1 s.
    game_.step(3.1);
    EXPECT_FALSE(game_.dialogUp("UIReward"));
    EXPECT_EQ(game_.key("Gold"), "1");
}

TEST_F(Menu, MiniButtonOpensTheGameSelectorOverTheMenu) {
    ASSERT_TRUE(game_.tap("Button_Mini"));
    game_.step(0.4);
    EXPECT_TRUE(game_.dialogUp("miniGameSelector"));
    EXPECT_EQ(game_.screen(), "UIHead");
}

// The two online values as the game receives them, as text, followed by what the menu must make of
// them.
struct OnlineCase {
    const char* name;
    const char* freeGems;
    const char* activity;
    bool promotionShown;
    bool activityOffered;
};

// The promotion needs the exact text "true": "True" and "1" leave it hidden. The activity works
// the other way round: a name such as "spring" offers the gift, while "" and "false" do not.
const OnlineCase kOnlineCases[] = {
    {"AllOff", "", "", false, false},
    {"ExactTrueOnly", "True", "false", false, false},
    {"DigitIsNotTrue", "1", "", false, false},
    {"PromotionOn", "true", "", true, false},
    {"ActivityOn", "", "spring", false, true},
};

class OnlineSwitches : public testing::TestWithParam<OnlineCase> {};

TEST_P(OnlineSwitches, DecideThePromotionButtonAndTheActivityGift) {
    const OnlineCase& c = GetParam();
    GameOptions options;
    // The values go in before the game is built, as the menu decides on both while it comes up.
    options.online = {{"OnLine_FreeGems", c.freeGems}, {"OnLine_Activity", c.activity}};
    HeadlessGame game(options);
    game.step(kLogoSeconds + kEntranceSeconds);
    ASSERT_EQ(game.screen(), "UIHead");
    EXPECT_EQ(game.find("Button_Free")->isVisible(), c.promotionShown);
    EXPECT_EQ(game.dialogUp("UIActivity"), c.activityOffered);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Menu, OnlineSwitches, testing::ValuesIn(kOnlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuOnline, CollectedActivityIsNotOfferedAgain) {
    GameOptions options;
    options.online = {{"OnLine_Activity", "spring"}};
    HeadlessGame game(options);
    // The flag is stored under the activity's own name, and during the logo, so that the menu
    // finds it when it appears. The ActivityOn case above is the same run without the flag, and
    // there the gift is offered.
    engine::KeyValueStore::getInstance().setBoolForKey("spring", true);
    game.step(kLogoSeconds + kEntranceSeconds);
    EXPECT_FALSE(game.dialogUp("UIActivity"));
}

TEST(MenuOnline, NewMarkShowsWhileSomePromotedAppIsNotInstalled) {
    GameOptions options;
    options.online = {{"OnLine_FreeGems", "true"}};
    HeadlessGame game(options);
    game.step(kLogoSeconds + kEntranceSeconds);
    ASSERT_TRUE(game.find("Button_Free")->isVisible());
    EXPECT_TRUE(game.find("ms_new_tip")->isVisible());

    // An app counts as installed once the flag under its name_en is set; one left unset would keep
    // the mark up.
    for (const GamePublicData& app : PublicData::getInstance()->getData())
        engine::KeyValueStore::getInstance().setBoolForKey(app.name_en, true);
    dynamic_cast<UIHead*>(GameManager::getInstance()->getCurrentScreen())->updateMoreGames();
    EXPECT_FALSE(game.find("ms_new_tip")->isVisible());
}

}  // namespace
