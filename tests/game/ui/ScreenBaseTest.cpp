/*
 * Builds a screen from layout text in a headless game and checks how it finds nodes by name, swaps
 * in localised texts, routes touches, hears broadcasts and leaves the layer list. The fixture
 * launches the game, loads a text table, then creates the screen; creation runs onCreate, which
 * turns the text into a node tree and hooks up its touch callback. The table goes in before the
 * screen so that texts localised during the build can find their rows. The tests then read what
 * the screen recorded in taps and notified. Two further tests run animations on a bare node
 * without that fixture.
 */
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/render/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/app/LayerManager.h"
#include "game/text/LocaLanguage.h"
#include "game/ui/BaseLayer.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

// A screen around a layout given as text, writing down the touches it hears.
class LayoutScreen : public BaseLayer {
public:
    // The layout travels through the factory as the untyped pointer that onCreate receives, which
    // is why const is cast away here. onCreate casts it back to const char* and only reads it.
    static LayoutScreen* create(const char* layout) { return createLayer<LayoutScreen>(const_cast<char*>(layout)); }

    void onCreate(void* param) override {
        engine::Node* tree = engine::LayoutLoader::loadFromString(static_cast<const char*>(param), "test layout");
        root = BaseNode::create(tree);
        // Without a tree the screen stays empty and root stays null, so a test must check root
        // before using it.
        if (!root)
            return;
        // The lambda passes on the widget's name and the phase but no sender, so onTouchEvent has
        // to tell widgets apart by name alone.
        root->setTouchCallback([this](engine::Ref*, std::string name, engine::TouchPhase phase) {
            onTouchEvent(nullptr, name, phase);
        });
        addChild(root);
        // Sent while this screen is being built: it is not listed yet.
        GameManager::getInstance()->sendNotify(7, nullptr);
    }
    void onTouchEvent(engine::Ref*, std::string name, engine::TouchPhase phase) override {
        // A tap also has a beginning phase; counting just the end gives one entry per tap.
        if (phase == engine::TouchPhase::Ended)
            taps.push_back(name);
    }
    void onNotify(unsigned code, void*) override { notified.push_back(code); }

    BaseNode* root = nullptr;
    std::vector<std::string> taps;
    std::vector<unsigned> notified;

protected:
    LayoutScreen() = default;
    // The constructor is protected, so the factory in BaseLayer needs friendship to build the
    // screen.
    friend class BaseLayer;
};

// Each widget sets up one case. Button_Start_Old sits inside Group and comes before Button_Start,
// so a prefix search meets it first. Button_Quiet loads with touch off. The "@" widgets differ in
// kind and in what the table holds for them, and Plain has a table row but no "@". Texts start as
// "editor", so a changed text must have come from localisation.
const char* kLayout = R"({"format": "dentist-layout", "version": 1, "root": {"kind": "Layer", "name": "Root", "children": [
  {"kind": "Node", "name": "Group", "children": [
    {"kind": "Button", "name": "Button_Start_Old", "size": [80, 40], "position": [100, 100], "touchEnabled": true}
  ]},
  {"kind": "Button", "name": "Button_Start", "size": [80, 40], "position": [300, 100], "touchEnabled": true},
  {"kind": "Button", "name": "Button_Quiet", "size": [80, 40], "position": [300, 500], "touchEnabled": false},
  {"kind": "Text", "name": "@Text_Known", "text": "editor"},
  {"kind": "TextBMFont", "name": "@Text_Missing", "text": "editor"},
  {"kind": "Button", "name": "@Button_Blank", "size": [80, 40], "text": "editor"},
  {"kind": "TextField", "name": "@Field", "placeholder": "editor"},
  {"kind": "EditBox", "name": "@Box", "text": "editor", "size": [100, 30]},
  {"kind": "Text", "name": "Plain", "text": "editor"}
]}})";

class ScreenBase : public testing::Test {
protected:
    ScreenBase() {
        // Rows are key and text pairs after a leading 0. "@Text_Missing" has no row,
        // "@Button_Blank" has an empty one, and "Plain" has one that must be ignored.
        const std::string table = game_.writeData("table.json", R"([0, ["@Text_Known", "known"], ["@Button_Blank", ""], ["@Field", "type here"],
                                      ["@Box", "boxed"], ["Plain", "never used"]])");
        LocaLanguage::getInstance()->LoadLocaText(table);
        screen_ = LayoutScreen::create(kLayout);
        GameManager::getInstance()->addChild(screen_);
        game_.frames(1);
    }

    template <typename T>
    T* node(const char* name) {
        // The lookup matches prefixes, so a short name can return a longer-named node that comes
        // earlier in the tree. The cast gives null when the node found is of another kind.
        return dynamic_cast<T*>(screen_->root->findWithByName(name));
    }

    // Being a member, the game is already running when the constructor body asks it for a data
    // path and adds the screen.
    HeadlessGame game_;
    LayoutScreen* screen_ = nullptr;
};

TEST_F(ScreenBase, LookupTakesTheFirstPrefixMatchDepthFirst) {
    ASSERT_NE(screen_->root, nullptr);
    EXPECT_EQ(screen_->root->findWithByName("Button_Start")->getName(), "Button_Start_Old");
    EXPECT_EQ(screen_->root->findWithByName("Button_Start_")->getName(), "Button_Start_Old");
    EXPECT_EQ(screen_->root->findWithByName("Nothing"), nullptr);

    std::vector<engine::Node*> buttons;
    // The search collects matches at every depth in tree order, so the nested button leads.
    // "@Button_Blank" is left out because its name starts with "@", not with the prefix.
    BaseNode::searchAllChidren(buttons, screen_->root, "Button_");
    std::vector<std::string> names;
    for (engine::Node* found : buttons)
        names.push_back(found->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Button_Start_Old", "Button_Start", "Button_Quiet"}));
}

TEST_F(ScreenBase, LocalisesAtWidgetsByKindAndKeepsBlankAndUnprefixedOnes) {
    EXPECT_EQ(node<engine::Text>("@Text_Known")->getString(), "known");
    // With no row in the table the widget shows its own name, which makes an untranslated text
    // visible on screen.
    EXPECT_EQ(node<engine::TextBMFont>("@Text_Missing")->getString(), "@Text_Missing");
    // An empty row counts as no translation, so the layout's text stays.
    EXPECT_EQ(node<engine::Button>("@Button_Blank")->getTitleText(), "editor");
    // A text field gets its translation as the placeholder, whereas the edit box below gets it as
    // its text.
    EXPECT_EQ(node<engine::TextField>("@Field")->getPlaceHolder(), "type here");
    EXPECT_EQ(node<engine::EditBox>("@Box")->getText(), "boxed");
    EXPECT_EQ(node<engine::Text>("Plain")->getString(), "editor");
}

TEST_F(ScreenBase, TouchesReportWidgetNamesOnlyForWidgetsEnabledAtLoad) {
    ASSERT_TRUE(game_.tap("Button_Start"));
    EXPECT_EQ(screen_->taps, std::vector<std::string>{"Button_Start"});

    // Switched on after loading: it takes the touch, so nothing below hears it, but it has
    // no route to the screen.
    auto* quiet = node<engine::Widget>("Button_Quiet");
    quiet->setTouchEnabled(true);
    // The prefix lookup returns Button_Start_Old here, so the quiet button moves to (100, 100) and
    // not to (300, 100). It then covers a button that would report a tap if the touch got through.
    quiet->setPosition(node<engine::Widget>("Button_Start")->getPosition());
    quiet->setLocalZOrder(10);
    game_.tapAt(GameProbe::centreOf(quiet));
    EXPECT_EQ(screen_->taps, std::vector<std::string>{"Button_Start"});
}

TEST_F(ScreenBase, BroadcastFromOnCreateMissesTheScreenBeingBuilt) {
    // onCreate sent code 7, yet nothing arrived; code 9, sent once the screen is listed, does.
    EXPECT_TRUE(screen_->notified.empty());
    GameManager::getInstance()->sendNotify(9, nullptr);
    EXPECT_EQ(screen_->notified, std::vector<unsigned>{9});
}

TEST_F(ScreenBase, CleanupTakesTheLayerOffTheListAndMissingLayoutsAreLogged) {
    EXPECT_EQ(LayerManager::getInstance()->getTopLayer(), screen_);
    EXPECT_EQ(screen_->LoadUIFile("Nope.csb"), nullptr);
    EXPECT_TRUE(game_.log().contains("can't find file(Nope.csb)"));
    // The cast picks the overload taking a file name; a bare nullptr would fit the node overload
    // as well.
    EXPECT_EQ(BaseNode::create(static_cast<const char*>(nullptr)), nullptr);

    // Leaving the parent may release the screen, so afterwards the pointer is compared but not
    // followed.
    screen_->removeFromParent();
    EXPECT_NE(LayerManager::getInstance()->getTopLayer(), screen_);
}

TEST(NodeHelperAnimations, ReboundsEndExactlyOnTheirLastScale) {
    HeadlessGame game;
    engine::Node* node = engine::Node::create();
    GameManager::getInstance()->addChild(node);

    // The two axes move in turn: at 0.3 s x is at 0.85 while y is at 1, at 0.4 s x is back at 1
    // with y at 0.985, and at 0.6 s both are 1.
    node->runAction(NodeHelper::createRebound2Animate());
    game.step(0.3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.85f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    game.step(0.1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.985f);
    game.step(0.2);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Starting from 3 shows that the rebound heads for absolute scales: it reaches 0.85, not 3 *
    // 0.85 = 2.55, and ends on 1.
    node->setScale(3);
    node->runAction(NodeHelper::createReboundAnimate());
    game.step(0.1);
    EXPECT_FLOAT_EQ(node->getScale(), 0.85f);
    game.step(0.5);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
}

TEST(NodeHelperAnimations, NoFramesGiveAnEmptyAnimationNotNothing) {
    HeadlessGame game;
    // The numbers 2 and 1 leave no frame to show, so the duration is 0 despite the 0.5 passed in.
    // Callers can still run the result without a null check.
    engine::ActionInterval* empty = NodeHelper::createAnimate("pt_an_more_%d.png", 2, 1, 0.5f);
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->getDuration(), 0);
    engine::Animation* animation = NodeHelper::createAnimation("pt_an_more_%d.png", 2, 1, 0.5f);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_EQ(NodeHelper::formatName("Sprite_Role_%d", 1), "Sprite_Role_1");
}

}  // namespace
