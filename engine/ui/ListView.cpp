/*
 * Keeps a list of items beside the node's children, stacks them from the top, and scrolls them by
 * a clamped offset. Adding, removing, resizing and scrolling all lead to doLayout(), which sets
 * the positions from the offset. Drags arrive either through the list's own touch handlers or
 * through interceptItemTouch() for touches on an item, and both feed dragTo(). items_ must match
 * the item children, so removal goes through the overrides here.
 */
#include "engine/ui/ListView.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {
// A finger moving less than this is still a tap on the item under it.
constexpr float kScrollThreshold = 8;
}  // namespace

ListView* ListView::create() {
    ListView* list = createWith(new ListView());
    list->setTouchEnabled(true);
    return list;
}

ListView::ListView() { setClippingEnabled(true); }

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Widget* item, std::size_t index) {
    if (!item)
        return;
    if (item->getParent()) {
        log("ListView %s: item %s already has a parent; not added", getName().c_str(), item->getName().c_str());
        return;
    }
    // An index past the end is cut to the size, so the item is appended.
    items_.insert(std::min(index, items_.size()), item);
    addChild(item);
    doLayout();
}

void ListView::pushBackDefaultItem() {
    if (!itemModel_) {
        log("ListView %s: no item model to copy", getName().c_str());
        return;
    }
    if (Widget* copy = itemModel_->clone())
        pushBackCustomItem(copy);
}

// Copied widgets must go through the item path, or they would be children that the layout and
// scrolling do not know. Other nodes become plain children.
void ListView::addCopiedChild(Node* child, int localZOrder) {
    if (auto* item = dynamic_cast<Widget*>(child)) {
        pushBackCustomItem(item);
        return;
    }
    Layout::addCopiedChild(child, localZOrder);
}

void ListView::removeItem(std::size_t index) {
    if (Widget* item = getItem(index))
        removeChild(item);
}

void ListView::removeAllItems() {
    // Ends because removeChild() takes the item out of items_ each time.
    while (!items_.empty())
        removeChild(items_.back());
}

Widget* ListView::getItem(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

void ListView::removeChild(Node* child, bool cleanup) {
    // Keeps the child alive while items_ and then the parent let go of it.
    Retained<Node> keep(child);
    const bool wasItem = child && items_.eraseObject(dynamic_cast<Widget*>(child));
    Layout::removeChild(child, cleanup);
    if (wasItem)
        doLayout();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    items_.clear();
    Layout::removeAllChildrenWithCleanup(cleanup);
    // With no items left there is nothing to place, so the offset is reset without a layout.
    offset_ = 0;
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

// The margin counts only between visible items: three of height 100 with margin 10 give 320, and
// 210 with one hidden.
float ListView::contentHeight() const {
    float height = 0;
    bool first = true;
    for (const Widget* item : items_) {
        if (!item->isVisible())
            continue;
        if (!first)
            height += margin_;
        height += item->getBoundingBox().size.height;
        first = false;
    }
    return height;
}

// Content of 320 in a view of 200 can scroll by 120. Shorter content gives 0, which also keeps the
// upper bound of the clamps from falling below the lower one.
float ListView::getMaxScrollOffset() const { return std::max(0.0f, contentHeight() - getContentSize().height); }

void ListView::setScrollOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, getMaxScrollOffset());
    doLayout();
}

void ListView::doLayout() {
    // Clamped again here because items or the view may have changed size since the offset was set.
    offset_ = std::clamp(offset_, 0.0f, getMaxScrollOffset());
    // With a view height of 200 and an offset of 30, the first item's top is at 230, so 30 points
    // of it lie above the view. If it is 100 tall with margin 10, the next top is at 120.
    float top = getContentSize().height + offset_;
    for (Widget* item : items_) {
        if (!item->isVisible())
            continue;
        // Place the item's bounding box (scale and anchor included) with its top-left at (0, top).
        const Rect box = item->getBoundingBox();
        // Moving an item shifts its box by the same amount, so this difference holds at the new
        // place too.
        const Vec2 fromBoxToPosition = item->getPosition() - box.origin;
        item->setPosition(Vec2{0, top - box.size.height} + fromBoxToPosition);
        top -= box.size.height + margin_;
    }
}

void ListView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    const auto* list = dynamic_cast<const ListView*>(model);
    if (!list)
        return;
    margin_ = list->margin_;
    offset_ = list->offset_;
    // Clones the item model, so the two lists do not share one widget.
    if (list->itemModel_)
        itemModel_ = list->itemModel_->clone();
}

void ListView::dragTo(const Touch* touch) {
    // Scrolling is measured in the list's own space, so a scaled or rotated list drags right.
    const float delta = convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getPreviousLocation()).y;
    if (!dragging_) {
        // Measured from the start of the touch, so slow movement adds up: moves of 5 and then 4
        // reach 9 and start the scroll. The whole 9 is applied at once, and later moves add only
        // their own step.
        const float moved = convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getStartLocation()).y;
        if (std::abs(moved) < kScrollThreshold)
            return;
        dragging_ = true;
        setScrollOffset(offset_ + moved);  // catch up with the finger
        return;
    }
    setScrollOffset(offset_ + delta);
}

// Sees touches that belong to an item. Returning true reports that the drag has become a scroll,
// which happens only on a move, once the threshold is passed.
bool ListView::interceptItemTouch(TouchPhase phase, Touch* touch) {
    switch (phase) {
    case TouchPhase::Began:
        dragging_ = false;
        return false;
    case TouchPhase::Moved:
        dragTo(touch);
        return dragging_;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        dragging_ = false;
        return false;
    }
    return false;
}

bool ListView::onTouchBegan(Touch* touch) {
    if (!Layout::onTouchBegan(touch))
        return false;
    dragging_ = false;
    return true;
}

void ListView::onTouchMoved(Touch* touch) {
    // Scrolls before the base handler runs, so whatever that calls sees the new offset.
    dragTo(touch);
    Layout::onTouchMoved(touch);
}

void ListView::onTouchEnded(Touch* touch) {
    dragging_ = false;
    Layout::onTouchEnded(touch);
}

void ListView::onTouchCancelled(Touch* touch) {
    dragging_ = false;
    Layout::onTouchCancelled(touch);
}

}  // namespace engine
