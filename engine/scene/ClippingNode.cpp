#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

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

void ClippingNode::visit(Renderer& renderer, const VisitState& parent) {
    if (!isVisible())
        return;
    if (!stencil_) {
        Node::visit(renderer, parent);  // nothing to clip by
        return;
    }
    const AffineTransform toWorld = parent.toWorld.after(getNodeToParentTransform());
    renderer.beginStencilMask(alphaThreshold_);
    stencil_->visit(renderer, childVisitState(parent, toWorld));
    renderer.endStencilMask(inverted_);
    Node::visit(renderer, parent);
    renderer.popStencil();
}

}  // namespace engine
