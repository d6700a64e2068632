#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

class miniKrakoutBallDeleage;

// A ball of the breakout game: a heading in degrees (counter-clockwise from +x) and a speed
// in points per second kept between 350 and 500 by the hits. A lost ball shrinks away in 0.3 s
// and then tells its delegate, which drops it.
class miniKrakoutBallObj final : public engine::Sprite {
public:
    enum { kStateMoving = 0, kStateLost = 1 };
    static constexpr float kMinSpeed = 350;
    static constexpr float kMaxSpeed = 500;
    static constexpr float kSpeedStep = 50;
    static constexpr float kLostSeconds = 0.3f;

    // A missing picture leaves the ball invisible but in play.
    static miniKrakoutBallObj* create(const engine::Vec2& position, float speed, float heading);

    virtual miniKrakoutBallDeleage* getDelegate() const { return delegate_; }
    virtual void setDelegate(miniKrakoutBallDeleage* delegate) { delegate_ = delegate; }
    virtual int getState() const { return state_; }
    virtual void setState(int state) { state_ = static_cast<short>(state); }

    float getHeading() const { return heading_; }
    void setHeading(float heading) { heading_ = heading; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    void speedUp();     // + 50, at most 500
    void resetSpeed();  // - 50, at least 350
    // Only from moving: the ball is lost and shrinks away.
    void ballDestory();
    // The end of the shrink: tells the delegate and leaves the box.
    void ballDestoryed();

protected:
    miniKrakoutBallObj() = default;
    ~miniKrakoutBallObj() override;

private:
    miniKrakoutBallDeleage* delegate_ = nullptr;  // link: the game, which owns the box we live in
    float heading_ = 0;
    float speed_ = kMinSpeed;
    short state_ = kStateMoving;
};
