/*
 * Provides the small value types for positions, sizes and rectangles that layout and drawing
 * calculate with. Rect is built from a Vec2 and a Size, and its tests and unions work from the min
 * and max edges derived from those. Sizes are expected to be zero or more, as a negative one would
 * put the max edge below the min edge.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// A point or a vector in points.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison with no tolerance, so two results that differ by a rounding error are
    // unequal.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root where only an order is needed: (3, 4) gives 25, against a length of 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector: (1, 0) cross (0, 1) is 1, and the
    // reverse is -1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const {
        const float l = length();
        // A zero vector has no direction and stays zero, which avoids dividing by 0.
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Angle from the x axis in radians, counter-clockwise.
    float angle() const { return std::atan2(y, x); }
    Vec2 rotated(float radians) const {
        const float c = std::cos(radians), s = std::sin(radians);
        // Turns counter-clockwise: (1, 0) by a quarter turn gives about (0, 1).
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped, so 0 gives a, 1 gives b, and 1.5 goes past b by half the distance.
    static Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// An axis-aligned rectangle; origin is the lower-left corner (y grows upwards).
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    Vec2 center() const { return {getMidX(), getMidY()}; }

    bool containsPoint(const Vec2& p) const {
        // All four edges count as inside, so a point on the border shared by two neighbours is in
        // both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& o) const {
        // Overlaps unless one rectangle lies wholly beside, above or below the other. Touching
        // counts: x ranges 0..10 and 10..20 intersect.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& o) const {
        // An empty rectangle still takes part with its origin: joining a default Rect with 5,5
        // sized 2x2 gives 0,0 sized 7x7.
        const float minX = std::min(getMinX(), o.getMinX()), minY = std::min(getMinY(), o.getMinY());
        const float maxX = std::max(getMaxX(), o.getMaxX()), maxY = std::max(getMaxY(), o.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

constexpr float degreesToRadians(float degrees) { return degrees * 3.14159265358979f / 180.0f; }
constexpr float radiansToDegrees(float radians) { return radians * 180.0f / 3.14159265358979f; }

}  // namespace engine
