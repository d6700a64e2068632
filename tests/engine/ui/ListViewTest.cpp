#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::TouchLog;

namespace {

// A list 300 points high at (100, 100) with three 100-point rows in the layout.
const char* const kListLayout = R"({"kind": "Layer", "children": [
  {"kind": "ListView", "name": "List_View", "position": [100, 100], "size": [400, 300], "children": [
    {"kind": "Button", "name": "Row_0", "size": [400, 100], "anchor": [0.5, 0.5]},
    {"kind": "Button", "name": "Row_1", "size": [400, 100], "anchor": [0, 0]},
    {"kind": "Button", "name": "Row_2", "size": [400, 100], "anchor": [1, 1]}]}]})";

class ListViewTest : public testing::Test {
protected:
    void SetUp() override {
        root = uitest::showLayout(engine, uitest::layoutDocument(kListLayout));
        ASSERT_NE(root, nullptr);
        list = dynamic_cast<ListView*>(findByPrefix(root, "List_View"));
        ASSERT_NE(list, nullptr);
    }
    Button* row(const std::string& name) { return dynamic_cast<Button*>(findByPrefix(list, name.c_str())); }
    // The top edge of an item in the list's space.
    static float topOf(const Widget* item) { return item->getBoundingBox().getMaxY(); }
    void addRows(int from, int to) {
        for (int i = from; i < to; ++i) {
            Button* extra = Button::create();
            extra->setContentSize({400, 100});
            extra->setName("Row_" + std::to_string(i));
            list->pushBackCustomItem(extra);
        }
        touches.listenToAll(list);
    }

    enginetest::HeadlessEngine engine;
    Node* root = nullptr;
    ListView* list = nullptr;
    TouchLog touches;
};

TEST_F(ListViewTest, ItemsStackFromTheTopInOrderWhateverTheirAnchor) {
    Button* model = Button::create();
    model->setContentSize({400, 50});
    model->setName("Row_Model");
    list->setItemModel(model);
    list->pushBackDefaultItem();
    Button* inserted = Button::create();
    inserted->setContentSize({400, 40});
    inserted->setName("Row_First");
    list->insertCustomItem(inserted, 0);

    std::vector<std::string> order;
    for (Widget* item : list->getItems())
        order.push_back(item->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"Row_First", "Row_0", "Row_1", "Row_2", "Row_Model"}));
    float top = 300;
    for (Widget* item : list->getItems()) {
        EXPECT_FLOAT_EQ(topOf(item), top) << item->getName();
        EXPECT_FLOAT_EQ(item->getBoundingBox().getMinX(), 0) << item->getName();
        top -= item->getContentSize().height;
    }
    EXPECT_NE(list->getItem(4), model);  // a copy of the model, not the model
}

TEST_F(ListViewTest, HiddenAndRemovedItemsCloseTheGap) {
    row("Row_1")->setVisible(false);
    EXPECT_FLOAT_EQ(topOf(row("Row_2")), 200);
    row("Row_0")->removeFromParent();
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_FLOAT_EQ(topOf(row("Row_2")), 300);
}

TEST_F(ListViewTest, DragScrollsWithinTheEnds) {
    addRows(3, 6);  // 600 points of rows in a 300-point view
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 300);
    engine.drag({300, 150}, {300, 250}, 0.2);  // up by 100
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 100);
    engine.drag({300, 150}, {300, 650}, 0.2);  // far past the end
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 300);
    EXPECT_FLOAT_EQ(topOf(row("Row_5")) - row("Row_5")->getContentSize().height, 0);
    engine.drag({300, 390}, {300, 0}, 0.2);  // back down past the top
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    // A drag that began on a row became a scroll: the row reports Cancelled, never Ended.
    for (const std::string& event : touches.events)
        EXPECT_EQ(event.find(":Ended"), std::string::npos) << event;
}

TEST_F(ListViewTest, ItemsOutsideTheViewTakeNoTaps) {
    addRows(3, 5);
    // Row_3 lies below the view, at list y -100..0, i.e. world y 0..100.
    engine.tap({300, 50});
    EXPECT_TRUE(touches.events.empty());
    engine.tap({300, 350});  // inside: the top row
    EXPECT_EQ(touches.events, (std::vector<std::string>{"Row_0:Began", "Row_0:Ended"}));
}

TEST_F(ListViewTest, CloneCopiesItemsInOrder) {
    Widget* copy = list->clone();
    auto* copied = dynamic_cast<ListView*>(copy);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->getItems().size(), 3u);
    EXPECT_EQ(copied->getItem(2)->getName(), "Row_2");
    EXPECT_FLOAT_EQ(topOf(copied->getItem(2)), 100);
}

}  // namespace
