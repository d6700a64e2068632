// The shipped treatment layouts in the real scene: each patient's teeth stand inside the open
// mouth, in front of its inside and under the dark mask until the lamp; every target arrow
// points at what it names; the hit areas cover their targets; the bars leave room for the
// page buttons.
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/UITeeth.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

UITeeth* scene() { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }

// Where `node` is drawn among the children of `parent`: the index of the child that holds it.
int drawIndex(engine::Node* parent, const engine::Node* node) {
    parent->sortAllChildren();
    while (node && node->getParent() != parent)
        node = node->getParent();
    const auto& children = parent->getChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children.at(i) == node)
            return static_cast<int>(i);
    return -1;
}

bool inside(const engine::Node* area, Vec2 point) {
    const Vec2 centre = UITeeth::worldPositionOf(area);
    const engine::Size size = area->getContentSize();
    return std::abs(point.x - centre.x) <= size.width / 2 && std::abs(point.y - centre.y) <= size.height / 2;
}

class PatientLayout : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        TRTeethData::getInstance()->setRoleResPath(GetParam());
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        game.step(0.1);
        ASSERT_NE(scene(), nullptr);
    }
    engine::Node* node(const std::string& name) {
        engine::Node* found = scene()->findRoleOptional(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // An arrow stands just above its target, pointing down at it.
    void expectArrowAbove(const std::string& arrow, const engine::Node* target) {
        engine::Node* sign = node(arrow);
        if (!sign || !target)
            return;
        const Vec2 at = UITeeth::worldPositionOf(sign), aim = UITeeth::worldPositionOf(target);
        EXPECT_NEAR(at.x, aim.x, 8) << arrow;
        EXPECT_GT(at.y, aim.y + target->getContentSize().height * 0.3f) << arrow;
        EXPECT_LT(at.y, aim.y + target->getContentSize().height / 2 + 70) << arrow;
    }

    gametest::HeadlessGame game;
};

TEST_P(PatientLayout, TeethStandInTheOpenMouthInFrontOfItsInsideAndUnderTheMask) {
    engine::Node* mouth = node("Sprite_Mouth_0");
    engine::Node* teeth = node("Panel_Teeth");
    ASSERT_TRUE(mouth && teeth && mouth->getParent());
    ASSERT_NE(scene()->getBlackMask(), nullptr);
    // After set-up the scene has re-set the mouth's z-order; the teeth must still be drawn over it.
    engine::Node* group = mouth->getParent();
    EXPECT_LT(drawIndex(group, mouth), drawIndex(group, teeth));
    EXPECT_LT(drawIndex(group, teeth), drawIndex(group, scene()->getBlackMask()));

    const Vec2 centre = UITeeth::worldPositionOf(mouth);
    const engine::Size opening = mouth->getContentSize();
    const float barTop = UITeeth::worldPositionOf(node("Sprite_Prop_Bar")).y +
                         node("Sprite_Prop_Bar")->getContentSize().height / 2;
    Vec2 previous;
    for (int id = 1; id <= 19; ++id) {
        SCOPED_TRACE("tooth " + std::to_string(id));
        engine::Node* tooth = node("Img_Teeth_" + std::to_string(id));
        if (!tooth)
            continue;
        const Vec2 at = UITeeth::worldPositionOf(tooth);
        const float dx = (at.x - centre.x) / (opening.width / 2), dy = (at.y - centre.y) / (opening.height / 2);
        EXPECT_LT(dx * dx + dy * dy, 1.0f);  // inside the opening
        EXPECT_EQ(at.y > centre.y, id <= 9) << "teeth 1 to 9 are the upper row";
        EXPECT_GT(at.y, barTop);
        EXPECT_LT(at.y, 853.0f) << "cut off on short screens";
        const engine::Size size = tooth->getContentSize();
        EXPECT_GE(size.width, 38.0f) << "too small to read a defect on";
        if (id != 1 && id != 10) {  // neighbours in a row stand side by side, left to right
            EXPECT_GE(at.x - previous.x, size.width * 0.85f);
        }
        previous = at;
        expectArrowAbove("jt_" + std::to_string(id), tooth);
    }
}

TEST_P(PatientLayout, ArrowsAndHitAreasMeetTheirTargets) {
    // The mouth conditions of the drawn variant may have removed some targets; those present count.
    for (int n = 0; n < 2; ++n) {
        if (engine::Node* ulcer = scene()->findRoleOptional("Img_Ky_" + std::to_string(n)))
            expectArrowAbove("jt_2_" + std::to_string(n + 1), ulcer);
        if (engine::Node* spot = scene()->findRoleOptional("Img_Pul_" + std::to_string(n)))
            expectArrowAbove("jt_1_" + std::to_string(n + 1), spot);
    }
    engine::Node* mouthArea = node("Panel_Hit_0");
    ASSERT_NE(mouthArea, nullptr);
    EXPECT_TRUE(inside(mouthArea, UITeeth::worldPositionOf(node("Panel_Teeth"))));
    EXPECT_TRUE(inside(mouthArea, UITeeth::worldPositionOf(node("jt_0_1"))));
    if (engine::Node* water = scene()->findRoleOptional("Panel_Shui")) {
        EXPECT_TRUE(inside(mouthArea, UITeeth::worldPositionOf(water)));
    }
    if (engine::Node* saliva = scene()->findRoleOptional("Panel_KouShui")) {
        EXPECT_TRUE(inside(node("Panel_Hit_1"), UITeeth::worldPositionOf(saliva)));
    }
    // The tissue's arrow is the one of tooth 16; it must stay near the saliva it also points at.
    const Vec2 tissueArrow = UITeeth::worldPositionOf(node("jt_16"));
    const Vec2 salivaArea = UITeeth::worldPositionOf(node("Panel_Hit_1"));
    EXPECT_LT(std::hypot(tissueArrow.x - salivaArea.x, tissueArrow.y - salivaArea.y), 200.0f);
}

TEST_P(PatientLayout, TheLampSwitchLeavesWithTheLampAndTheHelpShowsOverTheShelf) {
    engine::Node* lamp = node("Sprite_Light");
    engine::Node* button = node("Img_Light");
    ASSERT_TRUE(lamp && button);
    EXPECT_EQ(lamp->getParent(), button->getParent()) << "the switch slides away with the lamp";
    ASSERT_TRUE(game.tap("Img_Light"));
    game.step(3);
    EXPECT_EQ(scene()->findRoleOptional("Img_Light"), nullptr);
    EXPECT_EQ(scene()->findRoleOptional("Sprite_Light"), nullptr);
    engine::Node* help = node("Sprite_Help");
    ASSERT_NE(help, nullptr);
    // Over the shelf: below the lips, so it covers neither the mouth nor the forehead.
    const float helpTop = UITeeth::worldPositionOf(help).y + help->getContentSize().height / 2;
    const engine::Node* mouth = node("Sprite_Mouth_1");
    const float scale = mouth->getNodeToWorldTransform().a;
    EXPECT_LT(helpTop, UITeeth::worldPositionOf(mouth).y - scale * mouth->getContentSize().height / 2)
        << "the help card covers the mouth";
}

INSTANTIATE_TEST_SUITE_P(Roles, PatientLayout, testing::Range(0, TRTeethData::kRoleCount),
                         [](const auto& info) { return TRTeethData::roleName(info.param); });

// The bars, read as shipped: each prop rests on its page, clear of the page buttons at the
// edges and of its neighbours, at the height of the shelf.
TEST(PropBars, EveryPropRestsOnItsPageClearOfTheButtonsAndItsNeighbours) {
    int bars = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DENTIST_RESOURCES_DIR)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("UIProp_", 0) != 0)
            continue;
        ++bars;
        SCOPED_TRACE(file);
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document layout;
        layout.Parse(text.str().c_str());
        ASSERT_TRUE(layout.IsObject() && layout.HasMember("root"));
        const rapidjson::Value* bar = nullptr;
        for (const auto& child : layout["root"]["children"].GetArray())
            if (std::string(child["name"].GetString()) == "Panel_PropBar")
                bar = &child;
        ASSERT_NE(bar, nullptr);
        std::vector<std::vector<float>> pages(2);
        for (const auto& prop : (*bar)["children"].GetArray()) {
            const float x = prop["position"][0].GetFloat(), y = prop["position"][1].GetFloat();
            const int page = x > UITeeth::kPageWidth ? 1 : 0;
            const float onPage = x - page * UITeeth::kPageWidth;
            EXPECT_GT(onPage, 90.0f) << prop["name"].GetString() << " under the left page button";
            EXPECT_LT(onPage, 550.0f) << prop["name"].GetString() << " under the right page button";
            EXPECT_NEAR(y, 60.0f, 1.0f) << prop["name"].GetString() << " off the shelf";
            pages[page].push_back(x);
        }
        EXPECT_FALSE(pages[0].empty());
        EXPECT_FALSE(pages[1].empty()) << "the right page button would lead to an empty page";
        for (std::vector<float>& xs : pages) {
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 1; i < xs.size(); ++i)
                EXPECT_GE(xs[i] - xs[i - 1], 88.0f) << "props overlap";  // an icon rests 110 x 0.8 wide
        }
    }
    EXPECT_EQ(bars, TRTeethData::kRoleCount * 4);
}

}  // namespace
