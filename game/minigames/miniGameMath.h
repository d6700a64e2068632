#pragma once

#include "engine/base/Geometry.h"

// Plane geometry for the ball, dart, bird and hammer code. Angles are in degrees,
// counter-clockwise from the positive x axis.
class miniGameMath {
public:
    static float GetPtToPtLen(const engine::Vec2& p, const engine::Vec2& q);
    // The direction of v in (0, 360]: the positive x axis is 360, the zero vector 90.
    static float getOriginAngle(const engine::Vec2& v);
    // The vector of length `speed` in direction `angle`; within a degree of an axis (bounds
    // excluded) it lies exactly on it.
    static engine::Vec2 getVectorBySpeedAndAngle(float speed, float angle);
    // The mirror image of p in the straight line through a and b.
    static engine::Vec2 getSymmetry(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b);
    // Distance from p to the segment a-b; the nearest point goes to `nearest`.
    static float ptolinesegdist(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b,
                                engine::Vec2& nearest);
};
