/*
 * Collects flat-coloured shapes as indexed triangles in node space and submits them in one draw
 * call. Every shape ends up in addFan, which appends to a shared vertex and index list: outlines
 * pass through drawPolygon, and borders become one thin rectangle per edge. The lists grow until
 * clear() empties both, and later shapes lie over earlier ones. Drawing works on a transformed,
 * tinted copy, so the stored shapes can be submitted again under another transform.
 */
#include "engine/scene/DrawNode.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
constexpr std::size_t kMaxVertices = 65536;  // the renderer's 16-bit indices
constexpr int kDotSegments = 32;

// Clamping comes before scaling so out-of-range channels saturate instead of wrapping in the byte;
// 0.5 becomes 127.5 and rounds to 128.
Color4B toBytes(const Color4F& c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
}  // namespace

DrawNode* DrawNode::create() { return createWith(new DrawNode()); }

void DrawNode::addFan(const Vec2* points, std::size_t count, const Color4F& color) {
    if (!points || count < 3)
        return;
    // Checked before anything is appended, so a shape is stored whole or not at all. With at least
    // 3 points to add, passing also means base and each index after it fit in 16 bits.
    if (vertices_.size() + count > kMaxVertices) {
        log("DrawNode: more than %zu vertices; shape dropped", kMaxVertices);
        return;
    }
    const Color4B bytes = toBytes(color);
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    for (std::size_t i = 0; i < count; ++i)
        vertices_.push_back({points[i].x, points[i].y, bytes, 0, 0});
    // All triangles share the first point, so n points give n - 2 triangles: four points yield (0,
    // 1, 2) and (0, 2, 3), offset by base.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(static_cast<std::uint16_t>(base + i));
        indices_.push_back(static_cast<std::uint16_t>(base + i + 1));
    }
}

void DrawNode::drawPolygon(const Vec2* vertices, std::size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!vertices || count < 3)
        return;
    if (fill.a > 0)
        addFan(vertices, count, fill);
    // The border goes in after the fill to lie over it, and is centred on the outline, half its
    // width on each side. The modulo joins the last point back to the first.
    if (borderWidth > 0 && border.a > 0)
        for (std::size_t i = 0; i < count; ++i)
            drawSegment(vertices[i], vertices[(i + 1) % count], borderWidth / 2, border);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    addFan(corners, 4, color);
}

void DrawNode::drawRoundedRect(const Rect& rect, float radius, const Color4F& fill, float borderWidth,
                               const Color4F& border) {
    // A 100 x 20 rectangle asked for radius 30 gets 10; a negative radius becomes 0.
    radius = std::max(0.0f, std::min(radius, 0.5f * std::min(rect.size.width, rect.size.height)));
    // The four corner arcs, a quarter circle each, counter-clockwise from the lower right.
    const Vec2 centres[] = {{rect.getMaxX() - radius, rect.getMinY() + radius},
                            {rect.getMaxX() - radius, rect.getMaxY() - radius},
                            {rect.getMinX() + radius, rect.getMaxY() - radius},
                            {rect.getMinX() + radius, rect.getMinY() + radius}};
    constexpr int kSteps = 6;
    std::vector<Vec2> outline;
    outline.reserve(4 * (kSteps + 1));
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -90.0f + 90.0f * static_cast<float>(corner);
        // Both ends of each arc are included, 7 points per corner and 28 in all; the straight
        // sides come from joining one arc's end to the next one's start.
        for (int step = 0; step <= kSteps; ++step) {
            const float angle = degreesToRadians(start + 90.0f * static_cast<float>(step) / kSteps);
            outline.push_back(centres[corner] + Vec2(std::cos(angle), std::sin(angle)) * radius);
        }
    }
    drawPolygon(outline.data(), outline.size(), fill, borderWidth, border);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (radius <= 0)
        return;
    Vec2 points[kDotSegments];
    for (int i = 0; i < kDotSegments; ++i) {
        const float angle = 2 * 3.14159265f * static_cast<float>(i) / kDotSegments;
        points[i] = position + Vec2(std::cos(angle), std::sin(angle)) * radius;
    }
    addFan(points, kDotSegments, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Vec2 along = (to - from).normalized();
    // Without a direction there is no side to widen towards. This also skips border edges between
    // repeated outline points, as when a rounded rectangle has radius 0.
    if (radius <= 0 || along == Vec2())
        return;
    // The direction turned a quarter left: from (0, 0) to (10, 0) with radius 2, side is (0, 2)
    // and the corners run from (0, -2) to (0, 2). The ends stay flat, not extended by the radius.
    const Vec2 side = Vec2(-along.y, along.x) * radius;
    const Vec2 corners[4] = {from - side, to - side, to + side, from + side};
    addFan(corners, 4, color);
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (indices_.empty())
        return;
    std::vector<Vertex> world(vertices_);
    for (Vertex& vertex : world) {
        const Vec2 p = toWorld.apply(Vec2(vertex.x, vertex.y));
        vertex.x = p.x;
        vertex.y = p.y;
        // Integer tint that rounds down: 255 leaves a channel as it was, 128 on 128 gives 64.
        vertex.color = {static_cast<std::uint8_t>(vertex.color.r * color.r / 255),
                        static_cast<std::uint8_t>(vertex.color.g * color.g / 255),
                        static_cast<std::uint8_t>(vertex.color.b * color.b / 255),
                        static_cast<std::uint8_t>(vertex.color.a * color.a / 255)};
    }
    renderer.drawTriangles(nullptr, blend_, world.data(), world.size(), indices_.data(), indices_.size());
}

}  // namespace engine
