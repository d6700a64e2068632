// Every shipped patient in each of its four layout variants, treated as a player would to the
// last care item: each prop still to do dragged onto its target until its item is done, every
// dialog answered with its real tool or a free style, every close-up played. The locked tools
// are bought in the store first.
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/Autoplay.h"
#include "game/play/AutoplayMouth.h"
#include "game/play/GameProbe.h"
#include "game/treatment/UITeeth.h"
#include "tests/game/treatment/LitTreatment.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

UITeeth* scene() { return treatmenttest::treatmentScene(); }

struct Answer {
    const char* dialog;
    const char* tap;  // nullptr: a touch on its "Panel_Touch"
};
const Answer kAnswers[] = {
    {"UISelYaShua", "Img_Prop_0"}, {"UISelPhone", "Img_Prop_0"},     {"UISelMoPing", "Img_Prop_0"},
    {"UISelYagu", "Button_Yg_1"},  {"UISelTeeth", "Button__Teeth_1"}, {"UITianChongQi", nullptr},
};

class TreatToTheEnd : public testing::TestWithParam<int> {
protected:
    void open(int role, int variant) { treatmenttest::openLitVariant(game, role, variant, 80, 2.8); }

    // One dialog or close-up answered, if one is up; true while one is.
    bool answerDialog(std::map<std::string, double>& upSince) {
        if (!autoplay::playMouthCloseUp(bot).empty())
            return true;
        for (const Answer& answer : kAnswers) {
            if (!game.dialogUp(answer.dialog)) {
                upSince.erase(answer.dialog);
                continue;
            }
            const double now = clock;
            const double since = upSince.emplace(answer.dialog, now).first->second;
            if (now - since > 1.0 && now - since < 1.0 + 1.0 / 30) {
                if (answer.tap) {
                    game.tap(answer.tap);
                } else {
                    const Vec2 at = GameProbe::centreOf(game.find("Panel_Touch"));
                    GameProbe::touchDown(at);
                    GameProbe::touchUp(at);
                }
            }
            return true;
        }
        return false;
    }

    // Drags the prop onto its first target (or the middle of the mouth); false when it does not lift.
    bool dragToTarget(const std::string& name) {
        engine::Node* prop = scene()->getTargetProp(name);
        const int page = prop->getPositionX() >= UITeeth::kPageWidth ? 1 : 0;
        const bool second = scene()->findRoleOptional("Button_ChangeLeft")->isVisible();
        if (page != (second ? 1 : 0)) {
            game.tap(page == 1 ? "Button_ChangeRight" : "Button_ChangeLeft");
            step(1.3);
        }
        const Vec2 from = GameProbe::centreOf(prop);
        engine::Node* target = scene()->findPropTarget(name);
        if (!target)
            target = scene()->findRoleOptional("Panel_Teeth");
        const Vec2 to = UITeeth::worldPositionOf(target);
        GameProbe::touchDown(from);
        step(1.0 / 60);
        if (!scene()->getDragIcon())
            return false;
        for (int i = 1; i <= 6; ++i) {
            GameProbe::touchMove(from + (to - from) * (static_cast<float>(i) / 6.0f));
            step(1.0 / 60);
        }
        GameProbe::touchUp(to);
        return true;
    }

    void step(double seconds) {
        game.step(seconds);
        clock += seconds;
    }

    std::string firstUndone() const {
        for (engine::Node* prop : scene()->getPropBar()->getChildren())
            if (!TRTeethData::getInstance()->getHuliItemStutas(prop->getName()))
                return prop->getName();
        return "";
    }

    gametest::HeadlessGame game;
    Autoplay bot{{}};
    double clock = 0;
};

TEST_P(TreatToTheEnd, EveryVariantToTheLastCareItem) {
    const int role = GetParam();
    for (const char* key : {"QianZi", "XianWJ"})
        engine::KeyValueStore::getInstance().setIntegerForKey(key, 1);
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        open(role, variant);
        TRTeethData* data = TRTeethData::getInstance();
        std::map<std::string, int> drops;
        std::map<std::string, double> upSince;
        const double start = clock;
        while (!data->isGameOver() && clock - start < 600) {
            ASSERT_EQ(game.screen(), "UITeeth");
            if (answerDialog(upSince) || scene()->getDragIcon() || scene()->isInputBlocked()) {
                step(1.0 / 30);
                continue;
            }
            const std::string next = firstUndone();
            ASSERT_FALSE(next.empty());
            ASSERT_LT(++drops[next], 12) << next << " never finishes";
            ASSERT_TRUE(dragToTarget(next)) << next << " did not lift";
        }
        EXPECT_TRUE(data->isGameOver()) << firstUndone() << " still to do";
        step(2);  // the last flight home hands over to the result
        EXPECT_EQ(game.key("ColumnName_Stage" + std::to_string(role)), "true");
        engine::KeyValueStore::getInstance().setBoolForKey("ColumnName_Stage" + std::to_string(role), false);
    }
}

INSTANTIATE_TEST_SUITE_P(Patients, TreatToTheEnd, testing::Range(1, TRTeethData::kRoleCount),
                         [](const testing::TestParamInfo<int>& info) { return std::string(TRTeethData::roleName(info.param)); });

}  // namespace
