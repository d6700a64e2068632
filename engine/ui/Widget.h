#pragma once

#include "engine/base/Retained.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Node.h"

#include <functional>
#include <optional>
#include <unordered_map>

namespace engine {

class Touch;
class Widget;

// How relayout places and sizes a node inside its parent. Every field is optional; what is set
// wins over the node's own position or size each time the tree is laid out again.
struct LayoutParameter {
    std::optional<Vec2> percentPosition;  // fractions of the parent's size
    std::optional<float> dockLeft, dockRight, dockTop, dockBottom;  // points from that edge to the anchor
    std::optional<Size> percentSize;      // fractions of the parent's size
    bool stretchWidth = false, stretchHeight = false;  // follow the parent's size on that axis

    bool empty() const {
        return !percentPosition && !dockLeft && !dockRight && !dockTop && !dockBottom && !percentSize &&
               !stretchWidth && !stretchHeight;
    }
};

// The base of every UI widget: a node that can take touches.
//
// A touch-enabled widget registers one swallowing touch listener with scene-graph priority, so
// the front-most widget under a finger takes the touch and nothing beneath it hears it, whether
// or not a callback is set. A widget whose touch is off, that is disabled or that is hidden
// lets touches pass. The callback hears Began, Moved, then Ended when the finger is lifted
// inside the widget or Cancelled when it is lifted outside (or a scrolling list takes over).
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget* sender, TouchPhase phase)>;

    // A plain container widget (the layout kind "Node").
    static Widget* create();

    // ---- touch
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Replaces the callback; an empty one silences the widget, which still takes its touches.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    const TouchCallback& getTouchEventListener() const { return touchCallback_; }
    // Disabled widgets let touches pass and show their disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Bright off shows the disabled look without changing how touches are handled.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // True while a finger that began on the widget is down inside it.
    bool isHighlighted() const { return highlighted_; }
    // Where the last touch this widget tracked was lifted (world design points).
    Vec2 getTouchEndPosition() const { return touchEndPosition_; }

    // Whether a point (design points, world space) lands on the widget: inside its content
    // rectangle, shown, and inside every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether this widget clips its children (drawing and hit tests).
    virtual bool isClippingChildren() const { return false; }

    // Ends the touch the widget is tracking, reporting Cancelled; a scrolling list calls it when
    // a drag that began on an item becomes a scroll.
    void cancelTouch();

    // ---- flipping (widgets that show a picture flip it; others ignore it)
    virtual void setFlippedX(bool flipped) { flippedX_ = flipped; }
    virtual void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // ---- layout
    void setLayoutParameter(const LayoutParameter& parameter) { layoutParameter_ = parameter; }
    const LayoutParameter& getLayoutParameter() const { return layoutParameter_; }
    // Parameters for a child that is not a widget (a sprite); dropped when it leaves.
    void setChildLayoutParameter(Node* child, const LayoutParameter& parameter);
    const LayoutParameter* getChildLayoutParameter(const Node* child) const;
    // Hook after relayout gave this widget a new size; lists re-place their items.
    virtual void onSizeChanged() {}

    // ---- copying
    // A deep copy (autoreleased): the same kind, properties, touch callback (the same function
    // object) and layout parameters, with copies of the children. Children that cannot be copied
    // are left out with a log line.
    Widget* clone() const;

    void setVisible(bool visible) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;

protected:
    Widget();
    ~Widget() override;

    // The picture state changed (pressed, bright, enabled): redraw the right image.
    virtual void onPressStateChanged() {}
    // The kind's own fresh instance, and its own fields copied from the model.
    virtual Widget* createCloneInstance() const { return Widget::create(); }
    virtual void copySpecialProperties(const Widget*) {}
    // A touch that began on this widget, as the widget's listener sees it.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // Fires the callback, keeping the widget alive while it runs (it may remove the widget).
    void report(TouchPhase phase);

    // A copied child joins the copy; lists take copies as items.
    virtual void addCopiedChild(Node* child, int localZOrder) { addChild(child, localZOrder); }
    // A child widget was shown or hidden.
    virtual void onItemVisibilityChanged() {}

public:
    // Copies the plain node fields (transform, identity, colour) of `model` onto `target`.
    static void copyNodeProperties(const Node* model, Node* target);

private:
    void registerTouchListener();
    void unregisterTouchListener();
    // The nearest list that scrolls this widget, or nullptr.
    Widget* scrollingAncestor() const;
    void copyChildrenFrom(const Widget* model);

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;  // a touch that began here is still down
    Vec2 touchEndPosition_;
    bool flippedX_ = false, flippedY_ = false;
    TouchCallback touchCallback_;
    Retained<EventListenerTouchOneByOne> listener_;
    LayoutParameter layoutParameter_;
    std::unordered_map<const Node*, LayoutParameter> childLayoutParameters_;

    friend class ListView;
    virtual bool scrollsItems() const { return false; }
    // Scrolling lists hear the touches of their items before the items act on them; returns
    // true when the list has taken the touch over (the item then reports Cancelled).
    virtual bool interceptItemTouch(TouchPhase, Touch*) { return false; }
};

}  // namespace engine
