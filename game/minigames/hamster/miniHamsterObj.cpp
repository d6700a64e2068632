/*
 * Moves one object out of its hole and back by chained actions whose durations come from its speed
 * value. popUp() rises, waits and calls disappear(), which sinks; a hit through onClickObj() cuts
 * this short with a fade. Both ways end in onFinished(), which tells the delegate and leaves the
 * field. Only an object in the up state can be hit or sent down.
 */
#include "game/minigames/hamster/miniHamsterObj.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Retained.h"
#include "game/minigames/miniGameDeleages.h"
#include "game/minigames/miniSound.h"

#include <algorithm>
#include <cstdio>

namespace {

// Row 0 is the top row, and the outer columns spread apart towards the bottom.
constexpr float kHoles[miniHamsterObj::kHoleRows][miniHamsterObj::kHoleCols][2] = {
    {{154, 530}, {320, 530}, {498, 530}},
    {{150, 420}, {320, 420}, {502, 420}},
    {{140, 315}, {320, 315}, {510, 315}},
    {{130, 196}, {320, 196}, {518, 196}},
};

struct ObjFrames {
    const char* normal;
    const char* hit;  // a format filled with 0, or nullptr
};

// Indexed by object type, so the order must match ObjType. The clock has no hit picture and just
// fades.
const ObjFrames kFrames[8] = {
    {"mini_hm_timer_n_0.png", nullptr},
    {"mini_hm_bomb_n_0.png", "mini_hm_bomb_d_%d.png"},
    {"mini_hm_hamster0_n_0.png", "mini_hm_hamster0_d_%d.png"},
    {"mini_hm_hamster1_n_0.png", "mini_hm_hamster1_d_%d.png"},
    {"mini_hm_hamster2_n_0.png", "mini_hm_hamster2_d_%d.png"},
    {"mini_hm_hamster3_n_0.png", "mini_hm_hamster3_d_%d.png"},
    {"mini_hm_hamster4_n_0.png", "mini_hm_hamster4_d_%d.png"},
    {"mini_hm_hamster5_n_0.png", "mini_hm_hamster5_d_%d.png"},
};

}  // namespace

// A column or row out of range takes the nearest edge hole, which keeps the lookup inside the
// table.
engine::Vec2 miniHamsterObj::holePosition(int col, int row) {
    const int c = std::clamp(col, 0, kHoleCols - 1), r = std::clamp(row, 0, kHoleRows - 1);
    return {kHoles[r][c][0], kHoles[r][c][1]};
}

miniHamsterObj* miniHamsterObj::create(short type, short col, short row) {
    miniHamsterObj* obj = createWith(new miniHamsterObj());
    // Keeps the type a valid index into kFrames.
    obj->objType_ = std::clamp<short>(type, OBJ_TYPE_CLOCK, OBJ_TYPE_HAMSTER_LAST);
    obj->holeCol_ = col;
    obj->holeRow_ = row;
    obj->setSpriteFrame(std::string(kFrames[obj->objType_].normal));  // logs a missing frame
    if (obj->getContentSize().width <= 0)
        obj->setContentSize({120, 170});  // still hittable without its picture
    // The hole's centre lies 70 below the up position and 30 above the down one: at column 0, row
    // 0 the object's y runs from 500 to 600.
    obj->upPosition_ = holePosition(col, row) + engine::Vec2(0, 70);
    obj->downPosition_ = obj->upPosition_ + engine::Vec2(0, -kRise);
    obj->setPosition(obj->downPosition_);
    return obj;
}

// The whole trip takes 0.8 + 0.8 + 0.6 = 2.2 s at speed 0 and 0.3 + 0.3 + 0.2 = 0.8 s at speed
// 100.
void miniHamsterObj::popUp() {
    state_ = OBJ_STATE_UP;
    const float t = riseTime(speedFraction());
    runAction(engine::Sequence::create(engine::MoveTo::create(t, upPosition_), engine::DelayTime::create(t),
                                       engine::CallFunc::create([this] { disappear(); })));
    miniSound::getInstance()->playGameSound("mini_se_move");
}

// The state stays up while sinking, so the object can still be hit on its way down.
void miniHamsterObj::disappear() {
    if (state_ != OBJ_STATE_UP)
        return;
    stopAllActions();
    runAction(engine::Sequence::create(engine::MoveTo::create(sinkTime(speedFraction()), downPosition_),
                                       engine::CallFunc::create([this] { onFinished(); })));
}

void miniHamsterObj::onFinished() {
    engine::Retained<miniHamsterObj> keep(this);  // the delegate drops its reference first
    state_ = OBJ_STATE_FINISHED;
    if (delegate_)
        delegate_->onObjDisappeared(this);
    removeFromParent();
}

void miniHamsterObj::onClickObj() {
    if (state_ != OBJ_STATE_UP)
        return;
    if (delegate_)
        delegate_->onClickedHamsterObj(this);
    // From here on a second tap is ignored and disappear() does nothing.
    state_ = OBJ_STATE_FINISHED;
    const float fade = hitFadeTime(speedFraction());
    // Ends the rise, wait or sinking where it stands, so the fade happens in place.
    stopAllActions();
    std::vector<engine::FiniteTimeAction*> steps;
    if (const char* hit = kFrames[objType_].hit) {
        char name[64];
        std::snprintf(name, sizeof name, hit, 0);
        if (engine::Animate* face = engine::Animate::create({name}, 0.1f))
            steps.push_back(face);
        else
            steps.push_back(engine::DelayTime::create(0.1f));  // the hit still lasts, unseen
    }
    // Takes 0.4 s at speed 0 and 0.2 s at 100, after the 0.1 s of the hit picture where there is
    // one.
    steps.push_back(engine::FadeOut::create(fade));
    steps.push_back(engine::CallFunc::create([this] { onFinished(); }));
    runAction(engine::Sequence::create(steps));
}
