#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/SpriteFrame.h"  // the sprite's frame must be complete where it is built
#include "engine/scene/Sprite.h"

class miniHamsterObjDeleage;

// What pops out of a hole of the whack-a-hamster game: a clock (type 0), a bomb (1) or one of
// six hamsters (2 to 7). It rises from 100 below its up position, waits and sinks, faster the
// higher the game's difficulty was when it came out; a hit shows its hit frame and fades.
class miniHamsterObj : public engine::Sprite {
public:
    enum ObjType : short { OBJ_TYPE_CLOCK = 0, OBJ_TYPE_BOMB = 1, OBJ_TYPE_HAMSTER_FIRST = 2, OBJ_TYPE_HAMSTER_LAST = 7 };
    enum ObjState : short { OBJ_STATE_CREATED = 0, OBJ_STATE_UP = 1, OBJ_STATE_FINISHED = 2 };
    static constexpr int kHoleCols = 3;
    static constexpr int kHoleRows = 4;
    static constexpr float kRise = 100;  // from the down to the up position

    // At the down position of its hole; a missing frame costs only the picture.
    static miniHamsterObj* create(short type, short col, short row);

    // The centre of a hole in the hole field.
    static engine::Vec2 holePosition(int col, int row);
    // Seconds, with s the speed value / 100.
    static float riseTime(float s) { return 0.5f * (1 - s) + 0.3f; }  // also the wait
    static float sinkTime(float s) { return 0.4f * (1 - s) + 0.2f; }
    static float hitFadeTime(float s) { return 0.2f * (1 - s) + 0.2f; }

    virtual miniHamsterObjDeleage* getDelegate() const { return delegate_; }
    virtual void setDelegate(miniHamsterObjDeleage* delegate) { delegate_ = delegate; }
    virtual short getObjType() const { return objType_; }
    virtual void setObjType(short type) { objType_ = type; }
    virtual short getState() const { return state_; }
    virtual void setState(short state) { state_ = state; }
    virtual short getHoleCol() const { return holeCol_; }
    virtual void setHoleCol(short col) { holeCol_ = col; }
    virtual short getHoleRow() const { return holeRow_; }
    virtual void setHoleRow(short row) { holeRow_ = row; }
    virtual short getSpeedVal() const { return speedVal_; }
    virtual void setSpeedVal(short speed) { speedVal_ = speed; }

    const engine::Vec2& getUpPosition() const { return upPosition_; }
    const engine::Vec2& getDownPosition() const { return downPosition_; }
    bool isHamster() const { return objType_ >= OBJ_TYPE_HAMSTER_FIRST; }

    void popUp();
    void disappear();
    void onClickObj();
    void onFinished();

protected:
    miniHamsterObj() = default;

private:
    float speedFraction() const { return speedVal_ / 100.0f; }

    miniHamsterObjDeleage* delegate_ = nullptr;  // link: the game, which outlives its objects
    short objType_ = OBJ_TYPE_HAMSTER_FIRST;
    short state_ = OBJ_STATE_CREATED;
    short holeCol_ = 0;
    short holeRow_ = 0;
    short speedVal_ = 0;
    engine::Vec2 upPosition_;
    engine::Vec2 downPosition_;
};
