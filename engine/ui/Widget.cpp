/*
 * Gives nodes touch handling, layout parameters for their children and deep copying. A touch comes
 * from the listener to the onTouch handlers, which first let the nearest scrolling ancestor hear
 * it, then update tracking_ and highlighted_, call onPressStateChanged and report to the callback.
 * tracking_ decides whether a later phase still counts: once it is cleared, the remaining phases
 * of that touch reach the list but not the callback. Cloning builds an instance of the same kind,
 * fills it in a fixed order and recurses through cloneNode.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/NodeCloning.h"

#include <typeinfo>

namespace engine {

Widget* Widget::create() { return createWith(new Widget()); }

Widget::Widget() {
    // Widgets fade as a whole: a button's title follows the button.
    setCascadeOpacityEnabled(true);
}

Widget::~Widget() { unregisterTouchListener(); }

void Widget::setTouchEnabled(bool enabled) {
    // Stops a repeated call from replacing the listener or dropping a touch in progress.
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerTouchListener();
        return;
    }
    unregisterTouchListener();
    // Cleared without a report: a callback that heard Began gets no Cancelled when touch is
    // switched off in the middle of a touch.
    highlighted_ = false;
    tracking_ = false;
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled)
        highlighted_ = false;
    onPressStateChanged();
}

void Widget::setBright(bool bright) {
    if (bright == bright_)
        return;
    bright_ = bright;
    onPressStateChanged();
}

void Widget::registerTouchListener() {
    Director* director = Director::getInstance();
    // A listener dropped by cleanup, or one still registered, is replaced by a fresh one so the
    // dispatcher never sees the same listener twice.
    unregisterTouchListener();
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The widget removes this listener before it goes away (destructor, cleanup), so `this`
    // outlives every call.
    listener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::unregisterTouchListener() {
    if (!listener_)
        return;
    // Without a director there is no dispatcher to leave, so only the reference is dropped.
    if (Director* director = Director::peekInstance())
        director->getEventDispatcher()->removeEventListener(listener_.get());
    listener_.reset();
}

void Widget::onEnter() {
    Node::onEnter();
    // cleanup() drops listeners; a widget that comes back into a scene listens again.
    if (touchEnabled_)
        registerTouchListener();
}

void Widget::onExit() {
    Node::onExit();
    // Leaving the scene forgets the touch silently; a late Moved or Ended then stops at the
    // tracking_ check.
    highlighted_ = false;
    tracking_ = false;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!isVisibleInTree())
        return false;
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    // The edges count as inside: with a size of 200 x 40, (200, 40) hits and (200.5, 10) misses.
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height)
        return false;
    // The walk goes through ancestors of every kind up to the root, and each clipping widget on
    // the way must contain the point. The point is converted into each clipper's own space, so its
    // scale and rotation are respected.
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        const auto* clipper = dynamic_cast<const Widget*>(ancestor);
        if (!clipper || !clipper->isClippingChildren())
            continue;
        const Vec2 inClipper = clipper->convertToNodeSpace(worldPoint);
        const Size& clip = clipper->getContentSize();
        if (inClipper.x < 0 || inClipper.y < 0 || inClipper.x > clip.width || inClipper.y > clip.height)
            return false;
    }
    return true;
}

Widget* Widget::scrollingAncestor() const {
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        auto* widget = dynamic_cast<Widget*>(ancestor);
        if (widget && widget->scrollsItems())
            return widget;
    }
    return nullptr;
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_ || !hitTest(touch->getLocation()))
        return false;
    // The list hook or the callback may release the last reference to this widget; self keeps the
    // members valid until the handler returns.
    Retained<Widget> self(this);
    if (Widget* list = scrollingAncestor())
        list->interceptItemTouch(TouchPhase::Began, touch);
    tracking_ = true;
    highlighted_ = true;
    onPressStateChanged();
    report(TouchPhase::Began);
    return true;  // claimed even without a callback, so nothing beneath hears it
}

void Widget::onTouchMoved(Touch* touch) {
    Retained<Widget> self(this);
    // tracking_ is tested last so that the list hears every move, even after the item's touch was
    // cancelled; that lets a scroll go on under the same finger.
    if (Widget* list = scrollingAncestor(); list && list->interceptItemTouch(TouchPhase::Moved, touch) && tracking_)
        cancelTouch();
    if (!tracking_)
        return;
    const bool inside = hitTest(touch->getLocation());
    // The look changes only when the finger crosses the edge, and sliding back in highlights the
    // widget again. Moved is reported on both sides of the edge.
    if (inside != highlighted_) {
        highlighted_ = inside;
        onPressStateChanged();
    }
    report(TouchPhase::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    Retained<Widget> self(this);
    if (Widget* list = scrollingAncestor())
        list->interceptItemTouch(TouchPhase::Ended, touch);
    if (!tracking_)
        return;
    // Cleared before the callback runs, so a cancelTouch from inside it returns at once and no
    // second final phase is reported.
    tracking_ = false;
    highlighted_ = false;
    // Stored before the report, so the callback can already read it.
    touchEndPosition_ = touch->getLocation();
    onPressStateChanged();
    // Tested after onPressStateChanged, against the widget's state at that moment.
    report(hitTest(touch->getLocation()) ? TouchPhase::Ended : TouchPhase::Cancelled);
}

void Widget::onTouchCancelled(Touch* touch) {
    Retained<Widget> self(this);
    if (Widget* list = scrollingAncestor())
        list->interceptItemTouch(TouchPhase::Cancelled, touch);
    cancelTouch();
}

void Widget::cancelTouch() {
    if (!tracking_)
        return;
    tracking_ = false;
    highlighted_ = false;
    onPressStateChanged();
    report(TouchPhase::Cancelled);
}

void Widget::report(TouchPhase phase) {
    if (!touchCallback_)
        return;
    Retained<Widget> self(this);
    // A copy: the callback may replace itself while it runs.
    TouchCallback callback = touchCallback_;
    callback(this, phase);
}

void Widget::setVisible(bool visible) {
    // An unchanged value returns here, so the parent is not told and lists do not re-place their
    // items for nothing.
    if (visible == isVisible())
        return;
    Node::setVisible(visible);
    if (!visible) {
        // Hiding ends the touch without a Cancelled report, as leaving the scene does.
        highlighted_ = false;
        tracking_ = false;
    }
    // Lists leave hidden items out, so a change of visibility moves the others.
    if (auto* parent = dynamic_cast<Widget*>(getParent()))
        parent->onItemVisibilityChanged();
}

void Widget::setChildLayoutParameter(Node* child, const LayoutParameter& parameter) {
    if (!child || child->getParent() != this) {
        log("Widget %s: layout parameter for a node that is not its child", getName().c_str());
        return;
    }
    childLayoutParameters_[child] = parameter;
}

const LayoutParameter* Widget::getChildLayoutParameter(const Node* child) const {
    auto found = childLayoutParameters_.find(child);
    return found == childLayoutParameters_.end() ? nullptr : &found->second;
}

void Widget::removeChild(Node* child, bool cleanup) {
    // The map is keyed by address, so an entry must go with its child; one left behind could be
    // found for a new node allocated at the same address.
    childLayoutParameters_.erase(child);
    Node::removeChild(child, cleanup);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    childLayoutParameters_.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Widget::copyNodeProperties(const Node* model, Node* target) {
    target->setPosition(model->getPosition());
    target->setAnchorPoint(model->getAnchorPoint());
    target->setContentSize(model->getContentSize());
    target->setScale(model->getScaleX(), model->getScaleY());
    target->setRotation(model->getRotation());
    target->setTag(model->getTag());
    target->setName(model->getName());
    target->setVisible(model->isVisible());
    target->setOpacity(model->getOpacity());
    target->setColor(model->getColor());
    target->setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    target->setCascadeColorEnabled(model->isCascadeColorEnabled());
    target->setLocalZOrder(model->getLocalZOrder());
}

// The order matters. Plain fields are written directly, past the virtual setters, so the look is
// refreshed just once at the end, when the kind's own fields and the children are in place. Touch
// goes through its setter because the copy needs a listener of its own, bound to itself.
Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    if (!copy) {
        log("Widget %s: could not be copied", getName().c_str());
        return nullptr;
    }
    copyNodeProperties(this, copy);
    copy->touchCallback_ = touchCallback_;
    copy->enabled_ = enabled_;
    copy->bright_ = bright_;
    copy->flippedX_ = flippedX_;
    copy->flippedY_ = flippedY_;
    copy->layoutParameter_ = layoutParameter_;
    copy->copySpecialProperties(this);
    copy->copyChildrenFrom(this);
    copy->setTouchEnabled(touchEnabled_);
    copy->onPressStateChanged();
    return copy;
}

void Widget::copyChildrenFrom(const Widget* model) {
    for (const Node* child : model->getChildren()) {
        Node* copy = cloneNode(child);
        if (!copy)
            continue;  // cloneNode logged which
        addCopiedChild(copy, child->getLocalZOrder());
        // The entry is stored again under the copy's address, since the model's key is the
        // original child. A child without one gets no entry.
        if (const LayoutParameter* parameter = model->getChildLayoutParameter(child))
            childLayoutParameters_[copy] = *parameter;
    }
}

}  // namespace engine
