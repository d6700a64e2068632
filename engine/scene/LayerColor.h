#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// A layer filled with one colour; opacity comes from the colour's alpha (and Node's opacity).
class LayerColor : public Layer {
public:
    // Visible size by default.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    LayerColor() = default;
    bool initWithColor(const Color4B& color, float width, float height);
};

}  // namespace engine
