// The filler close-up: its timings from the first touch to the report, a second touch, and the
// close button and the back key before and after the start. A small layout of our own with
// three paste pieces, searched before the shipped one.
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/sidescreens/UITianChongQi.h"
#include "game/ui/BaseNode.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

double now() { return engine::Director::getInstance()->getGameTime(); }

const char* const kLayout = R"({"format": "dentist-layout", "version": 1,
  "sheets": ["ImgRes/Dialog.plist", "ImgRes/TianCq.plist", "ImgRes/Treatment.plist"],
  "root": {"kind": "Layer", "name": "Root", "children": [
    {"kind": "Sprite", "name": "Parent_Node", "image": {"frame": "tcq_kuang.png"}, "position": [320, 480], "children": [
      {"kind": "Panel", "name": "Panel_Tiancq", "size": [400, 400], "position": [80, 80], "children": [
        {"kind": "Sprite", "name": "Sprite_lie", "image": {"frame": "tcq_lie.png"}, "position": [200, 200]},
        {"kind": "Node", "name": "Node_Tiancq", "children": [
          {"kind": "ImageView", "name": "Img_Paste_1", "image": {"frame": "tcq_paste_1.png"}, "position": [180, 200], "opacity": 0},
          {"kind": "ImageView", "name": "Img_Paste_2", "image": {"frame": "tcq_paste_2.png"}, "position": [200, 200], "opacity": 0},
          {"kind": "ImageView", "name": "Img_Paste_3", "image": {"frame": "tcq_paste_3.png"}, "position": [220, 200], "opacity": 0}]},
        {"kind": "ImageView", "name": "Img_Di", "image": {"frame": "tcq_di.png"}, "position": [200, 380], "opacity": 0}]},
      {"kind": "Panel", "name": "Panel_Touch", "size": [560, 560], "touchEnabled": true},
      {"kind": "Button", "name": "Button_Close", "normal": {"frame": "dlg_close.png"}, "position": [520, 600]}]}]}})";

class Filler : public testing::Test {
protected:
    void SetUp() override {
        fixture.write("UITiancq.csb", kLayout);
        engine::FileUtils::getInstance().addSearchPath(fixture.path(), true);
        engine::FileUtils::getInstance().purgeCachedEntries();
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        game.step(0.5);
    }

    UITianChongQi* open() {
        screen = UITianChongQi::create(nullptr);
        screen->setIndex(12);
        screen->addCallBackFunc([this](int index) { reports.push_back({index, now()}); });
        GameManager::getInstance()->addChild(screen);
        game.step(1);  // popped in and bounced
        return screen;
    }
    engine::Node* part(const std::string& name) const {
        std::vector<engine::Node*> found;
        BaseNode::searchAllChidren(found, screen, name.c_str());
        return found.empty() ? nullptr : found.front();
    }
    void touchTheTooth() { GameProbe::touchDown(GameProbe::centreOf(part("Panel_Touch"))); }
    void lift() { GameProbe::touchUp(GameProbe::centreOf(part("Panel_Touch"))); }
    void stepTo(double at) {
        while (now() < at - 1e-6)
            game.frames(1);
    }

    struct Report {
        int index;
        double at;
    };
    gametest::ScratchDir fixture;
    gametest::HeadlessGame game;
    UITianChongQi* screen = nullptr;
    std::vector<Report> reports;
};

TEST_F(Filler, TheFirstTouchFillsTheCrackPieceByPieceAndTheToothIsReported) {
    open();
    ASSERT_NE(part("Sprite_Hint"), nullptr);  // the hint hand pulses until the start
    touchTheTooth();  // the finger going down starts it
    const double start = now();
    game.frames(1);
    EXPECT_TRUE(screen->isStarted());
    EXPECT_EQ(part("Sprite_Hint"), nullptr);
    ASSERT_NE(part("Img_Di_Falling"), nullptr);

    // Pieces k = 1..3 start fading in at k x 0.15 + 0.1 s, 0.15 s each (to within a frame).
    auto opacities = [this] {
        std::vector<int> values;
        for (int k = 1; k <= 3; ++k)
            values.push_back(part("Img_Paste_" + std::to_string(k))->getOpacity());
        return values;
    };
    stepTo(start + 0.22);
    EXPECT_EQ(opacities(), (std::vector<int>{0, 0, 0}));
    stepTo(start + 0.37);
    EXPECT_GT(opacities()[0], 0);
    EXPECT_EQ(opacities()[1], 0);
    stepTo(start + 0.52);
    EXPECT_EQ(opacities()[0], 255);
    EXPECT_GT(opacities()[1], 0);
    EXPECT_EQ(opacities()[2], 0);
    lift();
    game.frames(1);
    touchTheTooth();  // a second touch does not start it again
    game.frames(1);
    lift();

    // At 3 x 0.2 + 0.15 s the sparkles burst, the crack goes and the pieces fade in 0.2 s.
    stepTo(start + 0.71);
    EXPECT_EQ(opacities(), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(part("Sprite_lie")->getOpacity(), 255);
    stepTo(start + 0.78);
    EXPECT_EQ(part("Sprite_lie")->getOpacity(), 0);
    const auto& effects = game.audio().effects;
    EXPECT_TRUE(std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e.file == "Sound/effect2.wav"; }));
    // The report 2.7 s after the clear began: 0.2 s fade, 2 s wait, 0.5 s out.
    stepTo(start + 0.75 + 2.62);
    EXPECT_TRUE(reports.empty());
    stepTo(start + 0.75 + 2.72);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 12);
    EXPECT_FALSE(game.dialogUp("UITianChongQi"));
}

TEST_F(Filler, CloseBeforeTheStartReportsMinusOneAfterItsOwnWayOut) {
    struct Case {
        const char* what;
        bool byKey;
    };
    for (const Case& c : {Case{"close button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.what);
        reports.clear();
        open();
        const double closed = now();
        if (c.byKey)
            game.back();
        else
            ASSERT_TRUE(game.tap("Button_Close"));
        game.frames(1);
        touchTheTooth();  // too late: it is closing
        lift();
        stepTo(closed + 1.45);
        EXPECT_TRUE(reports.empty());
        stepTo(closed + 1.55);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].index, -1);  // so the scene takes its tool back
        EXPECT_FALSE(game.dialogUp("UITianChongQi"));
    }
}

TEST_F(Filler, AfterTheStartTheCloseButtonDoesNothingAndTheBackKeyHurriesTheReport) {
    open();
    touchTheTooth();
    const double start = now();
    game.frames(1);
    lift();
    ASSERT_TRUE(game.tap("Button_Close"));
    stepTo(start + 3.6);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 12);

    reports.clear();
    open();
    touchTheTooth();
    const double second = now();
    game.frames(1);
    lift();
    game.back();  // 1 s, then 0.5 s out
    stepTo(second + 1.6);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 12);
}

}  // namespace
