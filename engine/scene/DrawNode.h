#pragma once

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <vector>

namespace engine {

// Filled shapes in node space, kept until clear(): polygons, rectangles, dots and segments.
// Also a polygon stencil for ClippingNode. Colours are straight alpha and tinted by the
// node's displayed colour and opacity.
class DrawNode : public Node {
public:
    static DrawNode* create();

    // A convex polygon (or any polygon that is star-shaped from its first vertex), filled, with
    // an optional border of `borderWidth` points.
    void drawPolygon(const Vec2* vertices, std::size_t count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A rectangle with round corners of `radius` points (at most half its shorter side).
    void drawRoundedRect(const Rect& rect, float radius, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void clear();
    bool isEmpty() const { return indices_.empty(); }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    DrawNode() = default;

private:
    void addFan(const Vec2* points, std::size_t count, const Color4F& color);

    std::vector<Vertex> vertices_;  // node space
    std::vector<std::uint16_t> indices_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
