#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// Shows part of a sprite according to a percentage (0..100).
// Bar: the shown part grows from `midpoint` (0..1 in the sprite, (0, 0.5) = from the left
// edge) along the axes whose bar change rate is 1; an axis with rate 0 is always shown whole.
// Radial: a clockwise sweep around the midpoint starting at twelve o'clock.
class ProgressTimer : public Node {
public:
    enum class Type { Bar, Radial };

    // nullptr + log without a sprite.
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setPercentage(float percentage);  // clamped to 0..100
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint);  // clamped to 0..1
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);  // each clamped to 0..1
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial only: counter-clockwise instead.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    ProgressTimer() = default;
    bool initWithSprite(Sprite* sprite);

private:
    void drawBar(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color);
    void drawRadial(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color);

    Retained<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
