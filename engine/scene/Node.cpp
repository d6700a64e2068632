/*
 * Keeps the scene tree: links between nodes, cached transforms, entering and leaving the running
 * scene, and drawing. addChild links a child and, if this node is running, enters it; detachChild
 * takes it through onExit and optional cleanup before unlinking it. visit() walks the tree each
 * frame, passing the transform, opacity and colour down through VisitState and sorting children
 * only when their order has changed. Actions, timers and event listeners live in the Director's
 * services with the node as their target, so onEnter resumes them, onExit pauses them, and cleanup
 * and the destructor remove them.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/CullingRecorder.h"
#include "engine/sched/Scheduler.h"

#include <cmath>

namespace engine {

namespace {
// Shared by all nodes and only ever counted up, so siblings with the same z-order always have
// different arrival numbers to sort by.
std::uint64_t nextOrderOfArrival = 1;
}  // namespace

Node* Node::create() { return createWith(new Node()); }

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing here: their parent link must not dangle while they are released.
    for (Node* child : children_)
        child->parent_ = nullptr;
    // The services refer to this node by its address, so its entries must go before the memory
    // does. peekInstance may return null, and then there is nothing to remove.
    if (Director* director = Director::peekInstance()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getScheduler()->resumeTarget(this);  // forget the paused state with the node
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// Returns the cached matrix until transformValid_ is cleared. Any change to position, rotation,
// scale or anchor has to clear it, or the node keeps its old place.
AffineTransform Node::getNodeToParentTransform() const {
    if (transformValid_)
        return transform_;
    const float radians = degreesToRadians(rotation_);
    const float c = std::cos(radians), s = std::sin(radians);
    // Clockwise rotation in a y-up space.
    AffineTransform t{scaleX_ * c, -scaleX_ * s, scaleY_ * s, scaleY_ * c, 0, 0};
    const Vec2 anchor = getAnchorPointInPoints();
    // Picks the translation that lands the anchor on position_. With rotation 90, scale 1, anchor
    // (10, 5) and position (100, 100), a to d are 0, -1, 1, 0, so tx = 100 - 5 = 95 and ty = 100 +
    // 10 = 110. The anchor then maps to (95 + 5, 110 - 10), which is (100, 100).
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformValid_ = true;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // after(t) applies t first and the ancestor's matrix second, so the walk must go from the node
    // up to the root. The product is not cached and costs one step for each ancestor.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().after(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The box is in the parent's space, and it has its own valid flag because it depends on the
// content size as well as the transform.
Rect Node::getBoundingBox() const {
    if (!boundingBoxValid_) {
        boundingBox_ = getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
        boundingBoxValid_ = true;
    }
    return boundingBox_;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_)
            return false;
    return true;
}

// Multiplies up the tree until a parent does not cascade; that parent and everything above it then
// have no effect. Opacity 128 under a parent displayed at 128 gives 128 * 128 / 255 = 64, rounded
// down. It must agree with childVisitState, which computes the same on the way down.
std::uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_)
        return opacity_;
    return static_cast<std::uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_)
        return color_;
    const Color3B p = parent_->getDisplayedColor();
    return {static_cast<std::uint8_t>(color_.r * p.r / 255), static_cast<std::uint8_t>(color_.g * p.g / 255),
            static_cast<std::uint8_t>(color_.b * p.b / 255)};
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child)
        return;
    if (child->parent_) {
        log("Node: %s already has a parent; not added again", child->name_.c_str());
        return;
    }
    // Linking comes first so that the child's onEnter can already reach its parent. In a node that
    // is not running, the child enters later, with this node's own onEnter.
    insertChild(child, localZOrder);
    if (running_)
        child->onEnter();
    onChildAdded(child);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before adding, so the child's onEnter and onChildAdded already see the tag.
    if (child)
        child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->name_ = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    children_.pushBack(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenSorted_ = false;
}

// Takes out one child. onExit and cleanup run while parent_ is still set, so their overrides can
// still reach the parent. The index is looked up again afterwards, and a negative result means
// that one of these calls has already removed the child.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    child->retain();  // keep it alive through onExit and cleanup, which may drop other references
    if (running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    const long current = children_.indexOf(child);  // onExit or cleanup may have reordered children
    if (current >= 0)
        children_.erase(static_cast<std::size_t>(current));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    const long index = children_.indexOf(child);
    if (index < 0)
        return;
    detachChild(static_cast<std::size_t>(index), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Reads the size again on each turn, so children added by an onExit or cleanup along the way
    // are removed too.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

// The parent may hold the last reference, so the node may be gone when this returns; a caller that
// still needs it must retain it first.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match. When several share a tag, which one
// is found depends on the current order, and sorting can change that.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    // With a parent the change must go through reorderChild, which marks the parent's children as
    // unsorted; setting the field alone would leave the drawing order as it was.
    if (parent_) {
        parent_->reorderChild(this, z);
        return;
    }
    localZOrder_ = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this)
        return;
    child->localZOrder_ = localZOrder;
    // A new arrival number puts the child in front of siblings with the same z, even when z does
    // not change. If A and B at z 0 arrived as 1 and 2, reordering A to 0 gives it a later number
    // than B, so A is drawn over B.
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenSorted_ = false;
}

// Sorting waits until the order is needed, in visit() or Menu::itemAt, so many additions in a row
// cost one sort.
void Node::sortAllChildren() {
    if (childrenSorted_)
        return;
    children_.stableSort([](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_)
            return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenSorted_ = true;
}

void Node::onEnter() {
    // Set before the children are walked: a child added during the walk then enters through
    // addChild, and the running_ test below keeps it from entering twice.
    running_ = true;
    resume();
    // A child's onEnter may add or remove siblings: walk a snapshot.
    RetainVector<Node> snapshot(children_);
    for (Node* child : snapshot)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by one of their onExit calls is not
    // entered into a scene that is being left.
    running_ = false;
    RetainVector<Node> snapshot(children_);
    for (Node* child : snapshot)
        if (child->parent_ == this && child->running_)
            child->onExit();
}

// Removes what the services hold for this node and its whole subtree, but leaves the child links
// and running_ alone. The snapshot keeps the children alive while their cleanup runs.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* director = Director::peekInstance())
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    RetainVector<Node> snapshot(children_);
    for (Node* child : snapshot)
        child->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // The last argument is the paused state: an action given to a node outside the running scene
    // waits until onEnter calls resume(). The schedule functions below pass !running_ for the same
    // reason.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (Director* director = Director::peekInstance())
        director->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate(int priority) {
    // The callback holds a plain pointer to this node, which stays valid because the destructor
    // unschedules everything targeting it.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_,
                                                            [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_,
                                                      key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(std::move(callback), this, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Director* director = Director::peekInstance())
        director->getScheduler()->unscheduleAllForTarget(this);
}

// Pauses this node only. Children are paused in onExit because it calls each running child's own
// onExit.
void Node::pause() {
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// Builds what the children inherit. Without cascading they start again from 255 or white, so the
// ancestors' values are dropped along with this node's own. The transform is passed on in either
// case.
VisitState Node::childVisitState(const VisitState& parent, const AffineTransform& toWorld) const {
    VisitState state;
    state.toWorld = toWorld;
    const std::uint8_t displayedOpacity = static_cast<std::uint8_t>(opacity_ * parent.opacity / 255);
    state.opacity = cascadeOpacity_ ? displayedOpacity : 255;
    const Color3B displayedColor{static_cast<std::uint8_t>(color_.r * parent.color.r / 255),
                                 static_cast<std::uint8_t>(color_.g * parent.color.g / 255),
                                 static_cast<std::uint8_t>(color_.b * parent.color.b / 255)};
    state.color = cascadeColor_ ? displayedColor : Color3B::WHITE;
    return state;
}

void Node::visit(Renderer& renderer, const VisitState& parent) {
    if (!visible_)
        return;
    const AffineTransform toWorld = parent.toWorld.after(getNodeToParentTransform());
    // Zero opacity alone does not rule out the subtree: with cascadeOpacity_ off, the children
    // start from 255 and may still show, hence the second condition below.
    const std::uint8_t opacity = static_cast<std::uint8_t>(opacity_ * parent.opacity / 255);
    // Nothing of a subtree at zero opacity shows (every draw is multiplied by it): skip building
    // its geometry at all.
    if (opacity == 0 && cascadeOpacity_ && CullingRecorder::appliesTo(renderer))
        return;
    const Color4B color{static_cast<std::uint8_t>(color_.r * parent.color.r / 255),
                        static_cast<std::uint8_t>(color_.g * parent.color.g / 255),
                        static_cast<std::uint8_t>(color_.b * parent.color.b / 255), opacity};
    const VisitState forChildren = childVisitState(parent, toWorld);

    sortAllChildren();
    // One index runs through both loops. Children below z 0 are drawn behind the node and the rest
    // over it: with z -1, 0 and 2 the order is -1, the node, 0, 2. This relies on the sort just
    // above, since the first loop stops at the first child that is not negative.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, forChildren);
    draw(renderer, toWorld, color);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, forChildren);
}

// A plain node draws nothing itself and serves to group, move and tint its children.
void Node::draw(Renderer&, const AffineTransform&, const Color4B&) {}

}  // namespace engine
