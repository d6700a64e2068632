/*
 * Clips a node's children by drawing a separate stencil node into a mask first. The stencil is
 * held apart from the children, so enter, exit and cleanup are passed on to it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"
#include "engine/scene/CullingRecorder.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createWith(new ClippingNode()); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    if (node)
        node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil)
        return;
    // The old stencil leaves while stencil_ still holds it; the new one enters only if this node
    // is already running, otherwise onEnter does it later.
    if (stencil_ && isRunning())
        stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning())
        stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_)
        stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_)
        stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_)
        stencil_->cleanup();
    Node::cleanup();
}

// Some child could draw: visible, and not at zero opacity through this node. The clipping node
// draws nothing itself.
bool ClippingNode::showsAnything(const VisitState& parent) const {
    // Integer division rounds down: 100 under a parent at 2 gives 200 / 255 = 0, which counts as
    // invisible.
    const unsigned opacity = unsigned(getOpacity()) * parent.opacity / 255;
    if (opacity == 0 && isCascadeOpacityEnabled())
        return false;
    for (const Node* child : getChildren())
        if (child->isVisible() && (child->getOpacity() > 0 || !child->isCascadeOpacityEnabled()))
            return true;
    return false;
}

void ClippingNode::visit(Renderer& renderer, const VisitState& parent) {
    if (!isVisible())
        return;
    if (!stencil_) {
        Node::visit(renderer, parent);  // nothing to clip by
        return;
    }
    // Both early exits come before beginStencilMask, so each mask begun is also ended and popped.
    if (CullingRecorder::appliesTo(renderer) && !showsAnything(parent))
        return;  // no mask to clear and write for children that draw nothing
    // Used for the stencil alone, placing it in this node's space; Node::visit is given the
    // parent's state instead.
    const AffineTransform toWorld = parent.toWorld.after(getNodeToParentTransform());
    renderer.beginStencilMask(alphaThreshold_);
    stencil_->visit(renderer, childVisitState(parent, toWorld));
    renderer.endStencilMask(inverted_);
    Node::visit(renderer, parent);
    renderer.popStencil();
}

}  // namespace engine
