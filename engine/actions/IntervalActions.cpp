/*
 * Implements the actions that change a node's position, rotation, scale, opacity or colour over
 * time. create() stores only the parameters; startWithTarget() then reads the node's current
 * value, and update(t) works out the value for progress t from that start. startWithTarget() must
 * therefore run before the first update(). Most properties are written as absolute values, so
 * outside changes made during the run are overwritten; MoveBy and JumpBy instead carry such
 * changes along. clone() and reverse() build fresh actions from the parameters, without the
 * recorded start.
 */
#include "engine/actions/IntervalActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Weighted so that t == 1 gives `to` exactly (start + delta * t need not).
float mix(float from, float to, float t) { return from * (1 - t) + to * t; }
Vec2 mix(const Vec2& from, const Vec2& to, float t) { return {mix(from.x, to.x, t), mix(from.y, to.y, t)}; }

// Keeps the concrete type, so each create() can return its own class without a cast.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Rounds and clamps before narrowing, because a bare cast would not saturate: 300 becomes 255 and
// -20 becomes 0.
std::uint8_t toChannel(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// The height of the arcs at progress t: `jumps` parabolas of peak `height`.
float jumpHeight(float t, float height, int jumps) {
    // The fraction of the current arc. With 2 jumps, t = 0.25 gives phase 0.5 and the full height,
    // while t = 0.5 gives phase 0, on the ground between arcs. At t = 1 the phase is 0 again, so a
    // jump ends without extra height; 0 jumps stay flat throughout.
    const float phase = std::fmod(t * static_cast<float>(jumps), 1.0f);
    return height * 4 * phase * (1 - phase);
}

}  // namespace

// ---- moves

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    return autoreleased(action);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read here rather than in create(), so that a move later in a sequence begins where the
    // earlier steps left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(mix(start_, end_, t));
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // With both equal, the first update() sees only what moved the target after this point.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    // Whatever else moved the target since our last update is kept.
    start_ += target_->getPosition() - previous_;
    // With start 10 and delta 100, t = 0.5 sets 60. If something else then moves the node to 65,
    // the next update raises start_ to 15 and the move ends at 115.
    const Vec2 position = start_ + delta_ * t;
    target_->setPosition(position);
    previous_ = position;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

// ---- jumps

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy();
    action->initJump(duration, delta, height, jumps);
    return autoreleased(action);
}

bool JumpBy::initJump(float duration, const Vec2& delta, float height, int jumps) {
    initWithDuration(duration);
    delta_ = delta;
    height_ = height;
    // A negative count becomes 0, which leaves a straight move without arcs.
    jumps_ = std::max(jumps, 0);
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_)
        return;
    // previous_ includes the arc height, so the difference holds only movement from elsewhere and
    // not our own jump.
    start_ += target_->getPosition() - previous_;
    const Vec2 position = start_ + Vec2{delta_.x * t, delta_.y * t + jumpHeight(t, height_, jumps_)};
    target_->setPosition(position);
    previous_ = position;
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }

JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initJump(duration, {}, height, jumps);
    action->end_ = position;
    return autoreleased(action);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// Unlike JumpBy, this ignores outside movement, because the end point is absolute.
void JumpTo::update(float t) {
    if (!target_)
        return;
    // Also covers t above 1, which would otherwise run past the end and begin another arc.
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    const Vec2 base = mix(start_, end_, t);
    target_->setPosition({base.x, base.y + jumpHeight(t, height_, jumps_)});
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

// ---- rotations

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->angle_ = degrees;
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the remainder of -340 is 20, so the turn runs up to 370 rather than back
    // through 340 degrees.
    end_ = start_ + std::remainder(angle_ - start_, 360.0f);  // in [-180, 180]: the shorter way
    if (std::fabs(end_ - angle_) < 1e-3f)
        end_ = angle_;  // same turn: land on the asked value itself, not a rounding of it
}

void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(mix(start_, end_, t));
}

RotateTo* RotateTo::clone() const { return create(duration_, angle_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->delta_ = degrees;
    return autoreleased(action);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Not reduced to one turn: a delta of 720 really spins twice.
    end_ = start_ + delta_;
}

void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(mix(start_, end_, t));
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

// ---- scales

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->end_ = {scaleX, scaleY};
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    const Vec2 scale = mix(start_, end_, t);
    target_->setScale(scale.x, scale.y);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, end_.x, end_.y); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->factor_ = {factorX, factorY};
    return autoreleased(action);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
    // Fixed once at the start: a scale of 1.5 with factor 2 heads for 3, whatever changes the
    // scale meanwhile.
    end_ = {start_.x * factor_.x, start_.y * factor_.y};
}

void ScaleBy::update(float t) {
    if (!target_)
        return;
    const Vec2 scale = mix(start_, end_, t);
    target_->setScale(scale.x, scale.y);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factor_.x, factor_.y); }

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal to undo it. Otherwise factors 2 and 4 reverse to 0.5 and
    // 0.25.
    if (factor_.x == 0 || factor_.y == 0)
        return nullptr;
    return create(duration_, 1 / factor_.x, 1 / factor_.y);
}

// ---- opacity

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->end_ = opacity;
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // start_ is a float, so the blend runs in floating point and is rounded only here; rounding
    // errors do not build up between updates.
    if (target_)
        target_->setOpacity(toChannel(mix(start_, end_, t)));
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->end_ = 255;
    return autoreleased(action);
}

// Overridden although FadeTo could copy the values, because a plain FadeTo copy would lose this
// class's reverse().
FadeIn* FadeIn::clone() const { return create(duration_); }

// Fades out to 0, not back to the opacity the node had before the fade in.
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->end_ = 0;
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const { return create(duration_); }

FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- colour

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->end_ = color;
    return autoreleased(action);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_)
        return;
    target_->setColor({toChannel(mix(start_.r, end_.r, t)), toChannel(mix(start_.g, end_.g, t)),
                       toChannel(mix(start_.b, end_.b, t))});
}

TintTo* TintTo::clone() const { return create(duration_, end_); }

TintBy* TintBy::create(float duration, short deltaRed, short deltaGreen, short deltaBlue) {
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->delta_[0] = deltaRed;
    action->delta_[1] = deltaGreen;
    action->delta_[2] = deltaBlue;
    return autoreleased(action);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_)
        return;
    // Computed from start_ each time, so clamping at one step does not distort the next. A red of
    // 200 with delta 100 reaches 250 at t = 0.5 and stays at 255 from about t = 0.55 on.
    target_->setColor({toChannel(start_.r + delta_[0] * t), toChannel(start_.g + delta_[1] * t),
                       toChannel(start_.b + delta_[2] * t)});
}

TintBy* TintBy::clone() const { return create(duration_, delta_[0], delta_[1], delta_[2]); }

TintBy* TintBy::reverse() const {
    // Negating a short yields an int, hence the casts back.
    return create(duration_, static_cast<short>(-delta_[0]), static_cast<short>(-delta_[1]),
                  static_cast<short>(-delta_[2]));
}

// ---- waiting

DelayTime* DelayTime::create(float duration) {
    // Only the duration matters; there is no start value to record and no property to write.
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const { return create(duration_); }

}  // namespace engine
