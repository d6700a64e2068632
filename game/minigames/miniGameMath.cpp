/*
 * Stateless vector helpers working in degrees, with the vertical and zero-length cases split off
 * before any division.
 */
#include "game/minigames/miniGameMath.h"

#include <cmath>

float miniGameMath::GetPtToPtLen(const engine::Vec2& p, const engine::Vec2& q) { return p.distance(q); }

float miniGameMath::getOriginAngle(const engine::Vec2& v) {
    if (v.x == 0)
        return v.y < 0 ? 270.0f : 90.0f;
    // atan() covers only -90 to 90 and cannot tell opposite directions apart, so the quadrant is
    // restored below: (-1, 1) gives -45 + 180 = 135, (1, -1) gives -45 + 360 = 315.
    const float a = std::atan(v.y / v.x) * 57.29578f;
    if (v.x < 0)
        return a + 180.0f;
    if (v.y <= 0)
        return a + 360.0f;
    return a;
}

engine::Vec2 miniGameMath::getVectorBySpeedAndAngle(float speed, float angle) {
    float b = angle;
    if (b > 0)
        b = std::fmod(b, 360.0f);
    if (b == 0)
        b = 360.0f;
    // Within a degree of an axis the vector lies exactly on it, so straight shots stay straight.
    if (static_cast<int>(b) == 0 || static_cast<int>(b - 360.0f) == 0)
        return {speed, 0};
    // The cast cuts toward zero, so both sides of the axis match: 89.5 and 90.5 snap, 91 does not.
    if (static_cast<int>(b - 90.0f) == 0)
        return {0, speed};
    if (static_cast<int>(b - 180.0f) == 0)
        return {-speed, 0};
    if (static_cast<int>(b - 270.0f) == 0)
        return {0, -speed};
    const float radians = b * 3.1415925f / 180.0f;
    return {speed * std::cos(radians), speed * std::sin(radians)};
}

engine::Vec2 miniGameMath::getSymmetry(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = b - a;
    const float lengthSquared = d.lengthSquared();
    if (lengthSquared == 0)
        return p;  // two equal points name no line
    // Not clamped, as the line has no ends. For p (1, 3), a (0, 0), b (4, 0): t = 4 / 16, foot (1,
    // 0), image (1, -3).
    const float t = (p - a).dot(d) / lengthSquared;
    const engine::Vec2 foot = a + d * t;
    return foot * 2.0f - p;
}

float miniGameMath::ptolinesegdist(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b,
                                   engine::Vec2& nearest) {
    const engine::Vec2 d = b - a;
    const float lengthSquared = d.lengthSquared();
    // With a equal to b, t = 0 makes that point the nearest.
    const float t = lengthSquared == 0 ? 0.0f : (p - a).dot(d) / lengthSquared;
    if (t < 0)
        nearest = a;
    else if (t > 1)
        nearest = b;
    else
        nearest = a + d * t;
    return p.distance(nearest);
}
