#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RetainVector.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Action;
class Renderer;

// What a parent hands to each child while drawing.
struct VisitState {
    AffineTransform toWorld;     // node space of the parent -> world (design points)
    std::uint8_t opacity = 255;  // the parent's displayed opacity, if it cascades; else 255
    Color3B color;               // the parent's displayed colour, if it cascades; else white

    // What a node drawn outside the scene graph (a widget's own label or picture) sees as its
    // parent: the owner's transform and displayed colour and opacity.
    static VisitState of(const AffineTransform& toWorld, const Color4B& color) {
        return {toWorld, color.a, {color.r, color.g, color.b}};
    }
};

// The scene-graph node: a transform, a list of children and the hooks for actions, scheduled
// callbacks and drawing. Positions are in the parent's space in points, y up; rotation is in
// degrees, clockwise; the anchor is a fraction of the content size and is the point that
// `position` places and that rotation and scale turn around.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();

    // ---- transform
    void setPosition(const Vec2& position) {
        position_ = position;
        transformChanged();
    }
    void setPosition(float x, float y) {
        position_ = {x, y};
        transformChanged();
    }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) {
        position_.x = x;
        transformChanged();
    }
    void setPositionY(float y) {
        position_.y = y;
        transformChanged();
    }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(const Vec2& anchor) {
        anchor_ = anchor;
        transformChanged();
    }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    virtual void setContentSize(const Size& size) {
        contentSize_ = size;
        transformChanged();
    }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) {
        scaleX_ = scaleY_ = scale;
        transformChanged();
    }
    void setScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
        transformChanged();
    }
    void setScaleX(float x) {
        scaleX_ = x;
        transformChanged();
    }
    void setScaleY(float y) {
        scaleY_ = y;
        transformChanged();
    }
    float getScale() const { return scaleX_; }  // the x scale; equal to y unless set apart
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) {
        rotation_ = degrees;
        transformChanged();
    }
    float getRotation() const { return rotation_; }

    // Kept from one call to the next until position, anchor, size, scale or rotation change:
    // most nodes stand still while every frame asks for it.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (kept like the transform).
    Rect getBoundingBox() const;

    // ---- identity and visibility
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible, up to a root with no parent.
    bool isVisibleInTree() const;
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- opacity and colour (0..255); cascading passes the displayed value on to children
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- children: drawn by z-order, then in the order they were added or reordered
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removing with cleanup stops the actions, callbacks and listeners of the whole subtree.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const RetainVector<Node>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    // ---- life in the running scene
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, callbacks and listeners of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- actions (through the director's action manager)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- scheduled callbacks (through the director's scheduler); a node's callbacks are
    // paused while it is not in the running scene and dropped on cleanup.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float) {}
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes the node's actions, callbacks and listeners (not its children's).
    void pause();
    void resume();

    // ---- drawing
    virtual void visit(Renderer& renderer, const VisitState& parent);
    // Draws this node alone, in world space given by `toWorld`, with its displayed colour.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color);

protected:
    Node();
    ~Node() override;
    virtual bool init() { return true; }
    // Children call it as they are added; widgets use it to keep their layout.
    virtual void onChildAdded(Node*) {}
    // The state this node hands to its children for drawing.
    VisitState childVisitState(const VisitState& parent, const AffineTransform& toWorld) const;

    template <typename T>
    static T* createWith(T* object) {  // autoreleases after a successful init()
        Node* node = object;  // init() is reached through Node, where it is accessible
        if (!node->init()) {
            node->release();
            return nullptr;
        }
        object->autorelease();
        return object;
    }

private:
    void transformChanged() { transformValid_ = boundingBoxValid_ = false; }
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    mutable AffineTransform transform_;  // valid while transformValid_
    mutable Rect boundingBox_;           // valid while boundingBoxValid_
    mutable bool transformValid_ = false;
    mutable bool boundingBoxValid_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    bool visible_ = true;
    void* userData_ = nullptr;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = false;

    RetainVector<Node> children_;
    Node* parent_ = nullptr;  // link: the parent owns this node
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    bool childrenSorted_ = true;
    bool running_ = false;
};

}  // namespace engine
