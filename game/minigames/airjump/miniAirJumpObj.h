#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

#include <cstdint>

class miniAirJumpObjDeleage;

// A floating object of the air-jump game: a star (type 0, and any unknown type), a gem (1) or a
// rocket (2), looping its four frames. Touched, it tells its delegate once, fades and shrinks
// away and is then finished, for the game to drop it.
class miniAirJumpObj : public engine::Sprite {
public:
    enum { OBJ_STATE_ACTIVE = 0, OBJ_STATE_EATEN = 1, OBJ_STATE_FINISHED = 2 };
    enum { OBJ_TYPE_STAR = 0, OBJ_TYPE_GEM = 1, OBJ_TYPE_ROCKET = 2 };

    static miniAirJumpObj* create(std::int16_t type, const engine::Vec2& position);

    virtual miniAirJumpObjDeleage* getDelegate() const { return delegate_; }
    virtual void setDelegate(miniAirJumpObjDeleage* delegate) { delegate_ = delegate; }
    virtual std::int16_t getObjType() const { return objType_; }
    virtual void setObjType(std::int16_t type) { objType_ = type; }
    virtual std::int16_t getState() const { return state_; }
    virtual void setState(std::int16_t state) { state_ = state; }

    void onEatObj();
    void onFinished();

    // The frame-name pattern of a type ("mini_aj_elem%d_n_%%d.png" for its element).
    static int elementOf(std::int16_t type);

protected:
    miniAirJumpObj() = default;

private:
    miniAirJumpObjDeleage* delegate_ = nullptr;  // link: the game, which outlives its objects' play
    std::int16_t objType_ = 0;
    std::int16_t state_ = OBJ_STATE_ACTIVE;
};
