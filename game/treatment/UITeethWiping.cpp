// Wiping the mouth dry: the tissue takes the saliva, the suction tube the water.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "game/data/TRTeethData.h"

void UITeeth::createZhiJinAnimate() {
    if (!dragIcon_)
        return;
    engine::Node* saliva = findRoleOptional("Panel_KouShui");
    // Without saliva there is nothing to wipe: the tissue goes back and the care item stays as it
    // was.
    if (!saliva) {
        propMoveOldPos(true);
        return;
    }
    // Lets the later fade of the panel reach its children.
    saliva->setCascadeOpacityEnabled(true);
    approachThen(worldPositionOf(saliva) + engine::Vec2(150, -130), [this] {
        if (engine::Node* panel = findRoleOptional("Panel_KouShui"))
            panel->runAction(engine::Sequence::create(engine::DelayTime::create(1), engine::FadeTo::create(3, 0)));
        // The four moves of a round add up to zero, so the tissue does not drift. Three rounds
        // take 3 * 4 * 0.35 = 4.2 seconds, just longer than the saliva's 1 second wait plus 3
        // second fade, so the panel is clear before it is removed.
        dragIcon_->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::Sequence::create({engine::MoveBy::create(0.35f, {-100, -50}),
                                                             engine::MoveBy::create(0.35f, {-120, 30}),
                                                             engine::MoveBy::create(0.35f, {120, -30}),
                                                             engine::MoveBy::create(0.35f, {100, 50})}),
                                   3),
            engine::CallFunc::create([this] {
                // Removing the panel also ends the dj_zj_1 prompt, since showTargetPromptJiantou
                // shows that arrow only while Panel_KouShui exists.
                if (engine::Node* panel = findRoleOptional("Panel_KouShui"))
                    panel->removeFromParent();
                TRTeethData::getInstance()->setHuliItemStutas("dj_zj_1", true);
                propMoveOldPos(true);
            })));
    });
}

void UITeeth::createShuiGuanAnimate() {
    if (!dragIcon_)
        return;
    engine::Node* water = findRoleOptional("Panel_Shui");
    if (!water) {
        propMoveOldPos(true);
        return;
    }
    water->setCascadeOpacityEnabled(true);
    approachThen(worldPositionOf(water) + engine::Vec2(-80, 50), [this] {
        engine::Audio::get().playEffect("Sound/shuiguan.wav");
        if (engine::Node* panel = findRoleOptional("Panel_Shui"))
            panel->runAction(engine::Spawn::create(engine::ScaleTo::create(5, 0), engine::FadeTo::create(5, 0)));
        // Five jumps of one second match the 5 second shrink and fade, so the water is gone when
        // its panel is removed. The zero offset keeps the tube in place.
        dragIcon_->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::JumpBy::create(1, {0, 0}, 3, 10), 5), engine::CallFunc::create([this] {
                if (engine::Node* panel = findRoleOptional("Panel_Shui"))
                    panel->removeFromParent();
                TRTeethData::getInstance()->setHuliItemStutas("dj_xsg", true);
                propMoveOldPos(true);
            })));
    });
}
