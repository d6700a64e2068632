/*
 * Feeds layout documents to LayoutLoader and checks what comes out: no tree and a log line for a
 * document it must refuse, or a tree whose fields, sizes and positions follow the document.
 * Relayout tests then apply other window sizes to a tree that is already loaded, and the last test
 * covers the order of lookup by name prefix. Each test creates its own HeadlessEngine before
 * loading, and reads the messages from that engine's log.
 */
#include "UiTestSupport.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// One document that must be refused. name becomes the test's suffix, so it must be unique and hold
// only letters, digits and underscores; logged is a fragment of the expected message, not the
// whole line.
struct ErrorCase {
    const char* name;
    const char* json;
    const char* logged;
};

// The two cases about kinds have no format field, yet their messages concern nodes, so a missing
// format must not stop the loader before it gets there. WrongFormat has a valid root, which leaves
// the format as its only reason for refusal. UnknownKindDeepInside puts the bad node two levels
// down: one such node costs the whole tree.
const ErrorCase kErrorCases[] = {
    {"MalformedJson", R"({"format": "dentist-layout", "root": {"kind": "Layer",)", "is not valid JSON"},
    {"NotAnObject", R"([1, 2])", "no top-level object"},
    {"NoRoot", R"({"format": "dentist-layout"})", "has no root"},
    {"UnknownKindDeepInside",
     R"({"root": {"kind": "Layer", "children": [{"kind": "Panel", "children": [{"kind": "Slider", "name": "S"}]}]}})",
     "node S has the unknown kind Slider"},
    {"NodeWithoutKind", R"({"root": {"kind": "Layer", "children": [{"name": "Nameless"}]}})", "has no kind"},
    {"WrongFormat", R"({"format": "other", "root": {"kind": "Layer"}})", "format is not dentist-layout"},
};

class LayoutLoaderErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(LayoutLoaderErrors, FailWithALogLine) {
    enginetest::HeadlessEngine engine;
    EXPECT_EQ(LayoutLoader::loadFromString(GetParam().json, "bad.csb"), nullptr);
    EXPECT_TRUE(engine.log().contains(GetParam().logged)) << GetParam().logged;
    // The message must also say which document was at fault, here the name passed in beside the
    // text.
    EXPECT_TRUE(engine.log().contains("bad.csb"));
}

INSTANTIATE_TEST_SUITE_P(Loader, LayoutLoaderErrors, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutLoader, MissingFileFailsWithALogLine) {
    enginetest::HeadlessEngine engine;
    EXPECT_EQ(LayoutLoader::load("NoSuchScreen.csb"), nullptr);
    EXPECT_TRUE(engine.log().contains("NoSuchScreen.csb not found"));
}

TEST(LayoutLoader, LoadsAFileThroughTheSearchPaths) {
    enginetest::HeadlessEngine engine;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dentist-ui-loader";
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(dir / "UIHead.csb") << uitest::layoutDocument(
        R"({"kind": "Layer", "name": "Root", "children": [{"kind": "Text", "name": "@Text_Hello", "text": "Hi"}]})");
    FileUtils::getInstance().addSearchPath(dir.string(), true);
    Node* root = LayoutLoader::load("UIHead.csb");
    ASSERT_NE(root, nullptr);
    auto* text = dynamic_cast<Text*>(findByPrefix(root, "@Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hi");
    std::filesystem::remove_all(dir);
}

TEST(LayoutLoader, UnknownFieldsAndBadValuesAreSkippedWithALogLine) {
    enginetest::HeadlessEngine engine;
    Node* root = LayoutLoader::loadFromString(uitest::layoutDocument(R"({"kind": "Layer", "children": [
        {"kind": "Panel", "name": "P", "sparkle": 3, "opacity": 900, "color": "#12", "position": [10, 20],
         "tag": 5, "backgroundColor": "#FF8000"}]})"),
                                              "odd.csb");
    ASSERT_NE(root, nullptr);
    auto* panel = dynamic_cast<Layout*>(findByPrefix(root, "P"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), (Vec2{10, 20}));
    EXPECT_EQ(panel->getTag(), 5);
    // 900 is out of range, so the panel stays fully opaque. The bad fields cost only themselves:
    // position, tag and backgroundColor from the same node still apply.
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(panel->getBackgroundColor(), (Color3B{255, 128, 0}));
    EXPECT_TRUE(engine.log().contains("field sparkle is unknown"));
    EXPECT_TRUE(engine.log().contains("field opacity is not an integer in range"));
    EXPECT_TRUE(engine.log().contains("field color is not #RRGGBB"));
}

// Percent positions and sizes, docking and stretching, laid out again for a second window shape.
const char* const kRelativeLayout = R"({"kind": "Layer", "name": "Root", "children": [
  {"kind": "Panel", "name": "Bar", "stretch": "width", "size": [10, 100], "dock": {"top": 100}},
  {"kind": "Panel", "name": "Half", "percentSize": [0.5, 0.25], "percentPosition": [0.25, 0.5], "children": [
    {"kind": "ImageView", "name": "Corner", "anchor": [1, 1], "dock": {"right": 0, "top": 0}, "size": [20, 20]}]},
  {"kind": "Sprite", "name": "Mark", "percentPosition": [0.5, 1]}]})";

struct ShapeCase {
    const char* name;
    Size visible;
};

// Runs the same document against several window sizes; expected values are computed from the size,
// not written out for each shape.
class Relayout : public testing::TestWithParam<ShapeCase> {};

TEST_P(Relayout, PercentagesFollowTheParentSize) {
    enginetest::HeadlessEngine engine;
    Node* root = LayoutLoader::loadFromString(uitest::layoutDocument(kRelativeLayout), "relative.csb");
    ASSERT_NE(root, nullptr);
    const Size size = GetParam().visible;
    // Loading has already laid the tree out once for the engine's own visible size, so this also
    // shows that a second pass starts from the document's values and not from the first result.
    LayoutLoader::relayout(root, size);

    Node* bar = findByPrefix(root, "Bar");
    // Stretching replaces the width of 10 from the document and leaves the height of 100 alone.
    // The dock distance fixes the node's position: for the Tall shape y = 1386 - 100 = 1286.
    EXPECT_EQ(bar->getContentSize(), (Size{size.width, 100}));
    EXPECT_FLOAT_EQ(bar->getPositionY(), size.height - 100);
    Node* half = findByPrefix(root, "Half");
    // For Tall this is 320 x 346.5 at (160, 693).
    EXPECT_EQ(half->getContentSize(), (Size{size.width * 0.5f, size.height * 0.25f}));
    EXPECT_EQ(half->getPosition(), (Vec2{size.width * 0.25f, size.height * 0.5f}));
    Node* corner = findByPrefix(root, "Corner");
    // Corner docks to Half, not to the window, so its position equals Half's new size. That holds
    // only if a parent is resized before its children are placed.
    EXPECT_EQ(corner->getPosition(), (Vec2{size.width * 0.5f, size.height * 0.25f}));
    Node* mark = findByPrefix(root, "Mark");  // a sprite: its parameters live with its parent
    EXPECT_EQ(mark->getPosition(), (Vec2{size.width * 0.5f, size.height}));
}

// Tall and Short differ only in height. Wide changes the width as well, which catches a width
// taken as fixed at 640: there Half becomes 640 x 180.
INSTANTIATE_TEST_SUITE_P(Loader, Relayout,
                         testing::Values(ShapeCase{"Tall", {640, 1386}}, ShapeCase{"Short", {640, 853}},
                                         ShapeCase{"Wide", {1280, 720}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Anchors that contradict each other or say nothing: the widget is named in the log and keeps
// its design position on that axis, on every shape.
TEST(LayoutLoader, ContradictoryOrEmptyDockingKeepsTheDesignPosition) {
    enginetest::HeadlessEngine engine;
    Node* root = LayoutLoader::loadFromString(uitest::layoutDocument(R"({"kind": "Layer", "children": [
        {"kind": "Panel", "name": "Both", "position": [50, 60], "dock": {"left": 10, "right": 10, "top": 20}},
        {"kind": "Panel", "name": "UpDown", "position": [50, 60], "dock": {"top": 5, "bottom": 5}},
        {"kind": "Panel", "name": "Nothing", "position": [50, 60], "dock": {}}]})"),
                                              "anchors.csb");
    ASSERT_NE(root, nullptr);
    // The second shape is applied to the tree the first one has already moved. Both must go from y
    // = 833 to y = 1366 while its x stays at 50, so a conflict on one axis leaves the other axis
    // docked.
    for (const Size& shape : {Size{640, 853}, Size{640, 1386}}) {
        LayoutLoader::relayout(root, shape);
        EXPECT_EQ(findByPrefix(root, "Both")->getPosition(), (Vec2{50, shape.height - 20}));  // top still holds
        EXPECT_EQ(findByPrefix(root, "UpDown")->getPosition(), (Vec2{50, 60}));
        EXPECT_EQ(findByPrefix(root, "Nothing")->getPosition(), (Vec2{50, 60}));
    }
    EXPECT_TRUE(engine.log().contains("node Both: field dock names both left and right"));
    EXPECT_TRUE(engine.log().contains("node UpDown: field dock names both top and bottom"));
    EXPECT_TRUE(engine.log().contains("node Nothing: field dock names no edge"));
}

TEST(LayoutLoader, LoadingLaysOutForTheVisibleSize) {
    enginetest::HeadlessEngine engine({1080, 2340});  // fixed width: 640 x 1386.67 points
    Node* root = LayoutLoader::loadFromString(uitest::layoutDocument(kRelativeLayout), "relative.csb");
    ASSERT_NE(root, nullptr);
    // No relayout call here: the load alone has to use the visible size. It is read from the
    // director because the height is a fraction, which puts Bar at about 1286.67.
    const Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_EQ(root->getContentSize(), visible);
    EXPECT_FLOAT_EQ(findByPrefix(root, "Bar")->getPositionY(), visible.height - 100);
}

TEST(NodeLookup, DepthFirstEachNodeBeforeItsChildrenInStoredOrder) {
    enginetest::HeadlessEngine engine;
    Node* root = LayoutLoader::loadFromString(uitest::layoutDocument(R"({"kind": "Layer", "children": [
        {"kind": "Node", "name": "Button_A", "children": [{"kind": "Node", "name": "Button_A1"},
                                                          {"kind": "Node", "name": "Img_X"}]},
        {"kind": "Node", "name": "Img_Y", "children": [{"kind": "Node", "name": "Button_B"}]},
        {"kind": "Node", "name": "Button_C", "zOrder": -5}]})"),
                                              "names.csb");
    ASSERT_NE(root, nullptr);
    // Returns the names in the order they were collected, so order and content are compared at
    // once.
    auto names = [&](const char* prefix) {
        std::vector<Node*> found;
        collectByPrefix(root, prefix, found);
        std::vector<std::string> out;
        for (Node* node : found)
            out.push_back(node->getName());
        return out;
    };
    // Button_B is found although its parent Img_Y does not match, so the search goes on below
    // nodes it skips. Button_C comes last in spite of its zOrder of -5: the order is that of the
    // document, not of drawing.
    EXPECT_EQ(names("Button_"), (std::vector<std::string>{"Button_A", "Button_A1", "Button_B", "Button_C"}));
    // A null prefix matches every named node. The tree has seven nodes, and the nameless root is
    // not among the six collected.
    EXPECT_EQ(names(nullptr).size(), 6u);
    EXPECT_EQ(names(""), names(nullptr));
    EXPECT_EQ(findByPrefix(root, "Button_A")->getName(), "Button_A");  // the first, not the longer one after
    EXPECT_EQ(findByPrefix(root, "Missing"), nullptr);
}

}  // namespace
