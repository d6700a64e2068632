#pragma once

#include "engine/ui/Layout.h"

namespace engine {

// A vertical list: its items stack from the top down, left aligned, with a gap between them, and
// a drag moves them within the clipped view (no further than the first item at the top or the
// last at the bottom). Hidden items take no room. A drag that begins on an item becomes a scroll
// once it has moved a few points; the item then reports Cancelled. Items outside the view take
// no taps. Touch is on, so drags between items scroll too.
class ListView : public Layout {
public:
    static ListView* create();

    // Appends (or, for insert, puts before `index`) and lays the items out again.
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, std::size_t index);
    // Appends a copy of the item model; logs and does nothing without one.
    void pushBackDefaultItem();
    void setItemModel(Widget* model) { itemModel_ = model; }
    Widget* getItemModel() const { return itemModel_.get(); }
    void removeItem(std::size_t index);
    void removeAllItems();
    Widget* getItem(std::size_t index) const;  // nullptr past the end
    const RetainVector<Widget>& getItems() const { return items_; }
    long getIndex(const Widget* item) const { return items_.indexOf(item); }

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }

    // How far the items are scrolled up, in points: 0 shows the first item at the top.
    float getScrollOffset() const { return offset_; }
    float getMaxScrollOffset() const;
    void setScrollOffset(float offset);  // clamped
    void jumpToTop() { setScrollOffset(0); }
    void jumpToBottom() { setScrollOffset(getMaxScrollOffset()); }

    // Places the items again (after their sizes changed).
    void doLayout();

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onSizeChanged() override { doLayout(); }

protected:
    ListView();
    Widget* createCloneInstance() const override { return ListView::create(); }
    void copySpecialProperties(const Widget* model) override;
    void addCopiedChild(Node* child, int localZOrder) override;
    void onItemVisibilityChanged() override { doLayout(); }
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    bool scrollsItems() const override { return true; }
    bool interceptItemTouch(TouchPhase phase, Touch* touch) override;
    void dragTo(const Touch* touch);
    float contentHeight() const;

    RetainVector<Widget> items_;
    Retained<Widget> itemModel_;
    float margin_ = 0;
    float offset_ = 0;
    bool dragging_ = false;  // the finger has moved far enough to scroll
};

}  // namespace engine
