/*
 * Makes a layer of one colour and draws it as a single untextured quad. The colour is split at
 * creation into the node's colour and opacity, so draw() uses the colour passed in, which visit()
 * has already combined with the parent's.
 */
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    const Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!init())
        return false;
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (color.a == 0)
        return;
    const Size size = getContentSize();
    // Each corner is transformed on its own, so the fill follows the node's rotation and scale.
    // The texture coordinates stay 0 because no texture is passed.
    auto corner = [&](float x, float y) {
        const Vec2 world = toWorld.apply(Vec2(x, y));
        return Vertex{world.x, world.y, color, 0, 0};
    };
    const Quad quad{corner(0, size.height), corner(0, 0), corner(size.width, size.height), corner(size.width, 0)};
    renderer.drawQuads(nullptr, BlendMode::Alpha, &quad, 1);
}

}  // namespace engine
