/*
 * Builds the coins and bombs the bird meets and plays their end. An object keeps its flying state
 * until onEatObj() reports it to the delegate, marks it touched and starts a short effect. The
 * last action of that effect calls onFinished(), and the game's object pass removes it by that
 * state.
 */
#include "game/minigames/flybird/miniFlyBirdObj.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "game/minigames/miniGameDeleages.h"
#include "game/minigames/miniSound.h"

miniFlyBirdObj* miniFlyBirdObj::create(short type, const engine::Vec2& position) {
    miniFlyBirdObj* obj = createWith(new miniFlyBirdObj());
    obj->init(type, position);
    return obj;
}

bool miniFlyBirdObj::init(short type, const engine::Vec2& position) {
    objType_ = type;
    state_ = OBJ_STATE_FLYING;
    if (isBomb()) {
        setSpriteFrame(std::string("mini_fb_elm_bomb_0.png"));  // logs a missing frame
    } else {
        setSpriteFrame(std::string("mini_fb_elm_coin_0.png"));
        if (engine::Animate* turn = engine::Animate::create(
                {"mini_fb_elm_coin_0.png", "mini_fb_elm_coin_1.png", "mini_fb_elm_coin_2.png", "mini_fb_elm_coin_3.png"},
                0.15f))
            runAction(engine::RepeatForever::create(turn));
    }
    setPosition(position);
    return true;
}

void miniFlyBirdObj::onEatObj() {
    // A touched object stays listed while its effect plays, so this guard keeps it from scoring or
    // sounding twice.
    if (state_ != OBJ_STATE_FLYING)
        return;
    if (delegate_)
        delegate_->onEatTagObj(this);
    state_ = OBJ_STATE_TOUCHED;
    // Ends the coin's endless turning, which would otherwise run on beside the shrinking.
    stopAllActions();
    if (isBomb()) {
        miniSound::getInstance()->playGameSound("mini_se_explode");
        setSpriteFrame(std::string("mini_fb_elm_bombexp_0.png"));
        setScale(0.3f);
        setOpacity(0);
        // The burst grows from 0.3 to 2 and back in 0.4 s, and only then counts as finished.
        runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(0.2f), engine::ScaleTo::create(0.2f, 2)),
            engine::Spawn::create(engine::FadeOut::create(0.2f), engine::ScaleTo::create(0.2f, 0.3f)),
            engine::CallFunc::create([this] { onFinished(); })));
    } else {
        miniSound::getInstance()->playGameSound("mini_se_bingo");
        runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.3f, 0.1f)),
            engine::CallFunc::create([this] { onFinished(); })));
    }
}
