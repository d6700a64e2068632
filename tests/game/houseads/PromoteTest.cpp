/*
 * Follows the shipped promotion list through the menu: which apps get a row, and how a row turns
 * into gold. Stored flags and the host's package name and installed apps decide the outcome, so
 * the tests set these before the step that reads them. A tap on an app that is not installed opens
 * the store, a tap once it is installed pays, and the stored reward keeps the app out of the list
 * at the next opening.
 */
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

using gametest::GameOptions;
using gametest::HeadlessGame;

constexpr double kToMenu = 5.05 + 2.2;

GameOptions withPromotion() {
    GameOptions options;
    options.online = {{"OnLine_FreeGems", "true"}};
    return options;
}

// A widget's position is in its parent's space, hence the conversion. Tapping a given widget picks
// one row's button where several share a name, and still sends the tap when the button is
// disabled.
void tapWidget(HeadlessGame& game, engine::Widget* widget) {
    game.tapAt(widget->getParent()->convertToWorldSpace(widget->getPosition()));
}

engine::ListView* list(HeadlessGame& game) { return dynamic_cast<engine::ListView*>(game.find("List_View")); }

std::vector<std::string> rowNames(HeadlessGame& game) {
    std::vector<std::string> names;
    if (engine::ListView* view = list(game))
        for (engine::Node* row : view->getChildren())
            names.push_back(row->getName());
    return names;
}

TEST(Promotion, RowsComeOneByOneInOrderSkippingOwnNullAndRewarded) {
    HeadlessGame game(withPromotion());
    game.host().packageName = "COM.EXAMPLE.STARGARDEN";  // the running app, in other case
    // The English name is the key of a collected reward, so this app counts as paid.
    engine::KeyValueStore::getInstance().setBoolForKey("Jungle Drums", true);
    game.step(kToMenu);
    ASSERT_TRUE(game.tap("Button_Free"));
    game.step(0.7);
    ASSERT_TRUE(game.dialogUp("UIPromote"));
    EXPECT_EQ(rowNames(game), std::vector<std::string>{"Pet Salon"});  // the first before the fly-in
    game.step(3);
    EXPECT_EQ(rowNames(game), (std::vector<std::string>{"Pet Salon", "Puzzle Party"}));
    EXPECT_EQ(game.find("Panel_Item"), nullptr);  // the template goes once every record was seen
    EXPECT_FALSE(game.log().contains("UIPromote:"));  // every shipped icon decodes
}

TEST(Promotion, StoreTapThenInstalledTapPaysOnceAndTheAppLeavesTheList) {
    HeadlessGame game(withPromotion());
    game.step(kToMenu);
    ASSERT_TRUE(game.tap("Button_Free"));
    game.step(3);
    engine::Node* row = list(game)->getChildByName("Pet Salon");
    ASSERT_NE(row, nullptr);
    auto* get = dynamic_cast<engine::Widget*>(row->getChildByName("Button_Get"));
    ASSERT_NE(get, nullptr);

    tapWidget(game, get);
    game.step(0.2);
    EXPECT_TRUE(game.log().contains("openURL: market://details?id=com.example.petsalon"));
    EXPECT_EQ(game.host().callsTo("trackEvent").back().arguments[0], "TrackEvent_MoreGame_I");
    EXPECT_EQ(game.key("Gold"), "0");

    // Nothing is paid until the host reports the app as installed; the same button now takes the
    // other branch.
    game.host().installedApps.insert("com.example.petsalon");
    tapWidget(game, get);
    tapWidget(game, get);  // a double tap
    game.step(4);
    // A second payment for the double tap would make this 20.
    EXPECT_EQ(game.key("Gold"), "10");
    EXPECT_EQ(game.key("Pet Salon"), "true");
    EXPECT_EQ(game.host().callsTo("trackEvent").back().arguments[0], "TrackEvent_MoreGame_G");
    EXPECT_FALSE(get->isTouchEnabled());
    EXPECT_EQ(get->getColor().r, 125);

    ASSERT_TRUE(game.tap("Button_Close"));
    game.step(1);
    EXPECT_FALSE(game.dialogUp("UIPromote"));
    ASSERT_TRUE(game.tap("Button_Free"));
    game.step(3);
    EXPECT_EQ(list(game)->getChildByName("Pet Salon"), nullptr);
}

}  // namespace
