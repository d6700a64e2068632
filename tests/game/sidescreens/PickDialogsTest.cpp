// The pick dialogs as one family: the item dialogs (brushes, handpieces, bottles) and the lock
// dialogs (braces, tooth styles), on the shipped layouts in the real game.
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "game/sidescreens/UISelItemDialog.h"
#include "game/sidescreens/UISelLockDialog.h"
#include "game/ui/BaseNode.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using gametest::HeadlessGame;

// Game time, which moves only as the test steps the game, so differences between two readings can
// be compared with animation lengths in seconds.
double now() { return engine::Director::getInstance()->getGameTime(); }

// What a dialog reported, and when.
struct Report {
    // Item dialogs put the choice's number here, -1 when closed without a pick; lock dialogs put
    // the tooth index here.
    int first = 0;
    // The style reported by a lock dialog; openItem fills in 0 because an item callback has a
    // single argument.
    int second = 0;
    // Set from now() inside the callback. The expected values in the table leave it 0, and the
    // tests compare only first and second with them.
    double at = 0;
};

struct Member {
    const char* name;
    const char* frame;
    // Creates the dialog, wires its callback to report and adds it to the running game.
    std::function<BaseLayer*(std::optional<Report>& report)> open;
    const char* choice;     // a choice every fresh dialog offers
    Report picked;          // what a tap on it reports
    // For item dialogs this is 0.6 + 0.5 = 1.1; for lock dialogs 0.6 + 1 + 0.25 = 1.85.
    double pickSeconds;     // from the tap to the report
    std::optional<Report> closed;  // what the close button reports (nothing: removed at once)
    // Closing skips the squash, which leaves 0.5 for item dialogs and 1 + 0.25 = 1.25 for
    // UISelYagu. The 0 of UISelTeeth is not read, because a member without a close report leaves
    // the loop round first.
    double closeSeconds;
    const char* sheet;      // a frame of a sheet unloaded on leaving
};

// The callback keeps a reference to the caller's optional, so that variable must live until the
// dialog can no longer report.
template <typename Dialog>
BaseLayer* openItem(std::optional<Report>& report) {
    Dialog* dialog = Dialog::create(nullptr);
    dialog->addCallBackFunc([&report](int choice) { report = Report{choice, 0, now()}; });
    GameManager::getInstance()->addChild(dialog);
    return dialog;
}

// Same as openItem for the two-argument callback, with the same demand on the lifetime of report.
// The index 7 comes back as the first value of a pick, while a close of UISelYagu reports 0 for
// both values.
template <typename Dialog>
BaseLayer* openLock(std::optional<Report>& report) {
    Dialog* dialog = Dialog::create(nullptr);
    dialog->addCallBackFunc([&report](int tooth, int style) { report = Report{tooth, style, now()}; });
    dialog->setIndex(7);
    GameManager::getInstance()->addChild(dialog);
    return dialog;
}

// GoogleTest finds this by argument-dependent lookup and prints the member's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Member& member, std::ostream* out) { *out << member.name; }

// Squash 0.6 s; item dialogs 0.5 s out; lock dialogs 1 s wait and 0.25 s out.
const Member kMembers[] = {
    {"UISelYaShua", "Sprite_Kuang", openItem<UISelYaShua>, "Img_Prop_2", {2, 0}, 1.1, Report{-1, 0}, 0.5, "sel_ys_0.png"},
    {"UISelPhone", "Sprite_Kuang", openItem<UISelPhone>, "Img_Prop_1", {1, 0}, 1.1, Report{-1, 0}, 0.5, "sel_yksj_0.png"},
    {"UISelMoPing", "Sprite_Kuang", openItem<UISelMoPing>, "Img_Prop_0", {0, 0}, 1.1, Report{-1, 0}, 0.5, "sel_mfp_0.png"},
    {"UISelYagu", "Sprite_Bar", openLock<UISelYagu>, "Button_Yg_2", {7, 2}, 1.85, Report{0, 0}, 1.25, "yg_btn_1.png"},
    {"UISelTeeth", "Sprite_Kuang", openLock<UISelTeeth>, "Button__Teeth_1", {7, 1}, 1.85, std::nullopt, 0, "dlg_kuang.png"},
};

// ItemDialogs and LockDialogs derive from this fixture and run with TEST_F, without a parameter,
// so SetUp and the helpers must not call GetParam.
class PickDialogs : public testing::TestWithParam<Member> {
protected:
    void SetUp() override {
        // The dialogs open on top of this screen, and the close test later needs its answer to the
        // back key, UIExit.
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        game.step(0.5);
        TRTeethData* data = TRTeethData::getInstance();
        // The used flags live in a singleton; a choice flagged by an earlier test would be missing
        // from the dialog and its tap would fail.
        data->initSelShuaZiStutas();
        data->initSelPhoneStutas();
        data->initSelMoPingStutas();
    }
    bool frameLoaded(const char* frame) const {
        return engine::SpriteFrameCache::getInstance().findSpriteFrame(frame) != nullptr;
    }
    // Steps frame by frame until the dialog has reported (or `limit` seconds pass).
    void stepUntilReported(const std::optional<Report>& report, double limit) {
        // Single frames keep the return close to the moment of the report, so the callers can
        // check the removal just after it. Running into the limit is not a failure here; the
        // callers assert on report.
        for (double start = now(); !report && now() - start < limit;)
            game.frames(1);
    }

    // Being a member, it is built before SetUp runs and outlives the test body, so the managers
    // used there have a running game.
    HeadlessGame game;
};

// The pick is timed from the tap to the callback, and the dialog and its sprite sheet must both be
// gone shortly after the callback.
TEST_P(PickDialogs, APickReportsAtTheEndOfTheOutAnimationThenTheDialogGoes) {
    const Member& m = GetParam();
    std::optional<Report> report;
    m.open(report);
    game.step(1.0);  // popped in and bounced
    ASSERT_TRUE(game.dialogUp(m.name));
    EXPECT_TRUE(frameLoaded(m.sheet));
    ASSERT_TRUE(game.tap(m.choice));
    const double tapped = now();
    // 0.2 s lies inside the 0.6 s squash, so the next tap hits a dialog that has already taken its
    // pick. If it restarted the squash, the report would come about 0.2 s late, outside the 0.05
    // tolerance.
    game.step(0.2);
    game.tap(m.choice);  // a second tap during the squash changes nothing
    stepUntilReported(report, 3);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->first, m.picked.first);
    EXPECT_EQ(report->second, m.picked.second);
    EXPECT_NEAR(report->at - tapped, m.pickSeconds, 0.05);
    // The dialog may still be up while its callback runs, so its removal is checked two frames
    // after the report.
    game.frames(2);
    EXPECT_FALSE(game.dialogUp(m.name));
    EXPECT_FALSE(frameLoaded(m.sheet));  // its sheets went with it
}

TEST_P(PickDialogs, CloseAndTheBackKeyReportAsTheMemberSays) {
    const Member& m = GetParam();
    // Each round opens a new dialog with its own report, so a round has to leave the menu as it
    // found it.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        std::optional<Report> report;
        m.open(report);
        game.step(1.0);
        const double closed = now();
        if (byKey)
            game.back();
        else
            ASSERT_TRUE(game.tap("Button_Close"));
        if (!m.closed) {
            game.frames(1);
            EXPECT_FALSE(game.dialogUp(m.name));  // at once, silent
            // Two more seconds would bring out a report that was merely delayed.
            game.step(2);
            EXPECT_FALSE(report);
            continue;
        }
        stepUntilReported(report, 3);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->first, m.closed->first);
        EXPECT_EQ(report->second, m.closed->second);
        EXPECT_NEAR(report->at - closed, m.closeSeconds, 0.05);
        game.frames(2);
        EXPECT_FALSE(game.dialogUp(m.name));
        game.back();  // the back key after it went reaches the menu, not a dead dialog
        game.step(0.2);
        EXPECT_TRUE(game.dialogUp("UIExit"));
        // Dismisses the exit dialog and lets it leave, or it would still be up when the next round
        // opens its dialog and presses the back key.
        ASSERT_TRUE(game.tap("Button_NO"));
        game.step(1);
    }
}

// The member's name becomes the last part of the test name, so names in the table must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Family, PickDialogs, testing::ValuesIn(kMembers),
                         [](const testing::TestParamInfo<Member>& info) { return std::string(info.param.name); });

// ---- item dialogs: what is left and where

class ItemDialogs : public PickDialogs {};

// With n choices left, choice i (counted from 1) stands at about i / (n + 1) of the frame's width:
// one at 0.5, two at 0.33 and 0.66, three at 0.25, 0.5 and 0.75.
TEST_F(ItemDialogs, UsedChoicesAreLeftOutAndTheRestSpreadAcrossTheFrame) {
    struct Case {
        const char* what;
        // Flags choices as used; it runs after the reset and before open, since the dialog has to
        // know the flags when it is built.
        std::function<void()> use;
        std::function<BaseLayer*(std::optional<Report>&)> open;
        std::vector<std::pair<const char*, float>> left;  // choice and its x as a share of the frame
    };
    TRTeethData* data = TRTeethData::getInstance();
    const Case cases[] = {
        {"brush 1 used", [data] { data->getSelShuaZiStutas()[1] = true; }, openItem<UISelYaShua>,
         {{"Img_Prop_0", 0.33f}, {"Img_Prop_2", 0.66f}}},
        {"no brush used", [] {}, openItem<UISelYaShua>, {{"Img_Prop_0", 0.25f}, {"Img_Prop_1", 0.5f}, {"Img_Prop_2", 0.75f}}},
        {"handpiece 0 used", [data] { data->getSelPhoneStutas()[0] = true; }, openItem<UISelPhone>, {{"Img_Prop_1", 0.5f}}},
        {"no bottle used", [] {}, openItem<UISelMoPing>, {{"Img_Prop_0", 0.33f}, {"Img_Prop_1", 0.66f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case flagged, so each case sees only its own used choices.
        data->initSelShuaZiStutas();
        data->initSelPhoneStutas();
        data->initSelMoPingStutas();
        c.use();
        std::optional<Report> report;
        BaseLayer* dialog = c.open(report);
        std::vector<engine::Node*> choices;
        BaseNode::searchAllChidren(choices, dialog, "Img_Prop_");
        ASSERT_EQ(choices.size(), c.left.size());
        // Compared index by index, so the order in which the search finds the choices counts as
        // well as their number.
        for (std::size_t i = 0; i < choices.size(); ++i) {
            EXPECT_EQ(choices[i]->getName(), c.left[i].first);
            const float width = choices[i]->getParent()->getContentSize().width;
            // The shares are literal, not rounded thirds: on a frame 600 wide 0.33 gives 198, and
            // a choice at 200 would miss the 0.5 tolerance.
            EXPECT_NEAR(choices[i]->getPositionX(), c.left[i].second * width, 0.5f);
        }
        // Closes the dialog while report is still in scope and before the next case opens; 0.6 s
        // covers the 0.5 s out animation.
        game.back();
        game.step(0.6);
        EXPECT_EQ(report->first, -1);
    }
}

TEST_F(ItemDialogs, APickIsFlaggedBeforeTheReportAndNotOfferedAgain) {
    TRTeethData* data = TRTeethData::getInstance();
    // Leaves handpiece 1 as the last one on offer, so picking it uses up both.
    data->getSelPhoneStutas()[0] = true;
    std::optional<Report> report;
    bool flaggedFirst = false;
    UISelPhone* dialog = UISelPhone::create(nullptr);
    dialog->addCallBackFunc([&](int choice) {
        report = Report{choice, 0, now()};
        // Read inside the callback, because a check after the step could not tell whether the flag
        // was set before or after the report.
        flaggedFirst = TRTeethData::getInstance()->getSelPhoneStutas()[1];
    });
    GameManager::getInstance()->addChild(dialog);
    game.step(1);
    ASSERT_TRUE(game.tap("Img_Prop_1"));
    // Covers the 1.1 s from tap to report.
    game.step(1.2);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->first, 1);
    EXPECT_TRUE(flaggedFirst);

    // Nothing left to offer: the frame still opens and closes.
    std::optional<Report> again;
    openItem<UISelPhone>(again);
    game.step(1);
    EXPECT_FALSE(game.tap("Img_Prop_0"));
    EXPECT_FALSE(game.tap("Img_Prop_1"));
    ASSERT_TRUE(game.tap("Button_Close"));
    game.step(0.6);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->first, -1);
}

// ---- lock dialogs: prices, keys by tag and numbers by name

struct LockCase {
    const char* name;
    std::function<BaseLayer*(std::optional<Report>&)> open;
    const char* button;  // the third style
    // The third button has tag 2, which selects the key ending in 2, while the reported style is
    // the 3 in its name. The two numbers differ by one and must not be swapped.
    const char* key;     // governed by the key with index 2 (its tag)
    // Expected as the first argument of the trackEvent call made by the purchase.
    const char* tracking;
};

const LockCase kLockCases[] = {
    {"UISelYagu", openLock<UISelYagu>, "Button_Yg_3", "YaGuLock2", "TrackEvent_YaGu"},
    {"UISelTeeth", openLock<UISelTeeth>, "Button__Teeth_3", "TeethLock2", "TrackEvent_Teeth"},
};

class LockDialogs : public PickDialogs {};

// Runs three stages on one open dialog: a tap with 199 gold is refused, a tap with exactly 200
// unlocks, and the tap after that picks.
TEST_F(LockDialogs, ALockedStyleCostsTwoHundredGoldOnceAndIsPickedByTheNextTap) {
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.name);
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(store.getIntegerForKey(c.key, -1), 0);  // the first run left it locked
        store.setIntegerForKey("Gold", 199);
        std::optional<Report> report;
        BaseLayer* dialog = c.open(report);
        game.step(1);
        std::vector<engine::Node*> found;
        BaseNode::searchAllChidren(found, dialog, c.button);
        ASSERT_FALSE(found.empty());
        engine::Node* lock = found.front()->getChildByName("Panel_Lock");
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->isVisible());
        EXPECT_EQ(found.front()->getTag(), 2);

        ASSERT_TRUE(game.tap(c.button));
        // Long enough for the 0.6 s squash, after which the tap takes effect.
        game.step(0.7);
        EXPECT_EQ(game.key("Gold"), "199");
        EXPECT_TRUE(lock->isVisible());
        EXPECT_TRUE(game.host().callsTo("trackEvent").empty());

        // Exactly the price, so the purchase must succeed and leave 0.
        store.setIntegerForKey("Gold", 200);
        ASSERT_TRUE(game.tap(c.button));
        game.step(0.05);
        game.tap(c.button);  // a double tap buys once
        game.step(0.7);
        EXPECT_EQ(game.key("Gold"), "0");
        EXPECT_EQ(store.getIntegerForKey(c.key, 0), 1);
        EXPECT_FALSE(lock->isVisible());
        // One call for the two taps. The refused tap made none, as checked above, so this call
        // belongs to the purchase.
        ASSERT_EQ(game.host().callsTo("trackEvent").size(), 1u);
        EXPECT_EQ(game.host().callsTo("trackEvent")[0].arguments.at(0), c.tracking);
        EXPECT_TRUE(game.dialogUp(c.name));  // open, nothing reported
        EXPECT_FALSE(report);

        ASSERT_TRUE(game.tap(c.button));
        // Covers the 1.85 s a lock dialog takes from tap to report.
        game.step(2);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->first, 7);
        EXPECT_EQ(report->second, 3);  // the number from the name
        // The call log runs on across cases; without this the next case would find the purchase of
        // this one where it expects no calls.
        game.host().calls.clear();
    }
}

}  // namespace

namespace {

// Layouts of our own that lack parts: the names are logged and the dialogs work with the rest.
TEST(BrokenPickDialogs, MissingChoicesAreLoggedAndTheDialogStillCloses) {
    // Declared before game and therefore destroyed after it, so the layouts exist for as long as
    // the game can load them.
    gametest::ScratchDir fixture;
    // A frame with a close button but neither handpiece.
    fixture.write("UISelPhone.csb", R"({"format": "dentist-layout", "version": 1, "sheets": ["ImgRes/Dialog.plist"],
      "root": {"kind": "Layer", "name": "Root", "children": [
        {"kind": "Sprite", "name": "Sprite_Kuang", "image": {"frame": "dlg_kuang.png"}, "position": [320, 480], "children": [
          {"kind": "Button", "name": "Button_Close", "normal": {"frame": "dlg_close.png"}, "position": [520, 350]}]}]}})");
    fixture.write("UISelYaGu.csb", R"({"format": "dentist-layout", "version": 1, "sheets": ["ImgRes/Dialog.plist"],
      "root": {"kind": "Layer", "name": "Root", "children": [
        {"kind": "Button", "name": "Button_Yg_1", "normal": {"frame": "dlg_slot.png"}, "position": [100, 100]},
        {"kind": "Button", "name": "Button_Close", "normal": {"frame": "dlg_close.png"}, "position": [520, 350]}]}})");
    HeadlessGame game;
    // The folder has to be added and the cached lookups dropped before the dialogs load, or the
    // shipped layouts could be used instead of these.
    engine::FileUtils::getInstance().addSearchPath(fixture.path(), true);
    engine::FileUtils::getInstance().purgeCachedEntries();
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
    game.step(0.5);
    // With neither handpiece flagged as used, the dialog wants both and logs both names.
    TRTeethData::getInstance()->initSelPhoneStutas();

    std::optional<Report> phone;
    openItem<UISelPhone>(phone);
    EXPECT_TRUE(game.log().contains("UISelPhone: no Img_Prop_0"));
    EXPECT_TRUE(game.log().contains("UISelPhone: no Img_Prop_1"));
    game.step(1);
    ASSERT_TRUE(game.tap("Button_Close"));
    game.step(0.6);
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->first, -1);

    // No frame and eleven braces missing: the one there still picks, after the usual pause.
    std::optional<Report> braces;
    openLock<UISelYagu>(braces);
    EXPECT_TRUE(game.log().contains("UISelYagu: no Sprite_Bar"));
    EXPECT_TRUE(game.log().contains("UISelYagu: no Button_Yg_12"));
    game.step(0.5);
    ASSERT_TRUE(game.tap("Button_Yg_1"));
    game.step(2);
    ASSERT_TRUE(braces);
    // Style 1 comes from the name Button_Yg_1, although the other buttons and the frame are
    // absent.
    EXPECT_EQ(braces->second, 1);
    EXPECT_FALSE(game.dialogUp("UISelYagu"));
}

}  // namespace
