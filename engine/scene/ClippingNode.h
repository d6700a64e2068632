#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Node.h"

namespace engine {

// Draws its children only where the stencil node draws (or, inverted, only where it does not).
// The stencil is placed as a child of this node (its transform is relative to it, and its
// actions run while this node is in the scene) but is not drawn itself. With a sprite stencil,
// pixels with alpha <= the threshold are left out of the mask; threshold 1 uses the whole quad.
// Clipping nodes nest.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void visit(Renderer& renderer, const VisitState& parent) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;

private:
    bool showsAnything(const VisitState& parent) const;

    Retained<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace engine
