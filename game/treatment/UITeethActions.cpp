// What a released prop does: the dispatch to each family of actions and the common frame they
// are built from (find the target, cry, approach, animate, apply the effect, fly back, mark the
// care item). The fly-back ends with the completion check, so the last care item done hands
// over to the result.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/TreatmentNodes.h"

// Maps the name of a released prop to its action, trying the tooth tools before the mouth tools
// and sending an unknown prop home. A tooth action starts with beginToothAction, which picks the
// tooth, and moves the icon with approachThen. It ends in finishToothAction, or in a side screen
// whose callback does similar work. The steps share dragIcon_, which stays set until the flight
// home has ended. The helpers test it for null first, so a step without an icon does nothing.
void UITeeth::startPropAction(const std::string& propName, const engine::Vec2& position) {
    if (objectCollision(propName))
        engine::log("UITeeth: %s was used on its target", propName.c_str());
    // True means that the name was recognised, not that a target was found: a tooth action without
    // a tooth sends the icon home by itself. The mouth actions are tried only when no tooth action
    // knows the name.
    if (startToothAction(propName, position) || startMouthAction(propName, position))
        return;
    engine::log("UITeeth: %s has no action", propName.c_str());
    propMoveOldPos(true);
}

bool UITeeth::startToothAction(const std::string& propName, const engine::Vec2& position) {
    if (propName == "dj_qz")
        createQianZiAnimate(position);
    else if (propName == "dj_cz")
        createChuiziAnimate();
    else if (propName == "dj_zt01")
        createTeethPhone2(position);
    else if (propName == "dj_yksj")
        selPhoneProp(position);
    else if (propName == "dj_mfp")
        selMoPingProp();
    else if (propName == "dj_nz01")
        createJiaZiAnimate(position);
    else if (propName == "dj_gou")
        createGouAnimate(position);
    else if (propName == "dj_mian")
        createMianQianAnimate(position);
    else if (propName == "dj_yg")
        createSelYaGuDialog(position);
    else if (propName == "dj_tcq")
        createTianChongQiAnimate(position);
    else
        return false;
    return true;
}

// On null the icon is already on its way home, so a caller only has to return.
engine::Node* UITeeth::beginToothAction(const std::string& kind, const engine::Vec2& position, bool cry) {
    // The nearest tooth with this defect is taken at whatever distance, so the prop need not have
    // been released on it.
    engine::Node* tooth = dragIcon_ ? getTargetTeeth(kind, position) : nullptr;
    if (!tooth) {
        if (dragIcon_)
            engine::log("UITeeth: %s finds no tooth with %s", dragIcon_->getName().c_str(), kind.c_str());
        propMoveOldPos(true);
        return nullptr;
    }
    engine::log("UITeeth: %s works on tooth %d", dragIcon_->getName().c_str(), tooth->getTag());
    if (cry)
        createRoleCryAnimate(true);
    return tooth;
}

// The callback is the last step of the icon's own sequence. If propMoveOldPos stops the icon's
// actions first, it does not run.
void UITeeth::approachThen(const engine::Vec2& world, std::function<void()> then) {
    if (!dragIcon_)
        return;
    dragIcon_->runAction(engine::Sequence::create(engine::MoveTo::create(getPropMoveTime(world), convertToNodeSpace(world)),
                                                  engine::CallFunc::create(std::move(then))));
}

void UITeeth::afterOnIcon(float seconds, std::function<void()> then) {
    if (!dragIcon_)
        return;
    dragIcon_->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(then))));
}

// The flight to a bar prop takes at least 0.5 s, so the defect is cleared and the care item marked
// before finishFlyBack asks isGameOver.
void UITeeth::finishToothAction(const std::string& propName, const std::string& kind, int tooth) {
    engine::log("UITeeth: %s cleared %s on tooth %d", propName.c_str(), kind.c_str(), tooth);
    propMoveOldPos(true);
    TRTeethData::getInstance()->clearTeethStutas(kind, tooth);
    updateTeeth();
    markDoneWhenNoneLeft(propName, kind);
}

void UITeeth::markDoneWhenNoneLeft(const std::string& propName, const std::string& kind) {
    // The position is irrelevant here, since only null or not null counts.
    if (!getTargetTeeth(kind, {}))
        TRTeethData::getInstance()->setHuliItemStutas(propName, true);
}

// Takes the result of a failed create as it is, so callers need no error path of their own.
void UITeeth::openSideScreen(BaseLayer* screen, int zOrder) {
    if (!screen) {
        // Without its dialog the action could never end: the icon goes home instead.
        engine::log("UITeeth: a side screen could not be built");
        if (dragIcon_)
            dragIcon_->setVisible(true);
        propMoveOldPos(true);
        return;
    }
    addChild(screen, zOrder);
}

bool UITeeth::hasFrame(const std::string& frame) {
    if (engine::SpriteFrameCache::getInstance().findSpriteFrame(frame))
        return true;
    logMissing("frame " + frame);
    return false;
}

// Null when the frame is not loaded; the miss is logged by hasFrame.
engine::Sprite* UITeeth::createFrameSprite(const std::string& frame) {
    return hasFrame(frame) ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
}

void UITeeth::loadSheet(const std::string& name) {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ImgRes/" + name + ".plist");
}

// Jumps 5 high with no net displacement every 0.1 s, so the node keeps its place. It runs until
// stopped, which propMoveOldPos does for the icon.
engine::Action* UITeeth::createShake() { return engine::RepeatForever::create(engine::JumpBy::create(0.1f, {0, 0}, 5, 1)); }

engine::Node* UITeeth::toothImage(int tooth) { return findRoleOptional("Img_Teeth_" + std::to_string(tooth)); }

// Style 0 gives ya_up_4_1.png for tooth 3 and ya_down_8_4.png for tooth 12.
std::string UITeeth::stylePicture(int tooth, int style) {
    return tooth < 10 ? "ya_up_4_" + std::to_string(style + 1) + ".png" : "ya_down_8_" + std::to_string(style + 4) + ".png";
}
