/*
 * Loads one layout that holds every widget kind listed here and checks it twice. The first test
 * runs on the headless engine: it looks nodes up by name prefix, compares their exact types, draws
 * a frame, then taps widgets by name and compares the recorded touches. The second renders the
 * same layout and reads single pixels back. Both build an AllWidgets object first, because the
 * layout's pictures and font have to exist and be findable before the load.
 */
#include "AllWidgetsFixture.h"
#include "UiTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace engine;

namespace {

// Loads AllWidgets.csb with its generated pictures and fails on any log line about them.
class AllWidgets {
public:
    // Writes the pictures first and then adds two search paths: the temporary directory for what
    // was generated, the test data directory for the layout itself.
    explicit AllWidgets(const render_test::TempDir& dir) {
        EXPECT_TRUE(uitest::makeAllWidgetsResources(dir.path()));
        FileUtils::getInstance().addSearchPath(dir.path(), true);
        FileUtils::getInstance().addSearchPath(DENTIST_TEST_DATA_DIR, true);
    }
    // The tests create this object after the temporary directory, so it is destroyed first and the
    // cached file lookups are dropped before the directory object goes.
    ~AllWidgets() {
        FileUtils::getInstance().purgeCachedEntries();
    }
};

// Keeps the log lines that hold at least one of these words, matched with case; a line with
// several of them is still added once.
std::vector<std::string> problemLines(const enginetest::LogCapture& log) {
    std::vector<std::string> problems;
    for (const std::string& line : log.lines())
        if (line.find("Widget") != std::string::npos || line.find("Layout") != std::string::npos ||
            line.find("not found") != std::string::npos || line.find("missing") != std::string::npos ||
            line.find("cannot") != std::string::npos)
            problems.push_back(line);
    return problems;
}

TEST(AllWidgets, EveryKindLoadsDrawsAndTakesTapsByName) {
    enginetest::HeadlessEngine engine;
    render_test::TempDir dir;
    AllWidgets resources(dir);
    Node* root = LayoutLoader::load("AllWidgets.csb");
    ASSERT_NE(root, nullptr);
    engine.scene()->addChild(root);

    // Holds pointers to type_info objects, which live as long as the program. The comparison below
    // is exact, so a node built as a base or derived class of the expected type fails, where a
    // dynamic_cast could let it through.
    const std::pair<const char*, const std::type_info*> kinds[] = {
        {"Panel_Back", &typeid(Layout)},     {"Sprite_Star", &typeid(Sprite)},      {"Img_Photo", &typeid(ImageView)},
        {"Button_Start", &typeid(Button)},   {"@Text_Title", &typeid(Text)},        {"Label_Name", &typeid(TextBMFont)},
        {"Gem_num", &typeid(TextAtlas)},     {"Box_Check", &typeid(CheckBox)},      {"Text_Input", &typeid(TextField)},
        {"Edit_Name", &typeid(EditBox)},     {"Node_Group", &typeid(Widget)},       {"List_View", &typeid(ListView)},
    };
    for (const auto& [name, type] : kinds) {
        Node* node = findByPrefix(root, name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(typeid(*node), *type) << name;
        if (*type != typeid(Widget)) {  // the plain group has no size of its own
            EXPECT_GT(node->getContentSize().width, 0) << name;
        }
    }
    EXPECT_EQ(findByPrefix(root, "Img_Photo")->getContentSize(), (Size{120, 80}));  // the picture's size
    // Ten cells of 16 x 24 side by side.
    EXPECT_EQ(dynamic_cast<TextAtlas*>(findByPrefix(root, "Gem_num"))->getContentSize(), (Size{160, 24}));

    engine.drawFrame();
    EXPECT_GT(engine.renderer().getLastFrameQuadCount(), 20u);
    // Checked after the frame, so complaints made while drawing count too. Comparing with an empty
    // list prints the offending lines on failure.
    EXPECT_EQ(problemLines(engine.log()), std::vector<std::string>{});

    uitest::TouchLog touches;
    touches.listenToAll(root);
    // The order matters: the list below expects one Began and one Ended for each tap, in this
    // sequence and with nothing in between.
    for (const char* name : {"Button_Start", "Box_Check", "Text_Input", "Row_2", "Row_1"})
        EXPECT_TRUE(engine.tapNode(name)) << name;
    EXPECT_EQ(touches.events,
              (std::vector<std::string>{"Button_Start:Began", "Button_Start:Ended", "Box_Check:Began",
                                        "Box_Check:Ended", "Text_Input:Began", "Text_Input:Ended", "Row_2:Began",
                                        "Row_2:Ended", "Row_1:Began", "Row_1:Ended"}));
    EXPECT_FALSE(dynamic_cast<CheckBox*>(findByPrefix(root, "Box_Check"))->isSelected());  // the tap unticked it
}

using AllWidgetsPicture = render_test::RenderTest;

TEST_F(AllWidgetsPicture, HeadlessScreenshotShowsThePanelsWhereTheLayoutPutsThem) {
    AllWidgets resources(dir);
    Node* root = LayoutLoader::load("AllWidgets.csb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    // Kept in the build tree for a person to look at.
    const std::string shot = std::string(DENTIST_UI_SHOT_DIR) + "/all_widgets.png";
    bool written = false;
    // Has to be asked for before the frame it captures. The callback must have run by the time
    // frame() returns, since written is tested right after.
    renderer->captureNextFrame(shot, [&](bool success, const std::string&) { written = success; });
    frame();
    EXPECT_TRUE(written) << shot;

    using render_test::colorNear;
    EXPECT_TRUE(colorNear(at(600, 700), {0x20, 0x50, 0xA0}));  // the background panel
    // Here y grows upwards: the first row at 210 lies above the second at 100.
    EXPECT_TRUE(colorNear(at(240, 210), {0xC0, 0x40, 0x40}));  // the first row, at the top of the list
    EXPECT_TRUE(colorNear(at(240, 100), {0x40, 0xC0, 0x40}));  // the second row below it
    // The half-opaque dimming panel darkens the background; its star, not cascaded, stays bright.
    EXPECT_TRUE(colorNear(at(505, 255), {0x10, 0x28, 0x50}, 10));
    // A dimmed star would be near {128, 115, 0}, far outside the tolerance of 10.
    EXPECT_TRUE(colorNear(at(560, 290), {255, 230, 0}, 10));
}

}  // namespace
