#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/SpriteFrame.h"  // the sprite's frame must be complete where it is built
#include "engine/scene/Sprite.h"

class miniFlyBirdObjDeleage;

// A coin (any type but 1) or a bomb (type 1) flying in from the right of the flying-bird game.
// Touched once: it tells its delegate, then plays its own short end (a coin shrinks away, a
// bomb bursts) and is finished, which the game takes as the sign to remove it.
class miniFlyBirdObj : public engine::Sprite {
public:
    enum ObjType : short { OBJ_TYPE_COIN = 0, OBJ_TYPE_BOMB = 1 };
    enum ObjState : short { OBJ_STATE_FLYING = 0, OBJ_STATE_TOUCHED = 1, OBJ_STATE_FINISHED = 2 };

    static miniFlyBirdObj* create(short type, const engine::Vec2& position);

    virtual miniFlyBirdObjDeleage* getDelegate() const { return delegate_; }
    virtual void setDelegate(miniFlyBirdObjDeleage* delegate) { delegate_ = delegate; }
    virtual short getObjType() const { return objType_; }
    virtual void setObjType(short type) { objType_ = type; }
    virtual short getState() const { return state_; }
    virtual void setState(short state) { state_ = state; }

    bool isBomb() const { return objType_ == OBJ_TYPE_BOMB; }
    using engine::Node::init;  // the plain one stays callable beside ours
    bool init(short type, const engine::Vec2& position);
    void onEatObj();
    void onFinished() { state_ = OBJ_STATE_FINISHED; }

protected:
    miniFlyBirdObj() = default;

private:
    miniFlyBirdObjDeleage* delegate_ = nullptr;  // link: the game, which outlives its objects
    short objType_ = OBJ_TYPE_COIN;
    short state_ = OBJ_STATE_FLYING;
};
