#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/UITeeth.h"
#include "game/ui/BaseNode.h"
#include "tests/game/treatment/TreatmentFixture.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using engine::Vec2;
using gametest::HeadlessGame;
using treatmenttest::kToothY;
using treatmenttest::toothX;

constexpr double kLampSeconds = 0.6 + 1.0 + 0.1;  // the mask's wait and fade
constexpr double kFlyBackSeconds = 0.8;           // the longest flight home
constexpr double kPressSeconds = 0.65;            // a pressed button's squash
constexpr double kDrillSeconds = 5.0;             // the drill's approach, 3 s of drilling, the flight home
const Vec2 kNowhere{600, 640};                    // no target of any fixture prop near

engine::EventDispatcher& dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

// The game with our own patient, opened straight on the treatment scene.
class Treatment : public testing::Test {
protected:
    void SetUp() override { useFixture(); }

    void useFixture(const treatmenttest::RoleLayoutOptions& options = {}) {
        treatmenttest::writeFixture(fixture, options);
        engine::FileUtils::getInstance().addSearchPath(fixture.path(), true);
        engine::FileUtils::getInstance().purgeCachedEntries();
    }

    void open() {
        TRTeethData::getInstance()->setRoleResPath(0);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        game.step(0.1);
        ASSERT_EQ(game.screen(), "UITeeth");
    }
    void openLit() {
        open();
        ASSERT_TRUE(game.tap("Img_Light"));
        game.step(kLampSeconds);
    }

    UITeeth* scene() const { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }
    engine::Node* barProp(const std::string& name) const { return scene()->getTargetProp(name); }
    Vec2 propAt(const std::string& name) const { return GameProbe::centreOf(barProp(name)); }
    Vec2 toothAt(int id) const { return {toothX(id), kToothY}; }

    // Picks the prop up and moves the finger to `to` in a few steps; the finger stays down.
    void lift(const std::string& name, const Vec2& grab = {}) {
        GameProbe::touchDown(propAt(name) + grab);
        game.frames(1);
    }
    void moveTo(const Vec2& from, const Vec2& to) {
        for (int i = 1; i <= 4; ++i) {
            GameProbe::touchMove(from + (to - from) * (static_cast<float>(i) / 4.0f));
            game.frames(1);
        }
    }
    void dragAndDrop(const std::string& name, const Vec2& to) {
        const Vec2 from = propAt(name);
        lift(name);
        moveTo(from, to);
        GameProbe::touchUp(to);
        game.frames(1);
    }

    bool touchable(const std::string& name) const {
        engine::Widget* widget = game.widget(name);
        return widget && widget->isTouchEnabled();
    }
    bool shown(const std::string& name) const {
        engine::Node* node = scene()->findRoleOptional(name);
        return node && node->isVisible();
    }
    bool pulsing(const std::string& name) const {
        engine::Node* prop = barProp(name);
        return prop && prop->getNumberOfRunningActions() > 0;
    }
    std::vector<std::string> pulsingProps() const {
        std::vector<std::string> names;
        for (engine::Node* prop : scene()->getPropBar()->getChildren())
            if (prop->getNumberOfRunningActions() > 0)
                names.push_back(prop->getName());
        return names;
    }
    bool spriteShows(const std::string& name, const std::string& frame) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(scene()->findRoleOptional(name));
        return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().findSpriteFrame(frame));
    }
    std::string toothPicture(int id) const {
        auto* image = dynamic_cast<engine::ImageView*>(scene()->findRoleOptional("Img_Teeth_" + std::to_string(id)));
        return image ? image->getImage().getName() : "(none)";
    }
    // The tooth tools of the fixture have nothing left to treat, so a drop only flies home.
    // Every defect cleared and the teeth brushed already, so a dropped prop only flies home.
    void noToothLeftToTreat() const {
        for (const std::string& kind : TRTeethData::defectKindNames())
            TRTeethData::getInstance()->clearTeethStutasAll(kind);
        TRTeethData::getInstance()->getSelShuaZiStutas()[0] = true;
    }
    // Nodes of that name left anywhere in the running scene.
    std::size_t count(const std::string& name) const { return GameProbe::findAll(name).size(); }

    gametest::ScratchDir fixture;
    HeadlessGame game;
};

TEST_F(Treatment, EveryVariantComesUpAndLoadsTheFilesNamedAfterIt) {
    std::set<int> seen;
    for (int visit = 0; visit < 40 && seen.size() < 4; ++visit) {
        open();
        const int v = scene()->getVariant();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        EXPECT_EQ(scene()->getPropLayout()->getLayoutFile(), "UIProp_Boy_" + std::to_string(v) + ".csb");
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Treatment, TeethAndMouthFollowTheRecords) {
    open();
    // Crooked wins over tartar; the holes are overlays named after their kind.
    EXPECT_EQ(toothPicture(2), "tooth_skew.png");
    EXPECT_EQ(toothPicture(1), "tooth.png");
    engine::Node* tooth1 = scene()->findRoleOptional("Img_Teeth_1");
    EXPECT_EQ(tooth1->getTag(), 1);
    ASSERT_NE(tooth1->getChildByName("Hole_Teeth"), nullptr);
    EXPECT_NE(scene()->findRoleOptional("Img_Teeth_4")->getChildByName("Stain_Teeth"), nullptr);

    TRTeethData::getInstance()->clearTeethStutas("Skew_Teeth", 2);
    TRTeethData::getInstance()->clearTeethStutas("Hole_Teeth", 1);
    engine::Node* stain = scene()->findRoleOptional("Img_Teeth_4")->getChildByName("Stain_Teeth");
    scene()->updateTeeth();
    EXPECT_EQ(toothPicture(2), "tooth_stone.png");
    EXPECT_EQ(tooth1->getChildByName("Hole_Teeth"), nullptr);
    EXPECT_EQ(scene()->findRoleOptional("Img_Teeth_4")->getChildByName("Stain_Teeth"), stain);  // left as it was

    // Mouth record: bacteria and ulcers on, gum spots and saliva off, water on.
    ASSERT_NE(scene()->getXijunLayout(), nullptr);
    EXPECT_EQ(scene()->getXijunLayout()->getParent(), scene()->findRoleOptional("Sprite_Mouth_0"));
    EXPECT_NE(scene()->findRoleOptional("Img_Ky_0"), nullptr);
    EXPECT_EQ(scene()->findRoleOptional("Img_Pul_0"), nullptr);
    EXPECT_EQ(scene()->findRoleOptional("Panel_KouShui"), nullptr);
    EXPECT_NE(scene()->findRoleOptional("Panel_Shui"), nullptr);
    EXPECT_FALSE(shown("Sprite_Yagu_0"));
    EXPECT_FALSE(shown("Sprite_Tears_0"));
}

TEST_F(Treatment, TheMouthStaysDarkAndThePropsStillUntilTheLamp) {
    open();
    engine::Node* mask = scene()->getBlackMask();
    ASSERT_NE(mask, nullptr);
    engine::Node* mouth = scene()->findRoleOptional("Sprite_Mouth_0");
    EXPECT_EQ(mask->getParent(), mouth->getParent());
    EXPECT_GT(mask->getLocalZOrder(), scene()->findRoleOptional("Panel_Teeth")->getLocalZOrder());
    EXPECT_EQ(mask->getOpacity(), 200);
    EXPECT_EQ(mask->getPosition(), mouth->getPosition());
    ASSERT_NE(scene()->getHintHand(), nullptr);
    EXPECT_GT(GameProbe::centreOf(scene()->getHintHand()).x, 500.0f);  // at the lamp

    // Props cannot be lifted in the dark, nor the bar paged.
    EXPECT_FALSE(touchable("dj_zt01"));
    EXPECT_FALSE(touchable("Button_ChangeRight"));
    lift("dj_zt01");
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    GameProbe::touchUp(propAt("dj_zt01"));

    ASSERT_TRUE(game.tap("Img_Light"));
    EXPECT_EQ(scene()->getHintHand(), nullptr);
    EXPECT_EQ(scene()->findRoleOptional("Img_ColorLight")->getOpacity(), 255);
    game.step(0.5);
    EXPECT_NE(scene()->getBlackMask(), nullptr);  // still waiting, then fading
    EXPECT_FALSE(touchable("dj_zt01"));
    game.step(kLampSeconds - 0.5);
    EXPECT_EQ(scene()->getBlackMask(), nullptr);
    EXPECT_EQ(scene()->findRoleOptional("Sprite_Light"), nullptr);
    EXPECT_TRUE(touchable("dj_zt01"));
    EXPECT_FALSE(touchable("Img_Light"));  // a second tap does nothing
    game.step(1.1);
    EXPECT_EQ(scene()->findRoleOptional("Node_Lamp"), nullptr);  // the lamp's arm slid away

    // The first prop pulses, and the hand shows the way from it to the teeth.
    EXPECT_EQ(pulsingProps(), std::vector<std::string>{"dj_zt01"});
    ASSERT_NE(scene()->getHintHand(), nullptr);
    lift("dj_zt01");
    EXPECT_NE(scene()->getDragIcon(), nullptr);
    EXPECT_EQ(scene()->getHintHand(), nullptr);
    EXPECT_TRUE(touchable("Button_ChangeRight"));
}

TEST_F(Treatment, ALiftedPropIsAFloatingCopyThatKeepsTheGrabOffset) {
    openLit();
    const Vec2 grab{10, -6};
    lift("dj_zt01", grab);
    engine::Node* icon = scene()->getDragIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getName(), "dj_zt01");
    EXPECT_FALSE(barProp("dj_zt01")->isVisible());
    EXPECT_TRUE(scene()->isFrightened());
    EXPECT_TRUE(spriteShows("Sprite_Face", "Boy/face_2.png"));
    // The help text and the arrows of the two holes.
    EXPECT_TRUE(spriteShows("Sprite_Help", "help_dj_zt01.png"));
    EXPECT_TRUE(shown("Sprite_Help"));
    EXPECT_TRUE(shown("jt_1"));
    EXPECT_FALSE(shown("jt_2"));
    EXPECT_TRUE(shown("jt_3"));

    const Vec2 finger{300, 700};
    GameProbe::touchMove(finger);
    game.frames(1);
    const Vec2 at = UITeeth::worldPositionOf(icon);
    EXPECT_NEAR(at.x, finger.x - grab.x, 0.5f);
    EXPECT_NEAR(at.y, finger.y - grab.y, 0.5f);
    EXPECT_FLOAT_EQ(icon->getRotation(), -45.0f);  // the drill tilts as it rises, up to 45 degrees
    GameProbe::touchMove({300, 300});
    game.frames(1);
    EXPECT_FLOAT_EQ(icon->getRotation(), -30.0f);

    // The eyes stay still while the patient is frightened, and follow the finger after.
    const Vec2 eye = scene()->findRoleOptional("Img_Eye_0")->getPosition();
    GameProbe::touchMove({20, 700});
    game.frames(1);
    EXPECT_EQ(scene()->findRoleOptional("Img_Eye_0")->getPosition(), eye);
    game.step(1.0);
    EXPECT_FALSE(scene()->isFrightened());
    GameProbe::touchMove({20, 700});
    game.frames(1);
    EXPECT_LT(scene()->findRoleOptional("Img_Eye_0")->getPositionX(), eye.x);
    GameProbe::touchUp({20, 700});
}

TEST_F(Treatment, ADropWithNoTargetLeftFliesBackWithoutAnAction) {
    openLit();
    noToothLeftToTreat();
    dragAndDrop("dj_zt01", kNowhere);
    EXPECT_FALSE(scene()->isDragging());
    ASSERT_NE(scene()->getDragIcon(), nullptr);  // flying home
    EXPECT_FALSE(shown("jt_1"));
    game.step(kFlyBackSeconds);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_TRUE(barProp("dj_zt01")->isVisible());
    EXPECT_EQ(count("dj_zt01"), 1u);
    EXPECT_FALSE(game.log().contains("dj_zt01 was used on its target"));
    EXPECT_FALSE(TRTeethData::getInstance()->getHuliItemStutas("dj_zt01"));
    EXPECT_EQ(pulsingProps(), std::vector<std::string>{"dj_zt01"});
    EXPECT_EQ(scene()->getHintHand(), nullptr);  // the hand showed the way once
}

TEST_F(Treatment, TouchingTheTargetActsBeforeTheFingerIsLifted) {
    openLit();
    const Vec2 from = propAt("dj_zt01");
    lift("dj_zt01");
    moveTo(from, toothAt(3));
    GameProbe::touchMove(toothAt(3));  // the icon is on the hole now
    game.frames(1);
    EXPECT_FALSE(scene()->isDragging());
    EXPECT_TRUE(game.log().contains("dj_zt01 was used on its target"));
    GameProbe::touchMove(kNowhere);  // the icon belongs to the action: it no longer follows
    game.frames(1);
    EXPECT_GT(UITeeth::worldPositionOf(scene()->getDragIcon()).y, 300.0f);
    GameProbe::touchUp(kNowhere);
    game.step(kDrillSeconds);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);

    // A prop on its target also acts when let go there; a target on a tooth of another kind
    // does not count (the drill still works on the hole nearest to where it was let go).
    game.log().clear();
    dragAndDrop("dj_zt01", toothAt(2));
    game.step(kDrillSeconds);
    EXPECT_FALSE(game.log().contains("was used on its target"));
    dragAndDrop("dj_ys", {320, 480});  // the brush's hit area
    game.step(kFlyBackSeconds);
    EXPECT_TRUE(game.log().contains("dj_ys was used on its target"));
}

TEST_F(Treatment, LockedAndUnknownPropsOnTheBar) {
    openLit();
    engine::Node* pliers = barProp("dj_qz");
    EXPECT_EQ(pliers->getColor().r, 125);
    EXPECT_EQ(pliers->getChildByName("Panel_Lock")->getColor().r, 255);
    lift("dj_qz");
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_TRUE(pliers->isVisible());
    GameProbe::touchUp(propAt("dj_qz"));
    game.frames(1);
    EXPECT_TRUE(game.dialogUp("UIXunWen"));  // asked how to unlock it instead
    game.back();
    game.step(0.7);

    engine::Node* handpiece = barProp("dj_yksj");
    EXPECT_EQ(handpiece->getColor().r, 0);
    EXPECT_EQ(handpiece->getChildByName("Sprite_WenHao")->getColor().r, 255);
    lift("dj_yksj");  // an unknown prop lifts as a black copy
    ASSERT_NE(scene()->getDragIcon(), nullptr);
    EXPECT_EQ(scene()->getDragIcon()->getColor().r, 0);
    scene()->clearBlackPropWenHao();
    EXPECT_EQ(handpiece->getChildByName("Sprite_WenHao"), nullptr);
    GameProbe::touchUp(kNowhere);
    game.step(kFlyBackSeconds);

    // A stored unlock frees the pliers at the next visit.
    engine::KeyValueStore::getInstance().setIntegerForKey("QianZi", 1);
    openLit();
    EXPECT_EQ(barProp("dj_qz")->getChildByName("Panel_Lock"), nullptr);
    EXPECT_EQ(barProp("dj_qz")->getColor().r, 255);
    lift("dj_qz");
    EXPECT_NE(scene()->getDragIcon(), nullptr);
    GameProbe::touchUp(kNowhere);
}

TEST_F(Treatment, PagingShowsOneButtonAtATime) {
    openLit();
    engine::Node* bar = scene()->getPropBar();
    auto buttons = [this] { return std::make_pair(shown("Button_ChangeLeft"), shown("Button_ChangeRight")); };
    EXPECT_EQ(buttons(), std::make_pair(false, true));  // state 2: page 0 in view
    EXPECT_FALSE(game.tap("Button_ChangeRight"));       // until the hand has done its job
    noToothLeftToTreat();
    dragAndDrop("dj_zt01", kNowhere);
    game.step(kFlyBackSeconds);

    ASSERT_TRUE(game.tap("Button_ChangeRight"));
    game.step(kPressSeconds);
    EXPECT_EQ(buttons(), std::make_pair(false, false));  // state 0 while sliding
    game.step(0.6);
    EXPECT_EQ(buttons(), std::make_pair(true, false));   // state 1: page 1 in view
    EXPECT_FLOAT_EQ(bar->getPositionX(), -640.0f);
    dragAndDrop("dj_yg", kNowhere);  // the second page's props are in reach
    EXPECT_EQ(scene()->getDragIcon()->getName(), "dj_yg");
    game.step(kFlyBackSeconds);

    ASSERT_TRUE(game.tap("Button_ChangeLeft"));
    game.step(kPressSeconds + 0.6);
    EXPECT_EQ(buttons(), std::make_pair(false, true));
    EXPECT_FLOAT_EQ(bar->getPositionX(), 0.0f);
}

TEST_F(Treatment, PromptsMoveOnAsCareItemsAreDone) {
    openLit();
    noToothLeftToTreat();
    TRTeethData* data = TRTeethData::getInstance();
    data->setHuliItemStutas("dj_zt01", true);
    dragAndDrop("dj_ys", kNowhere);
    game.step(kFlyBackSeconds);
    EXPECT_EQ(pulsingProps(), std::vector<std::string>{"dj_yksj"});

    // The whole first page done: its page button blinks until it is pressed.
    for (const char* name : {"dj_yksj", "dj_qz", "dj_ys"})
        data->setHuliItemStutas(name, true);
    dragAndDrop("dj_ys", kNowhere);
    game.step(kFlyBackSeconds);
    EXPECT_EQ(pulsingProps(), std::vector<std::string>{"dj_yg"});
    engine::Widget* right = game.widget("Button_ChangeRight");
    EXPECT_GT(right->getNumberOfRunningActions(), 0u);
    game.step(0.25);
    EXPECT_LT(right->getOpacity(), 255);
    ASSERT_TRUE(game.tap("Button_ChangeRight"));
    EXPECT_EQ(right->getOpacity(), 255);
    game.step(kPressSeconds + 0.6);
    EXPECT_TRUE(shown("Button_ChangeLeft"));
}

TEST_F(Treatment, TheLastDoneItemHandsOverOnce) {
    openLit();
    noToothLeftToTreat();
    TRTeethData* data = TRTeethData::getInstance();
    for (const T_HuliData& item : data->getHuLiData())
        data->setHuliItemStutas(item.PropName, true);
    dragAndDrop("dj_ys", kNowhere);
    game.step(kFlyBackSeconds);
    EXPECT_TRUE(pulsingProps().empty());
    EXPECT_FALSE(scene()->getPropLayout()->isVisible());
    EXPECT_FALSE(game.widget("Button_HuLi")->isVisible());
    EXPECT_EQ(game.key("ColumnName_Stage0"), "true");
    scene()->createResult();  // a second finish changes nothing
    EXPECT_EQ(count("Panel_Draw"), 1u);  // one result screen
    game.step(1.0);
    EXPECT_EQ(game.screen(), "UITeeth");  // the result screen stays over the scene
}

// ---- fingers, keys and switches at awkward moments

TEST_F(Treatment, ASecondFingerNeitherLiftsNorDropsAnything) {
    openLit();
    noToothLeftToTreat();
    lift("dj_zt01");
    dispatcher().dispatchTouch(engine::TouchPhase::Began, 2, propAt("dj_ys"));
    game.frames(1);
    dispatcher().dispatchTouch(engine::TouchPhase::Moved, 2, kNowhere);
    dispatcher().dispatchTouch(engine::TouchPhase::Ended, 2, kNowhere);
    game.frames(1);
    ASSERT_NE(scene()->getDragIcon(), nullptr);
    EXPECT_EQ(scene()->getDragIcon()->getName(), "dj_zt01");
    EXPECT_TRUE(scene()->isDragging());
    EXPECT_TRUE(barProp("dj_ys")->isVisible());
    EXPECT_EQ(count("dj_ys"), 1u);

    GameProbe::touchMove({300, 650});
    game.frames(1);
    EXPECT_NEAR(UITeeth::worldPositionOf(scene()->getDragIcon()).x, 300.0f, 0.5f);
    GameProbe::touchUp({300, 650});
    game.step(kFlyBackSeconds);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
}

TEST_F(Treatment, ADragCancelledOffTheWindowEndsCleanly) {
    openLit();
    noToothLeftToTreat();
    lift("dj_zt01");
    GameProbe::touchMove({-50, 400});
    dispatcher().dispatchTouch(engine::TouchPhase::Cancelled, 1, {-50, 400});
    game.step(kFlyBackSeconds);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_TRUE(barProp("dj_zt01")->isVisible());
    EXPECT_EQ(count("dj_zt01"), 1u);

    // The same finger coming down again without an end: the old drag ends, a new one works.
    lift("dj_ys");
    lift("dj_zt01");
    game.step(kFlyBackSeconds);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
    EXPECT_TRUE(barProp("dj_ys")->isVisible());
    dragAndDrop("dj_yksj", kNowhere);
    EXPECT_NE(scene()->getDragIcon(), nullptr);
    game.step(kFlyBackSeconds);
    EXPECT_EQ(scene()->getDragIcon(), nullptr);
}

TEST_F(Treatment, LeavingInTheMiddleOfADragLeavesNothingBehind) {
    struct Case {
        const char* how;
        bool back;  // the back key, or the home button tapped by a second finger
        const char* lands;
    };
    for (const Case& c : {Case{"back key", true, "UISelRole"}, Case{"home", false, "UIHead"}}) {
        SCOPED_TRACE(c.how);
        openLit();
        lift("dj_zt01");
        GameProbe::touchMove({300, 700});
        game.frames(1);
        if (c.back) {
            game.back();
        } else {
            const Vec2 home = GameProbe::centreOf(game.find("Button_Home"));
            dispatcher().dispatchTouch(engine::TouchPhase::Began, 2, home);
            dispatcher().dispatchTouch(engine::TouchPhase::Ended, 2, home);
            game.step(kPressSeconds);
        }
        EXPECT_EQ(game.screen(), c.lands);
        // The finger goes on and lifts: nothing of the scene hears it or is left.
        GameProbe::touchMove({320, 480});
        GameProbe::touchUp({320, 480});
        game.step(1);
        EXPECT_EQ(count("dj_zt01"), 0u);
        const auto layers = GameProbe::listedLayers();
        EXPECT_EQ(std::count(layers.begin(), layers.end(), "UITeeth"), 0);
        EXPECT_EQ(game.screen(), c.lands);
    }
    // Input still works on the screen we landed on.
    game.step(3);
    std::string why;
    EXPECT_TRUE(game.tap("Button_Start", &why)) << why;
    game.step(kPressSeconds);
    EXPECT_EQ(game.screen(), "UISelRole");
}

TEST_F(Treatment, SwitchingAwayDuringAnimationsIsSafe) {
    open();
    ASSERT_TRUE(game.tap("Img_Light"));
    game.step(0.8);  // the mask is fading
    game.back();
    game.step(2);
    EXPECT_EQ(game.screen(), "UISelRole");

    openLit();
    dragAndDrop("dj_zt01", kNowhere);
    game.step(0.1);  // flying home
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
    game.step(2);
    EXPECT_EQ(game.screen(), "UIHead");
    EXPECT_EQ(count("dj_zt01"), 0u);
}

TEST(TreatmentBrokenLayout, MissingNodesAreLoggedAndTheSceneStaysUsable) {
    gametest::ScratchDir fixture;
    HeadlessGame game;
    treatmenttest::writeFixture(fixture, {.lamp = false, .arrows = false});
    engine::FileUtils::getInstance().addSearchPath(fixture.path(), true);
    engine::FileUtils::getInstance().purgeCachedEntries();
    TRTeethData::getInstance()->setRoleResPath(0);
    GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
    game.step(kLampSeconds);
    auto* scene = dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen());
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(game.log().contains("Img_Light"));
    EXPECT_TRUE(game.log().contains("Panel_Tishi"));

    // Without a switch the mouth lights by itself; the props work.
    EXPECT_EQ(scene->getBlackMask(), nullptr);
    const Vec2 drill = GameProbe::centreOf(scene->getTargetProp("dj_zt01"));
    GameProbe::touchDown(drill);
    GameProbe::touchMove({300, 600});
    game.frames(1);
    EXPECT_NE(scene->getDragIcon(), nullptr);
    GameProbe::touchUp({300, 600});  // the drill works on the nearest hole
    game.step(kDrillSeconds);
    EXPECT_EQ(scene->getDragIcon(), nullptr);
    game.back();
    EXPECT_EQ(game.screen(), "UISelRole");
}

}  // namespace
