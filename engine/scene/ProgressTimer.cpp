/*
 * Draws a chosen share of a sprite, either as a rectangle cut along each axis or as a triangle fan
 * swept about a midpoint. The setters clamp and store; the shape is worked out anew on each draw.
 * Both shapes are cut in the sprite's own space, then each corner goes through toWorld and gets
 * its texture coordinate from its place in the quad. The sprite only lends its picture, tint and
 * blend mode: its own position, scale and rotation play no part.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// The sprite's quad in its own node space: corners of an axis-aligned rectangle with their
// texture coordinates, so any point inside can be mapped to its texture coordinate.
struct LocalQuad {
    float left, bottom, right, top;
    float uLeft, uRight, vBottom, vTop;

    // Linear on both axes, so a flipped sprite needs no special case: uLeft is then the larger and
    // the walk runs backwards. With left 10, right 50 and x 20 the fraction is 0.25, so u from 0.2
    // to 0.6 gives 0.3. A box without width or height uses fraction 0 instead of dividing by zero.
    Vec2 uvAt(float x, float y) const {
        const float fx = right > left ? (x - left) / (right - left) : 0;
        const float fy = top > bottom ? (y - bottom) / (top - bottom) : 0;
        return {uLeft + (uRight - uLeft) * fx, vBottom + (vTop - vBottom) * fy};
    }
};

LocalQuad localQuadOf(const Sprite& sprite) {
    const Quad q = sprite.makeQuad(AffineTransform::identity(), Color4B());
    return {q.bl.x, q.bl.y, q.tr.x, q.tr.y, q.bl.u, q.tr.u, q.bl.v, q.tr.v};
}

// The sprite is not drawn as a node, so its own colour and opacity have to be multiplied in here.
// 255 is neutral, and fractions are dropped: 200 with 128 gives 100.
Color4B tint(const Color4B& color, const Sprite& sprite) {
    const Color3B own = sprite.getColor();
    return {static_cast<std::uint8_t>(color.r * own.r / 255), static_cast<std::uint8_t>(color.g * own.g / 255),
            static_cast<std::uint8_t>(color.b * own.b / 255),
            static_cast<std::uint8_t>(color.a * sprite.getOpacity() / 255)};
}

// Where the ray from `from` in direction `direction` leaves the rectangle it starts in.
Vec2 exitPoint(const LocalQuad& box, const Vec2& from, const Vec2& direction) {
    // The nearest side the ray heads for wins. In a 100 by 60 box at the origin, from (50, 50)
    // along (0.6, 0.8), the right side is 83.3 away and the top 12.5, so the exit is (57.5, 60).
    // Tiny components are skipped to avoid huge quotients.
    float t = 1e30f;
    if (direction.x > 1e-6f)
        t = std::min(t, (box.right - from.x) / direction.x);
    if (direction.x < -1e-6f)
        t = std::min(t, (box.left - from.x) / direction.x);
    if (direction.y > 1e-6f)
        t = std::min(t, (box.top - from.y) / direction.y);
    if (direction.y < -1e-6f)
        t = std::min(t, (box.bottom - from.y) / direction.y);
    return from + direction * std::max(t, 0.0f);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer: no sprite");
        return nullptr;
    }
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite)
        return;
    // The content size is taken over only here, so call this again after giving the sprite a frame
    // of another size.
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    // Zero percent has to leave here: with both bar change rates at 0, drawBar would show the
    // whole picture.
    if (!sprite_ || !sprite_->getSpriteFrame() || percentage_ <= 0 || color.a == 0)
        return;
    if (type_ == Type::Bar)
        drawBar(renderer, toWorld, color);
    else
        drawRadial(renderer, toWorld, color);
}

void ProgressTimer::drawBar(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    const float fraction = percentage_ / 100;
    const Size size = getContentSize();
    // Per axis, the shown share grows from the midpoint; a rate of 0 always shows all of it.
    auto span = [&](float rate, float mid, float extent, float& from, float& to) {
        // A rate of 0.5 at 40 percent shows 0.7 of the axis; with the midpoint at 0.5 and an
        // extent of 100 that is 15 to 85.
        const float shown = rate * fraction + (1 - rate);
        from = mid * (1 - shown) * extent;
        to = from + shown * extent;
    };
    float x0, x1, y0, y1;
    span(barChangeRate_.x, midpoint_.x, size.width, x0, x1);
    span(barChangeRate_.y, midpoint_.y, size.height, y0, y1);
    const LocalQuad box = localQuadOf(*sprite_);
    // Shares are measured on the untrimmed size, but only the box has pixels. With pixels from 20
    // to 80 of 100, ten percent from the left edge shows nothing yet.
    x0 = std::max(x0, box.left);
    x1 = std::min(x1, box.right);
    y0 = std::max(y0, box.bottom);
    y1 = std::min(y1, box.top);
    if (x1 <= x0 || y1 <= y0)
        return;
    const Color4B tinted = tint(color, *sprite_);
    auto corner = [&](float x, float y) {
        const Vec2 world = toWorld.apply(Vec2(x, y));
        const Vec2 uv = box.uvAt(x, y);
        return Vertex{world.x, world.y, tinted, uv.x, uv.y};
    };
    const Quad quad{corner(x0, y1), corner(x0, y0), corner(x1, y1), corner(x1, y0)};
    renderer.drawQuads(sprite_->getTexture(), sprite_->getBlendMode(), &quad, 1);
}

void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    const LocalQuad box = localQuadOf(*sprite_);
    const Size size = getContentSize();
    // Held inside the box because exitPoint needs a start within it.
    const Vec2 centre{std::clamp(midpoint_.x * size.width, box.left, box.right),
                      std::clamp(midpoint_.y * size.height, box.bottom, box.top)};
    const float sweep = 2 * 3.14159265f * percentage_ / 100;
    const float direction = reverse_ ? -1.0f : 1.0f;

    // A fan around the centre: the edge points at the start and end of the sweep and at every
    // corner crossed on the way (clockwise from twelve o'clock, or the other way round).
    auto clockAngle = [&](const Vec2& p) {
        // With x as the first argument the angle is 0 at twelve o'clock and grows clockwise;
        // reversing mirrors x. A point straight to the left gives -pi/2, raised to 3 pi/2.
        float angle = std::atan2((p.x - centre.x) * direction, p.y - centre.y);
        return angle < 0 ? angle + 2 * 3.14159265f : angle;
    };
    std::vector<std::pair<float, Vec2>> rim;
    rim.push_back({0, exitPoint(box, centre, {0, 1})});
    for (const Vec2& corner : {Vec2(box.left, box.top), Vec2(box.right, box.top), Vec2(box.right, box.bottom),
                               Vec2(box.left, box.bottom)}) {
        const float angle = clockAngle(corner);
        // Corners at exactly 0 or at the sweep are already there as edge points. For a centred
        // square at 25 percent, only the top right corner (pi/4) is added.
        if (angle > 0 && angle < sweep)
            rim.push_back({angle, corner});
    }
    rim.push_back({sweep, exitPoint(box, centre, {std::sin(sweep) * direction, std::cos(sweep)})});
    // The corners were tried in a fixed order, while the fan needs them by angle, which depends on
    // the midpoint and direction.
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const Color4B tinted = tint(color, *sprite_);
    auto vertex = [&](const Vec2& p) {
        const Vec2 world = toWorld.apply(p);
        const Vec2 uv = box.uvAt(p.x, p.y);
        return Vertex{world.x, world.y, tinted, uv.x, uv.y};
    };
    std::vector<Vertex> vertices{vertex(centre)};
    std::vector<std::uint16_t> indices;
    for (const auto& [angle, point] : rim) {
        vertices.push_back(vertex(point));
        const auto last = static_cast<std::uint16_t>(vertices.size() - 1);
        // Vertex 0 is the centre, so each rim point after the first closes a triangle with the one
        // before it: three rim points give 0,1,2 and 0,2,3.
        if (last >= 2)
            indices.insert(indices.end(), {0, static_cast<std::uint16_t>(last - 1), last});
    }
    renderer.drawTriangles(sprite_->getTexture(), sprite_->getBlendMode(), vertices.data(), vertices.size(),
                           indices.data(), indices.size());
}

}  // namespace engine
