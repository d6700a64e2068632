#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/render/SpriteFrame.h"  // the sprite's frame must be complete where it is built
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameDatas.h"

class miniFishObjDeleage;

// A fish of the fishing game, sent by its group: it swims across the sea at its group's depth
// (move type 0) or shows up in place for a while (type 1), then vanishes, which starts its
// group's wait for the next one. Caught, it hangs on the hook; landed, it shrinks away.
class miniFishObj : public engine::Sprite {
public:
    enum FishState : short { FISH_STATE_SWIMMING = 0, FISH_STATE_CAUGHT = 1, FISH_STATE_GONE = 2 };

    // `seaWidth` is the width the fish swims across (the field's).
    static miniFishObj* create(miniObjFishingInfo* info, float seaWidth);

    virtual miniFishObjDeleage* getDelegate() const { return delegate_; }
    virtual void setDelegate(miniFishObjDeleage* delegate) { delegate_ = delegate; }
    virtual miniObjFishingInfo* getFishInfo() const { return info_.get(); }
    virtual void setFishInfo(miniObjFishingInfo* info) { info_ = info; }
    virtual short getState() const { return state_; }
    virtual void setState(short state) { state_ = state; }
    virtual float getMoveSpeed() const { return moveSpeed_; }  // points a second, 0 in place
    virtual void setMoveSpeed(float speed) { moveSpeed_ = speed; }
    virtual const engine::Vec2& getTagPos() const { return tagPos_; }  // where the swim ends
    virtual void setTagPos(const engine::Vec2& position) { tagPos_ = position; }

    // Landed at the boat: only a caught fish; shows its caught frame and shrinks away.
    void fishCaught();
    // Gone: the group's next wait starts, the delegate drops it, it leaves its parent.
    void fishDisappeared();

protected:
    miniFishObj() = default;

private:
    miniFishObjDeleage* delegate_ = nullptr;  // link: the game, which outlives its fish
    engine::Retained<miniObjFishingInfo> info_;
    short state_ = FISH_STATE_SWIMMING;
    float moveSpeed_ = 0;
    engine::Vec2 tagPos_;
};
