// The end of a treatment, played on our own patient: the locked tool's inquiry dialog, the care
// checklist and the result screen.
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "game/screens/UISign.h"
#include "game/sidescreens/UIResult.h"
#include "game/sidescreens/UIXunWen.h"
#include "game/treatment/UITeeth.h"
#include "tests/game/treatment/TreatmentFixture.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using gametest::GameOptions;
using gametest::HeadlessGame;

// Game seconds to step before the next action, so that the animation before it has ended. Leaving
// a dialog through a button costs kPress + kDialogOut = 1.25, while the back key has no squash and
// needs kDialogOut alone.
constexpr double kLampSeconds = 1.7;
constexpr double kDialogIn = 1.2;    // flight and bounce
constexpr double kPress = 0.65;      // a button's squash
constexpr double kDialogOut = 0.6;

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// Runs the treatment of patient 0 on fixture files. Tests call openLit first, since the other
// helpers use scene() without a null check and need the treatment to be the current screen.
class Finish : public testing::Test {
protected:
    // The options go in through the initialiser list because the game takes them when it is
    // constructed, before this body runs.
    explicit Finish(GameOptions options = {}) : game(options) {
        treatmenttest::writeFixture(fixture);
        engine::FileUtils::getInstance().addSearchPath(fixture.path(), true);
        // File lookups remembered from before the search path was added could hide the fixture's
        // files.
        engine::FileUtils::getInstance().purgeCachedEntries();
    }

    void openLit() {
        // The patient must be chosen before the screen opens, because the scene is built for the
        // current one. A failed ASSERT in this helper ends the helper but not the test that called
        // it.
        TRTeethData::getInstance()->setRoleResPath(0);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        game.step(0.1);
        ASSERT_TRUE(game.tap("Img_Light"));
        game.step(kLampSeconds);
    }
    UITeeth* scene() const { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }
    // Searches the scene's direct children, so nullptr means that the dialog has been taken off
    // the scene. A hidden dialog is still found.
    UIXunWen* dialog() const {
        for (engine::Node* child : scene()->getChildren())
            if (auto* found = dynamic_cast<UIXunWen*>(child))
                return found;
        return nullptr;
    }
    UIResult* result() const {
        for (engine::Node* child : scene()->getChildren())
            if (auto* found = dynamic_cast<UIResult*>(child))
                return found;
        return nullptr;
    }
    // The inquiry dialog of `prop`, a bar prop or (for names not on the fixture's bar) a stand-in
    // of that name, with the reports counted.
    void openDialog(const std::string& prop) {
        engine::Node* icon = scene()->getTargetProp(prop);
        if (!icon) {
            icon = engine::ImageView::create("dj_zt01.png", engine::ImageKind::Frame);
            icon->setName(prop);
            icon->setPosition(300, 150);
            scene()->addChild(icon);
        }
        UIXunWen* opened = UIXunWen::create(nullptr);
        // This callback takes the place of the scene's own, so a report ends up in `reports` and
        // the scene does not unlock the prop. ABoughtPliersLoseTheLockAndTurnWhite covers the
        // scene's side with a real touch.
        opened->createInAnimate(icon, [this](engine::Node* reported, bool unlocked) {
            reports.push_back(reported ? reported->getName() : "(none)");
            EXPECT_TRUE(unlocked);
        });
        scene()->addChild(opened);
        game.step(kDialogIn);
    }
    // Ticks the whole checklist and asks for the result directly, without playing the care. The
    // loop variable is a reference because ticking a copy would leave the list unfinished.
    void finishAll() {
        for (T_HuliData& item : TRTeethData::getInstance()->getHuLiData())
            item.Done = true;
        scene()->createResult();
        game.step(0.1);
    }
    std::vector<std::string> tracked() {
        std::vector<std::string> names;
        // The event name is the first argument of the host call.
        for (const auto& call : game.host().callsTo("trackEvent"))
            names.push_back(call.arguments.front());
        return names;
    }
    // Also false when the node is missing or is not a sprite, so a true result proves that the
    // node exists as well.
    bool shows(const char* node, const std::string& frame) const {
        auto* sprite = dynamic_cast<engine::Sprite*>(game.find(node));
        return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance().findSpriteFrame(frame));
    }

    // Declared before `game` so that it is destroyed after it: the directory outlives the game
    // that reads from it.
    gametest::ScratchDir fixture;
    HeadlessGame game;
    std::vector<std::string> reports;
};

// ---- the inquiry dialog

struct BuyCase {
    const char* name;
    const char* prop;
    int gold;
    const char* key;      // written on a purchase, nullptr for none
    const char* event;    // tracked on a purchase
};

// The amounts lie around the price of 400: 399 buys nothing, 400 leaves 0 and 401 leaves 1. The
// last row shows that a tool other than the pliers and the microscope is paid for and reported,
// but stores no key and tracks no event.
const BuyCase kBuyCases[] = {
    {"PliersWith399", "dj_qz", 399, nullptr, nullptr},
    {"PliersWith400", "dj_qz", 400, "QianZi", "TrackEvent_Qianzi"},
    {"MicroscopeWith401", "dj_xwj", 401, "XianWJ", "TrackEvent_Xianwj"},
    {"AnotherToolWith400", "dj_zt01", 400, nullptr, nullptr},
};

class Buying : public Finish, public testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, TakesTheGoldOnceAndUnlocksForGood) {
    const BuyCase& c = GetParam();
    openLit();
    store().setIntegerForKey("Gold", c.gold);
    openDialog(c.prop);
    ASSERT_TRUE(game.tap("Button_Buy"));
    game.frames(2);
    // The result of this tap is not checked, since the button may refuse it. What counts is that
    // the purchase is not made twice.
    game.tap("Button_Buy");  // a second tap during the press
    game.step(kPress + kDialogOut);
    game.tap("Button_Buy");  // and one during the flight out
    game.step(kPress + kDialogOut);

    const bool buys = c.gold >= UIXunWen::kPrice;
    // With 401 gold a purchase leaves 1. That is too little for a second one, so the exact report
    // and event lists below are needed to show that the purchase ran once.
    EXPECT_EQ(game.key("Gold"), std::to_string(buys ? c.gold - UIXunWen::kPrice : c.gold));
    EXPECT_EQ(reports, buys ? std::vector<std::string>{c.prop} : std::vector<std::string>{});
    // A refused purchase leaves the dialog open; a paid one removes it.
    EXPECT_EQ(dialog() == nullptr, buys);
    // Both keys are read in each case, so a purchase that stored the other tool's key would fail
    // too.
    for (const char* key : {"QianZi", "XianWJ"})
        EXPECT_EQ(game.key(key), c.key && buys && std::string(key) == c.key ? "1" : "0") << key;
    EXPECT_EQ(tracked(), c.event && buys ? std::vector<std::string>{c.event} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Finish, Buying, testing::ValuesIn(kBuyCases), [](const auto& info) { return std::string(info.param.name); });

TEST_F(Finish, ABoughtPliersLoseTheLockAndTurnWhite) {
    openLit();
    store().setIntegerForKey("Gold", 400);
    // The pointer stays usable after the purchase: the prop remains on the bar and loses just its
    // lock child and its dark tint.
    engine::Node* pliers = scene()->getTargetProp("dj_qz");
    GameProbe::tapAt(GameProbe::centreOf(pliers));  // the real touch on the locked tool
    game.step(kDialogIn);
    ASSERT_NE(dialog(), nullptr);
    // Full scale and full dimming show that the entrance has finished, so the button can be
    // tapped.
    EXPECT_FLOAT_EQ(game.find("Sprite_Kuang")->getScaleX(), 1.0f);
    EXPECT_EQ(game.find("Panel_Parent")->getOpacity(), UIXunWen::kDimOpacity);
    ASSERT_TRUE(game.tap("Button_Buy"));
    game.step(kPress + kDialogOut);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(pliers->getChildByName("Panel_Lock"), nullptr);
    EXPECT_EQ(pliers->getColor().r, 255);
    EXPECT_EQ(game.key("QianZi"), "1");
}

TEST_F(Finish, CloseAndBackLeaveWithoutAReport) {
    openLit();
    store().setIntegerForKey("Gold", 1000);
    openDialog("dj_qz");
    ASSERT_TRUE(game.tap("Button_Close"));
    game.step(kPress + kDialogOut);
    EXPECT_EQ(dialog(), nullptr);
    // Opening the dialog again on the same prop also shows that the first one left nothing in the
    // way.
    openDialog("dj_qz");
    game.back();
    // The second key press must neither start another exit nor leave the treatment.
    game.back();  // during the flight out
    game.step(kDialogOut);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(game.key("Gold"), "1000");
    // Leaving without paying keeps the lock.
    EXPECT_NE(scene()->getTargetProp("dj_qz")->getChildByName("Panel_Lock"), nullptr);
}

TEST_F(Finish, TheWinRouteWithoutThePackKeepsTheDialog) {
    openLit();
    // Taken before the tap because the route to the slot picker must not leave the director with
    // another scale when the picker stays closed.
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    openDialog("dj_qz");
    ASSERT_TRUE(game.tap("Button_Win"));
    // Stepping the press is enough, since the dialog is expected to stay and there is no flight
    // out to wait for.
    game.step(kPress);
    EXPECT_TRUE(game.log().contains("the slot picker for hl_qz.png stays closed (language 0)"));
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), scale);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(shows("Font_word_Buy", "en_buy.png"));
    EXPECT_TRUE(shows("Font_Word_Win", "en_win.png"));
}

TEST_F(Finish, AWonGameReportsAndTheClosingPackRemovesTheDialog) {
    openLit();
    openDialog("dj_qz");
    UIXunWen* opened = dialog();
    // The test plays the part of the mini game here. The value 1 means won: the tool is reported
    // at once and the dialog is hidden, but it stays on the scene until the game closes.
    opened->miniGamesCallBack(1);
    EXPECT_EQ(reports, std::vector<std::string>{"dj_qz"});
    EXPECT_FALSE(opened->isVisible());
    EXPECT_EQ(game.key("QianZi"), "0");  // won for this treatment only
    // After a win, -1 removes the dialog without a second report. `opened` must not be used after
    // the next frame.
    opened->miniGamesCallBack(-1);
    game.frames(1);
    EXPECT_EQ(dialog(), nullptr);
    // The treatment's music has to be the current one again once the mini game is closed.
    EXPECT_EQ(game.audio().music, "Sound/bgm.wav");
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Finish, ALostGameLeavesTheDialogAndSwallowsOneBackKey) {
    openLit();
    openDialog("dj_qz");
    // Without a win before it, the same -1 keeps the dialog visible and disarms its back key. The
    // first press afterwards is used up re-arming it, and the second one closes the dialog.
    dialog()->miniGamesCallBack(-1);
    EXPECT_FALSE(dialog()->isBackKeyArmed());
    game.back();
    game.step(kDialogOut);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    game.back();
    game.step(kDialogOut);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(reports.empty());
}

class FinishInChinese : public Finish {
protected:
    FinishInChinese() : Finish(chinese()) {}
    // Static because it is called to build the argument of the base class, before this object's
    // own part exists.
    static GameOptions chinese() {
        GameOptions options;
        options.language = "zh";
        return options;
    }
};

TEST_F(FinishInChinese, CaptionsAndThePackLanguage) {
    openLit();
    openDialog("dj_qz");
    EXPECT_TRUE(shows("Font_word_Buy", "cn_buy.png"));
    EXPECT_TRUE(shows("Font_Word_Win", "cn_win.png"));
    ASSERT_TRUE(game.tap("Button_Win"));
    game.step(kPress);
    // Chinese is passed on as language 1, where the English run logs language 0.
    EXPECT_TRUE(game.log().contains("(language 1)"));
}

// ---- the care checklist

TEST_F(Finish, TheCareListShowsEveryToolInBarOrderWithItsTick) {
    openLit();
    TRTeethData* data = TRTeethData::getInstance();
    // Ticked before the list opens, because the rows read their state when they are built.
    data->setHuliItemStutas("dj_yksj", true);
    data->setHuliItemStutas("dj_yg", true);
    // A copy, so the tick set further down cannot change what the rows are compared with.
    const std::vector<T_HuliData> items = data->getHuLiData();
    ASSERT_TRUE(game.tap("Button_HuLi"));
    // The sum is 0.65 + 0.25 + 0.6 + 0.02 = 1.52 seconds, just after the frame has settled.
    // Stepping longer would miss the moment when the rows are still appearing one after another.
    game.step(kPress + 0.25 + 0.6 + 0.02);  // press, frame in and bounce: the rows start
    std::vector<engine::Node*> rows = GameProbe::findAll("HL_Item");
    ASSERT_EQ(rows.size(), items.size());  // the template is gone
    // The order of the search result is not the order on screen, so the rows are sorted from top
    // to bottom; y grows upwards.
    std::sort(rows.begin(), rows.end(), [](engine::Node* a, engine::Node* b) { return a->getPositionY() > b->getPositionY(); });
    EXPECT_GT(rows[0]->getScaleX(), 0.0f);
    EXPECT_EQ(rows.back()->getScaleX(), 0.0f);  // still waiting its turn
    game.step(1.5);
    const float height = rows[0]->getContentSize().height;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(items[i].PropName);
        // Rows are stacked without gaps: row 3 lies three row heights below row 0.
        EXPECT_FLOAT_EQ(rows[i]->getPositionY(), rows[0]->getPositionY() - static_cast<float>(i) * height);
        EXPECT_FLOAT_EQ(rows[i]->getScaleX(), 1.0f);
        auto* box = dynamic_cast<engine::CheckBox*>(rows[i]->getChildByName("Box_Check"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isSelected(), items[i].Done);
        EXPECT_NE(rows[i]->getChildByName("Img_Icon"), nullptr);
    }
    data->setHuliItemStutas("dj_zt01", true);  // read once: the open list does not change
    game.step(0.1);
    EXPECT_FALSE(dynamic_cast<engine::CheckBox*>(rows[0]->getChildByName("Box_Check"))->isSelected());
    ASSERT_TRUE(game.tap("Button_OK"));
    game.step(kPress + 0.6);
    EXPECT_FALSE(game.dialogUp("UIHuli"));
    // The button that opened the list has to be usable again once the list is gone.
    EXPECT_TRUE(game.widget("Button_HuLi")->isTouchEnabled());
}

TEST_F(Finish, AnEmptyCareListShowsTheFrameAlone) {
    openLit();
    // Emptied before the tap, so the dialog opens with no items to build rows from.
    TRTeethData::getInstance()->clearHuliData();
    ASSERT_TRUE(game.tap("Button_HuLi"));
    game.step(2);
    EXPECT_TRUE(game.dialogUp("UIHuli"));
    EXPECT_TRUE(GameProbe::findAll("HL_Item").empty());
    game.back();
    game.step(0.6);
    EXPECT_FALSE(game.dialogUp("UIHuli"));
}

// ---- the result screen

class FinishOnline : public Finish {
protected:
    FinishOnline() : Finish(online()) {}
    static GameOptions online() {
        GameOptions options;
        // Online values arrive as text. One switches on the sticker button and the other the offer
        // to rate.
        options.online = {{"OnLine_Sign", "true"}, {"OnLine_RateUs", "true"}};
        return options;
    }
};

TEST_F(FinishOnline, StickersArePlacedAndUndoneNewestFirst) {
    openLit();
    finishAll();
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(game.key("ColumnName_Stage0"), "true");
    EXPECT_EQ(game.audio().audibleEffects().back(), "Sound/over.wav");
    EXPECT_FALSE(game.widget("Button_Redo")->isVisible());
    game.tapAt({320, 600});  // no sticker chosen yet: nothing
    game.frames(1);
    EXPECT_EQ(result()->getStickerCount(), 0u);

    ASSERT_TRUE(game.tap("Button_Sign"));
    game.step(kPress + 1.0);
    ASSERT_TRUE(game.dialogUp("UISign"));
    // The sticker list must be a child of the scene itself with order 11, or the result screen
    // would cover it.
    bool onScene = false;  // on the scene, above the result
    for (engine::Node* child : scene()->getChildren())
        onScene |= dynamic_cast<UISign*>(child) && child->getLocalZOrder() == 11;
    EXPECT_TRUE(onScene);
    GameProbe::tapAt(GameProbe::centreOf(GameProbe::findAll("Button_Item").back()));  // a locked one: nothing picked
    game.step(kPress);
    // Picks sticker 7 through the callback, as the list would. The number is padded to two digits
    // in the frame name, which gives a_graph07.png.
    result()->signCallBack(7);
    // The list has to be closed before the taps below can reach the result screen.
    game.back();
    game.step(kDialogOut);

    game.tapAt({300, 600});
    // A frame between the taps lets each be handled as a placement of its own.
    game.frames(1);
    game.tapAt({360, 640});
    game.frames(1);
    ASSERT_EQ(result()->getStickerCount(), 2u);
    std::vector<engine::Node*> placed = GameProbe::findAll("Result_Sign");
    ASSERT_EQ(placed.size(), 2u);
    // The search gives the newest sticker first, the one at x = 360. The undo below must remove
    // that one and leave the sticker at 300.
    auto* newest = dynamic_cast<engine::ImageView*>(placed.front());
    EXPECT_EQ(newest->getImage().getName(), "a_graph07.png");
    EXPECT_NEAR(GameProbe::centreOf(newest).x, 360, 1);
    EXPECT_TRUE(game.widget("Button_Redo")->isVisible());
    ASSERT_TRUE(game.tap("Button_Redo"));
    game.frames(1);
    ASSERT_EQ(GameProbe::findAll("Result_Sign").size(), 1u);
    EXPECT_NEAR(GameProbe::centreOf(GameProbe::findAll("Result_Sign").front()).x, 300, 1);
    // The button's press has to finish before it takes another tap.
    game.step(kPress);
    ASSERT_TRUE(game.tap("Button_Redo"));
    game.frames(1);
    EXPECT_EQ(result()->getStickerCount(), 0u);
    // With the last sticker gone there is nothing to undo, so the button hides again.
    EXPECT_FALSE(game.widget("Button_Redo")->isVisible());
}

TEST_F(FinishOnline, NoRateUsOfferOncePingLunIsTrue) {
    store().setBoolForKey("PingLun", true);
    // The offer depends on a random draw, so a single visit without it could be luck.
    for (int visit = 0; visit < 4; ++visit) {  // whatever the draws
        openLit();
        finishAll();
        game.step(5);
        EXPECT_FALSE(game.dialogUp("UIRateUs"));
    }
}

// The default options carry no online values, and both features must then stay off.
TEST_F(Finish, WithoutOnlineValuesNoStickersAndNoOffer) {
    openLit();
    finishAll();
    EXPECT_FALSE(game.widget("Button_Sign")->isVisible());
    game.step(5);
    EXPECT_FALSE(game.dialogUp("UIRateUs"));
}

TEST_F(Finish, TheBannerHidesForTheResultAndComesBackAfterIt) {
    openLit();
    // Forgets the host calls made while the treatment opened, so the checks below see those of the
    // result screen and of leaving it.
    game.host().calls.clear();
    finishAll();
    EXPECT_EQ(game.host().callsTo("showAdView").back().arguments, std::vector<std::string>{"0"});
    ASSERT_TRUE(game.tap("Button_Next"));
    game.frames(2);
    // The single full-screen ad call below proves that this second tap did not start another
    // switch.
    game.tap("Button_Next");  // twice: one switch
    game.step(kPress + 0.2);
    EXPECT_EQ(game.screen(), "UISelRole");
    EXPECT_EQ(game.host().callsTo("showInterAdView").size(), 1u);
    const auto positions = game.host().callsTo("setAdViewPos");
    ASSERT_FALSE(positions.empty());
    // The last position sent to the host is the one that counts for the screen now shown.
    EXPECT_EQ(positions.back().arguments, std::vector<std::string>{"0"});
    EXPECT_EQ(game.key("ColumnName_Stage0"), "true");
    // The photo folder is removed when the result screen is left.
    EXPECT_FALSE(std::filesystem::exists(game.dataDir() + "/ScreenShot"));
}

TEST_F(Finish, AFailedCaptureStillRunsTheShutterAndBringsTheBarBack) {
    // A plain file under the folder's name makes creating the folder fail. It has to exist before
    // finishAll, because the result screen prepares the folder as it opens.
    game.writeData("ScreenShot", "a file where the photo folder should be");
    openLit();
    finishAll();
    EXPECT_TRUE(game.log().contains("UIResult: no folder"));
    engine::Node* tab = game.find("Sprite_Tab");
    const float barY = tab->getPositionY();
    ASSERT_TRUE(game.tap("Button_Photo"));
    game.frames(2);
    game.tap("Button_Photo");
    // Just past the moment of capture: the bar has moved down by more than its own height, and the
    // attempt has already failed.
    game.step(UIResult::kCaptureDelay + 0.05);
    EXPECT_LT(tab->getPositionY(), barY - tab->getContentSize().height);
    EXPECT_TRUE(game.log().contains("could not be taken"));
    game.step(0.4);
    // The shutter still closes after the failure, with the black panel's centre at half the
    // visible height.
    EXPECT_NEAR(game.find("Panel_Black_1")->getPositionY(), engine::Director::getInstance()->getVisibleSize().height / 2, 1);
    game.step(1.5);
    EXPECT_FLOAT_EQ(tab->getPositionY(), barY);  // out once, back once
    EXPECT_TRUE(game.host().callsTo("saveImageToGallery").empty());
    // The photo sound belongs to a saved picture, so it must be absent here.
    for (const std::string& effect : game.audio().audibleEffects())
        EXPECT_NE(effect, "Sound/se_photo.wav");
    ASSERT_TRUE(game.tap("Button_Next"));
    game.step(kPress + 0.2);
    // Leaving the screen clears away a folder of that name but not a file.
    EXPECT_TRUE(std::filesystem::is_regular_file(game.dataDir() + "/ScreenShot"));  // left as it was
}

// A real photo needs real pixels: the GLES renderer on the headless context.
TEST_F(Finish, APhotoGoesToTheGalleryWithoutTheBarOrTheHomeButton) {
    // Created once and released from their owners, so the context and the renderer stay alive
    // until the process ends.
    static engine::GlesContext* context = engine::GlesContext::create(false, "finish test", 640, 960).release();
    static engine::GlesRenderer* renderer = context ? engine::GlesRenderer::create().release() : nullptr;
    if (!renderer)
        GTEST_SKIP() << "no headless OpenGL ES context";
    // Kept so that the tests that follow in this process get their own renderer back.
    engine::Renderer* before = engine::Director::getInstance()->getRenderer();
    engine::Director::getInstance()->setRenderer(renderer);
    openLit();
    finishAll();
    // Lets the result screen settle, so that the position noted below is the home button's resting
    // place.
    game.step(3);
    engine::Node* home = game.find("Button_Home");
    const float homeX = home->getPositionX();
    ASSERT_TRUE(game.tap("Button_Photo"));
    // At this moment the picture is due, so both must be entirely off screen. A home button 100
    // wide needs its centre left of -50, and the bar is measured against the bottom edge in the
    // same way.
    game.step(UIResult::kCaptureDelay);
    EXPECT_LT(GameProbe::centreOf(home).x + home->getContentSize().width / 2, 0);
    EXPECT_LT(GameProbe::centreOf(game.find("Sprite_Tab")).y + game.find("Sprite_Tab")->getContentSize().height / 2, 0);
    game.step(0.1);
    const auto saved = game.host().callsTo("saveImageToGallery");
    ASSERT_EQ(saved.size(), 1u);
    const std::string path = saved.front().arguments.front();
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(path.rfind(game.dataDir() + "/ScreenShot/ScreenShot_", 0), 0u) << path;
    // Decoding the file shows that a complete image was written, not just that a path was sent.
    const engine::Texture2D::DecodedImage photo = engine::Texture2D::decodeImageFile(path);
    EXPECT_TRUE(photo.error.empty()) << photo.error;
    EXPECT_GT(photo.pixelsWide, 0);
    EXPECT_EQ(game.audio().audibleEffects().back(), "Sound/se_photo.wav");
    EXPECT_TRUE(game.log().contains("UIResult: photo " + path));
    game.step(2);
    EXPECT_FLOAT_EQ(home->getPositionX(), homeX);
    engine::Director::getInstance()->setRenderer(before);
}

}  // namespace

namespace {

// The shipped patients: every patient in each of its four layout variants (picked by seed)
// reaches the result screen, its locked tools bought through their dialogs on the way, and
// Next opens the patient selection with the stage stored.
class ShippedRoad : public testing::TestWithParam<int> {
protected:
    HeadlessGame game;
};

TEST_P(ShippedRoad, EveryVariantReachesTheResultScreen) {
    const int role = GetParam();
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        // Purchases are stored, so those of the previous variant would leave no lock to buy off in
        // this one.
        for (const char* key : {"QianZi", "XianWJ"})
            store().setIntegerForKey(key, 0);
        store().setIntegerForKey("Gold", 1000);
        UITeeth* teeth = nullptr;
        // The variant is drawn as the scene opens. Seeds are tried in turn until the wanted one
        // comes up, and the assertion after the loop catches the case where none of the 199 gives
        // it.
        for (long seed = 1; seed < 200; ++seed) {
            srand48(seed);
            TRTeethData::getInstance()->setRoleResPath(role);
            GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
            teeth = dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen());
            if (teeth && teeth->getVariant() == variant)
                break;
        }
        ASSERT_TRUE(teeth && teeth->getVariant() == variant);
        game.step(0.1);
        ASSERT_TRUE(game.tap("Img_Light"));
        game.step(kLampSeconds + 1);
        int bought = 0;
        // Walks the live children of the bar. A purchase may remove a prop's lock, but it must not
        // add or remove props while this loop runs.
        for (engine::Node* prop : teeth->getPropBar()->getChildren()) {
            if (!prop->getChildByName("Panel_Lock"))
                continue;
            // Props from kPageWidth on lie on the second page and cannot be touched until it is
            // shown.
            if (prop->getPositionX() >= UITeeth::kPageWidth)
                teeth->createPropBarChangeAnimate(1, 2);  // its page into view
            game.step(0.6);
            GameProbe::tapAt(GameProbe::centreOf(prop));
            game.step(kDialogIn);
            ASSERT_TRUE(game.tap("Button_Buy"));
            game.step(kPress + kDialogOut);
            EXPECT_EQ(prop->getChildByName("Panel_Lock"), nullptr) << prop->getName();
            ++bought;
        }
        // Two locked tools, for example, leave 1000 - 2 * 400 = 200.
        EXPECT_EQ(game.key("Gold"), std::to_string(1000 - bought * UIXunWen::kPrice));
        ASSERT_TRUE(game.tap("Button_HuLi"));
        game.step(3);
        EXPECT_EQ(GameProbe::findAll("HL_Item").size(), TRTeethData::getInstance()->getHuLiData().size());
        game.back();
        game.step(0.6);
        for (T_HuliData& item : TRTeethData::getInstance()->getHuLiData())
            item.Done = true;  // what the props' own actions do once they are built
        teeth->createResult();
        game.step(1);
        ASSERT_TRUE(game.dialogUp("UIResult"));
        ASSERT_TRUE(game.tap("Button_Next"));
        game.step(kPress + 0.3);
        EXPECT_EQ(game.screen(), "UISelRole");
        EXPECT_EQ(game.key("ColumnName_Stage" + std::to_string(role)), "true");
    }
}

// The end of Range is exclusive, so the roles run from 0 to kRoleCount - 1.
INSTANTIATE_TEST_SUITE_P(Finish, ShippedRoad, testing::Range(0, TRTeethData::kRoleCount),
                         [](const auto& info) { return std::string(TRTeethData::roleName(info.param)); });

}  // namespace
