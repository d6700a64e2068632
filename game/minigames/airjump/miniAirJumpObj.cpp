/*
 * Makes the floating objects of the air-jump game and plays out their catch. The type picks the
 * picture set and create starts its loop. onEatObj reports to the delegate, then runs a fade whose
 * last step, onFinished, sets the state that lets the game drop the object.
 */
#include "game/minigames/airjump/miniAirJumpObj.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/render/SpriteFrame.h"
#include "game/minigames/miniGameDeleages.h"
#include "game/minigames/miniSound.h"

#include <cstdio>
#include <string>
#include <vector>

int miniAirJumpObj::elementOf(std::int16_t type) {
    return type == OBJ_TYPE_GEM ? 2 : type == OBJ_TYPE_ROCKET ? 3 : 1;
}

miniAirJumpObj* miniAirJumpObj::create(std::int16_t type, const engine::Vec2& position) {
    std::vector<std::string> frames;
    for (int i = 0; i < 4; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "mini_aj_elem%d_n_%d.png", elementOf(type), i);
        frames.emplace_back(name);
    }
    miniAirJumpObj* obj = createWith(new miniAirJumpObj());
    if (!obj || !obj->setSpriteFrame(frames.front()))
        return nullptr;  // the pool frees the object at the frame's end
    obj->objType_ = type;
    obj->setPosition(position);
    if (engine::Animate* loop = engine::Animate::create(frames, 0.15f))
        obj->runAction(engine::RepeatForever::create(loop));
    return obj;
}

void miniAirJumpObj::onEatObj() {
    // Guards the 0.3 seconds of fading, when the character is often still within reach: a second
    // catch would score again.
    if (state_ != OBJ_STATE_ACTIVE)
        return;
    if (delegate_)
        delegate_->onEatTagObj(this);
    state_ = OBJ_STATE_EATEN;
    // Ends the endless frame loop, so that only the fade and shrink run from here.
    stopAllActions();
    miniSound::getInstance()->playGameSound("mini_se_bingo");
    runAction(engine::Sequence::create(engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.3f, 0.1f)),
                                       engine::CallFunc::create([this] { onFinished(); })));
}

void miniAirJumpObj::onFinished() { state_ = OBJ_STATE_FINISHED; }
