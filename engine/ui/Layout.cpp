/*
 * Draws a panel's background and, when clipping is on, limits the whole panel to its rectangle.
 * visit() puts a stencil mask around the normal widget visit, and draw() paints the solid colour
 * first and the picture over it. Both build their rectangle in world space with the same helper,
 * so mask and fill cover the same area.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Transforms each corner on its own, so a rotated or skewed panel keeps its true shape. The
// corners go top left, bottom left, top right, bottom right, with y pointing up.
Quad rectangleQuad(const AffineTransform& toWorld, const Size& size, const Color4B& color) {
    auto corner = [&](float x, float y) {
        const Vec2 p = toWorld.apply(Vec2{x, y});
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        v.color = color;
        return v;
    };
    return {corner(0, size.height), corner(0, 0), corner(size.width, size.height), corner(size.width, 0)};
}

}  // namespace

Layout* Layout::create() { return createWith(new Layout()); }

Layout::Layout() = default;

void Layout::setBackgroundColor(const Color3B& color) {
    backgroundColor_ = color;
    hasBackgroundColor_ = true;
}

bool Layout::setBackgroundImage(const std::string& name, ImageKind kind) { return backgroundImage_.load(name, kind); }

void Layout::copySpecialProperties(const Widget* model) {
    const auto* layout = dynamic_cast<const Layout*>(model);
    if (!layout)
        return;
    hasBackgroundColor_ = layout->hasBackgroundColor_;
    backgroundColor_ = layout->backgroundColor_;
    backgroundOpacity_ = layout->backgroundOpacity_;
    backgroundImage_ = layout->backgroundImage_;
    clipping_ = layout->clipping_;
}

void Layout::visit(Renderer& renderer, const VisitState& parent) {
    // A hidden panel takes the plain path too, so no mask is drawn for it.
    if (!clipping_ || !isVisible()) {
        Widget::visit(renderer, parent);
        return;
    }
    const AffineTransform toWorld = parent.toWorld.after(getNodeToParentTransform());
    const Quad mask = rectangleQuad(toWorld, getContentSize(), Color4B{255, 255, 255, 255});
    // The order matters: the mask quad is drawn between begin and end, the panel and its children
    // are drawn against it, and popStencil() ends the clipping. A return before the pop would
    // leave the mask active for later drawing.
    renderer.beginStencilMask(1);
    renderer.drawQuads(nullptr, BlendMode::Opaque, &mask, 1);
    renderer.endStencilMask(false);
    Widget::visit(renderer, parent);
    renderer.popStencil();
}

void Layout::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (hasBackgroundColor_) {
        // Each channel is multiplied by the incoming colour and rounded down: a background opacity
        // of 128 under an alpha of 128 gives 64.
        const Color4B fill{static_cast<std::uint8_t>(backgroundColor_.r * color.r / 255),
                           static_cast<std::uint8_t>(backgroundColor_.g * color.g / 255),
                           static_cast<std::uint8_t>(backgroundColor_.b * color.b / 255),
                           static_cast<std::uint8_t>(backgroundOpacity_ * color.a / 255)};
        const Quad quad = rectangleQuad(toWorld, getContentSize(), fill);
        renderer.drawQuads(nullptr, BlendMode::Alpha, &quad, 1);
    }
    backgroundImage_.draw(renderer, toWorld, color, getContentSize(), isFlippedX(), isFlippedY());
}

}  // namespace engine
