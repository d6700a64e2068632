#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

class miniBrickObjDeleage;

// One brick of the breakout wall. Types 1 to 6 break at the first ball hit; type 7 is iron
// and turns into type 6 at its first. Breaking tells the delegate at once (onBreakTagBrick),
// shrinks the brick away in 0.3 s, then tells it again (onBrickDestoryed) and leaves the box.
class miniBrickObj final : public engine::Sprite {
public:
    enum { kStateStanding = 0, kStateBreaking = 1 };
    enum { kRewardNone = 0, kRewardBalls = 1, kRewardMissile = 2, kRewardBomb = 3 };
    static constexpr int kIronType = 7;
    static constexpr float kBreakSeconds = 0.3f;

    // A brick of the type at the position; a missing picture leaves it invisible but whole.
    static miniBrickObj* create(int type, const engine::Vec2& position);

    virtual miniBrickObjDeleage* getDelegate() const { return delegate_; }
    virtual void setDelegate(miniBrickObjDeleage* delegate) { delegate_ = delegate; }
    virtual int getBrickType() const { return brickType_; }
    // Stores the type and shows its picture.
    virtual void setBrickType(int type);
    virtual int getState() const { return state_; }
    virtual void setState(int state) { state_ = static_cast<short>(state); }

    // A ball hit it: iron clangs and weakens, any other brick breaks.
    void onBallHitted();
    // Only from standing: starts breaking.
    void brickBreak();
    // Marks the brick with a prize (a gift mark shows on it).
    void setRewardItem(int reward);
    int getRewardItem() const { return reward_; }
    // The end of the break: tells the delegate and leaves the box.
    void brickDestoryed();

protected:
    miniBrickObj() = default;
    ~miniBrickObj() override;

private:
    miniBrickObjDeleage* delegate_ = nullptr;  // link: the game, which owns the box we live in
    short brickType_ = 1;
    short state_ = kStateStanding;
    short reward_ = kRewardNone;
};
