/*
 * Carries a fish from its creation to its disappearance by running actions that end in
 * fishDisappeared(). The fish writes to its group's record: on_screen is set while it is out, and
 * a new countdown is stored when it goes, which is what paces the group's next fish. The delegate
 * hears of a landing and of the end.
 */
#include "game/minigames/fishing/miniFishObj.h"

#include "engine/actions/Actions.h"
#include "game/minigames/miniGameDeleages.h"
#include "game/minigames/miniGameUtils.h"

#include <cmath>

miniFishObj* miniFishObj::create(miniObjFishingInfo* info, float seaWidth) {
    miniFishObj* fish = createWith(new miniFishObj());
    fish->info_ = info;
    fish->state_ = FISH_STATE_SWIMMING;
    info->on_screen = 1;
    fish->setSpriteFrame(info->nml_img);  // the game checked the frame when it read the groups
    const float y = info->pos_y;
    if (info->move_type == 1) {
        const engine::Vec2 at(static_cast<float>(miniGameUtils::getRandomInt(0, 400) + 120), y);
        fish->setPosition(at);
        fish->tagPos_ = at;
        fish->setOpacity(0);
        const float stay = miniGameUtils::getRandomInt(150, 400) / 100.0f;
        fish->runAction(engine::Sequence::create(engine::FadeIn::create(1), engine::DelayTime::create(stay),
                                                 engine::FadeOut::create(1),
                                                 engine::CallFunc::create([fish] { fish->fishDisappeared(); })));
        return fish;
    }
    const float w = fish->getContentSize().width;
    const float d = static_cast<float>(miniGameUtils::getRandomInt(0, 50));
    engine::Vec2 from, to;
    if (miniGameUtils::getRandomBool(50)) {
        // Starts out of sight, its own width plus up to 50 beyond the edge, which also varies when
        // it arrives.
        from = {-w - d, y};
        to = {seaWidth + w, y};
        fish->setFlippedX(true);
    } else {
        from = {seaWidth + w + d, y};
        to = {-w, y};
    }
    fish->setPosition(from);
    fish->tagPos_ = to;
    // The floor of 1 keeps the duration below finite for a group with no speed. At speed 120, a
    // distance of 780 takes 6.5 s.
    fish->moveSpeed_ = std::max(1.0f, info->speed * (miniGameUtils::getRandomInt(80, 120) / 100.0f));
    fish->runAction(engine::Sequence::create(engine::MoveTo::create(std::abs(to.x - from.x) / fish->moveSpeed_, to),
                                             engine::CallFunc::create([fish] { fish->fishDisappeared(); })));
    return fish;
}

void miniFishObj::fishCaught() {
    if (state_ != FISH_STATE_CAUGHT)
        return;
    stopAllActions();
    setSpriteFrame(info_->cap_img);
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0),
                                       engine::CallFunc::create([this] { fishDisappeared(); })));
    // Reported at once, while the shrink is still running; the fish leaves its parent 0.3 s later.
    if (delegate_)
        delegate_->onCatchFishObj(this);
}

void miniFishObj::fishDisappeared() {
    if (state_ == FISH_STATE_GONE)
        return;
    engine::Retained<miniFishObj> keep(this);  // the delegate drops its reference first
    // Adds up to a fifth to the wait: an interval of 10 with a draw of 10 gives 11 s.
    info_->cur_intval = info_->add_intval * (1 + miniGameUtils::getRandomInt(0, 20) / 100.0f);
    info_->countdown = info_->cur_intval;
    info_->on_screen = 0;
    state_ = FISH_STATE_GONE;
    if (delegate_)
        delegate_->onObjDisappeared(this);
    removeFromParent();
}
