// Dragging a prop: the floating copy, the grab offset, the hit tests against the prop's
// target, the nearest-target lookups of the actions, and the flight back to the bar.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/NodeCloning.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UIXunWen.h"
#include "game/treatment/TreatmentNodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The tools that tilt as they are raised over the mouth.
bool tiltsWhileDragged(const std::string& name) { return name == "dj_tcq" || name == "dj_yksj" || name == "dj_zt01"; }

// Hit tests use one rectangle: the node's content size centred on its world position.
bool isOver(const engine::Node* node, const engine::Vec2& world) {
    if (!node)
        return false;
    const engine::Vec2 centre = UITeeth::worldPositionOf(node);
    const engine::Size size = node->getContentSize();
    // Edges count as hits: a node of 80 by 60 reaches 40 to each side and 30 up and down. The
    // content size leaves out the node's scale and rotation.
    return std::abs(world.x - centre.x) <= 0.5f * size.width && std::abs(world.y - centre.y) <= 0.5f * size.height;
}

float distance(const engine::Vec2& a, const engine::Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Reads touchPosition_ and touchId_, which must be current before the call. dragging_ holds only
// while the finger has the prop; dragIcon_ lives on through the action and the flight home, and
// blocks a new pick-up all that time.
void UITeeth::onTouchProp(engine::Ref* sender, const std::string&, engine::TouchPhase phase) {
    switch (phase) {
    case engine::TouchPhase::Began: {
        if (dragIcon_)
            return;  // one prop at a time: a second finger, or a prop still at work
        auto* prop = dynamic_cast<engine::Widget*>(sender);
        if (!prop)
            return;
        // A prop with a lock panel is not lifted; it opens the dialog that can unlock it.
        if (prop->getChildByName("Panel_Lock")) {
            openXunWen(prop);
            return;
        }
        dragging_ = true;
        // Keeps the prop from jumping to the finger: a touch at (310, 205) on a prop at (300, 200)
        // gives (10, 5), which is subtracted from each later position.
        touchOffset_ = touchPosition_ - worldPositionOf(prop);
        createTouchMovePropIcon(prop);
        // No icon was made, so the flag set above is taken back and the next touch starts afresh.
        if (!dragIcon_) {
            dragging_ = false;
            return;
        }
        dragTouchId_ = touchId_;
        createRoleFearAnimate();
        return;
    }
    case engine::TouchPhase::Moved:
        updateTouchMovePosPropIcon(touchPosition_);
        return;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
        // A hit during the move has already started the action and cleared the flag, so lifting
        // the finger does not start it twice. A cancelled touch counts as a release.
        if (dragging_) {
            clearTouchMovePropIcon();
            dragging_ = false;
        }
        return;
    }
}

void UITeeth::createTouchMovePropIcon(engine::Widget* prop) {
    if (!prop || (dragIcon_ && dragging_ && dragIcon_->getParent()))
        return;
    TRTeethData* data = TRTeethData::getInstance();
    // Stops whatever animates the bar props and restores their resting scale. propMoveOldPos later
    // reads the scale of the bar prop as the icon's landing size, so it must not be caught halfway
    // through an animation. A resting scale of 0 or less leaves the prop's scale alone.
    if (engine::Node* bar = getPropBar())
        for (engine::Node* other : bar->getChildren()) {
            other->stopAllActions();
            const float rest = data->getPropBaseData(other->getName()).Bar_Scale.x;
            if (rest > 0)
                other->setScale(rest);
        }
    const std::string name = prop->getName();
    data->setPropBaseUse(name, true);

    if (hintHand_) {
        hintHand_->removeFromParent();
        hintHand_ = nullptr;
        setRightTouchEnabel(true);
    }

    engine::Node* icon = engine::cloneNode(prop);
    // The bar prop is still visible at this point, so a failed copy leaves it in its place.
    if (!icon) {
        engine::log("UITeeth: %s cannot be lifted", name.c_str());
        return;
    }
    // The copy lies under the finger and must not take touches itself.
    if (auto* widget = dynamic_cast<engine::Widget*>(icon))
        widget->setTouchEnabled(false);
    // The dispatch, the hit tests and the search for the bar prop all go by the icon's name.
    icon->setName(name);
    icon->setScale(1);
    icon->setPosition(convertToNodeSpace(touchPosition_ - touchOffset_));
    addChild(icon);
    dragIcon_ = icon;

    if (name == "dj_zj_1") {
        // A tissue is pulled from its box, which stays on the bar.
        treatment::showFrame(icon, "dj_zj.png");
    } else {
        // Shown again by finishFlyBack, when the icon is gone.
        prop->setVisible(false);
    }
    showTargetPromptJiantou(name);
    if (name != "dj_ys")
        showHelp("help_" + name + ".png");
}

void UITeeth::updateTouchMovePosPropIcon(const engine::Vec2& position) {
    if (!dragIcon_)
        return;
    // Tests where the previous move left the icon. A hit starts the action at once, without
    // waiting for the release. While an action is already running, the call below returns at its
    // dragging_ test.
    if (objectCollision(dragIcon_->getName())) {
        clearTouchMovePropIcon();
        dragging_ = false;
        return;
    }
    if (!dragging_)
        return;
    dragIcon_->setPosition(convertToNodeSpace(position - touchOffset_));
    if (tiltsWhileDragged(dragIcon_->getName()))
        dragIcon_->setRotation(getRotationPropAngle(position));
}

void UITeeth::clearTouchMovePropIcon() {
    if (!dragIcon_ || !dragging_)
        return;
    // From here the icon belongs to the prop's action until it has flown back.
    dragging_ = false;
    dragTouchId_ = -1;
    // Place and name are copied first because the action may remove the icon at once, as happens
    // when its bar prop cannot be found.
    const engine::Vec2 at = worldPositionOf(dragIcon_);
    const std::string name = dragIcon_->getName();
    startPropAction(name, at);
    hideHelp();
    hidePromptJiantou();
}

// One degree for every 10 units of height, up to 45: a height of 200 gives -20, and 450 or more
// gives -45.
float UITeeth::getRotationPropAngle(const engine::Vec2& position) { return -std::min(position.y / 10.0f, 45.0f); }

// A prop is tested against the first kind of target it has: teeth with its defect, then spots in
// the mouth, then a fixed area. When the first kind gives no hit, the later ones are not tried. It
// needs a lifted icon, whose centre is the point tested.
bool UITeeth::objectCollision(const std::string& propName) {
    if (!dragIcon_)
        return false;
    const engine::Vec2 at = worldPositionOf(dragIcon_);
    if (const char* kind = treatment::propDefectKind(propName)) {
        std::vector<T_TeethData> teeth;
        TRTeethData::getInstance()->findEligibleTeeth(kind, teeth);
        for (const T_TeethData& tooth : teeth)
            if (isOver(findRoleOptional("Img_Teeth_" + std::to_string(tooth.ID)), at))
                return true;
        return false;
    }
    if (const char* sprite = treatment::propMouthSprite(propName)) {
        for (engine::Node* spot : treatment::imageChildren(findRoleOptional(sprite)))
            if (isOver(spot, at))
                return true;
        return false;
    }
    if (const char* area = treatment::propHitArea(propName))
        return isOver(findRole(std::string("Panel_Hit_") + area), at);
    return false;
}

// Looks in the same order as objectCollision but needs no icon. It returns the first target found,
// not the nearest.
engine::Node* UITeeth::findPropTarget(const std::string& propName) {
    if (const char* kind = treatment::propDefectKind(propName)) {
        std::vector<T_TeethData> teeth;
        TRTeethData::getInstance()->findEligibleTeeth(kind, teeth);
        for (const T_TeethData& tooth : teeth)
            if (engine::Node* image = findRoleOptional("Img_Teeth_" + std::to_string(tooth.ID)))
                return image;
        return nullptr;
    }
    if (const char* sprite = treatment::propMouthSprite(propName)) {
        const std::vector<engine::Node*> spots = treatment::imageChildren(findRoleOptional(sprite));
        return spots.empty() ? nullptr : spots.front();
    }
    if (const char* area = treatment::propHitArea(propName))
        return findRoleOptional(std::string("Panel_Hit_") + area);
    return nullptr;
}

// Teeth without a picture on the patient are skipped; null means that none is left. There is no
// limit on the distance.
engine::Node* UITeeth::getTargetTeeth(const std::string& kind, const engine::Vec2& position) {
    std::vector<T_TeethData> teeth;
    TRTeethData::getInstance()->findEligibleTeeth(kind, teeth);
    engine::Node* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const T_TeethData& tooth : teeth) {
        engine::Node* image = findRoleOptional("Img_Teeth_" + std::to_string(tooth.ID));
        if (!image)
            continue;
        const float d = distance(worldPositionOf(image), position);
        // Strictly less, so the first of two equally near teeth wins: distances 120, 80 and 80
        // select the second.
        if (d < best) {
            best = d;
            nearest = image;
        }
    }
    return nearest;
}

// The nearest picture among the sprite's children, or null when it has none.
engine::Node* UITeeth::getYaoGaoOrPulpitisTarget(engine::Node* sprite, const engine::Vec2& position) {
    engine::Node* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (engine::Node* spot : treatment::imageChildren(sprite)) {
        const float d = distance(worldPositionOf(spot), position);
        if (d < best) {
            best = d;
            nearest = spot;
        }
    }
    return nearest;
}

engine::Node* UITeeth::getTargetProp(const std::string& name) {
    engine::Node* bar = propLayout_ ? getPropBar() : nullptr;
    return bar ? bar->getChildByName(name) : nullptr;
}

float UITeeth::getPropMoveTime(const engine::Vec2& target) {
    // At 640 units a second a distance of 400 takes 0.625 s. The clamp raises 100 units from 0.16
    // s to 0.5 and cuts 960 units from 1.5 s to 0.75.
    const float seconds = dragIcon_ ? distance(worldPositionOf(dragIcon_), target) / 640.0f : 0.5f;
    return std::clamp(seconds, 0.5f, 0.75f);
}

// Every action has to end here, because only the end of this flight frees dragIcon_ for the next
// prop. With false the icon goes home hidden and in no time.
void UITeeth::propMoveOldPos(bool visible) {
    if (!dragIcon_)
        return;
    // What the tool was doing (a shake, a spin) stops, so the flight is a straight one.
    dragIcon_->stopAllActions();
    dragIcon_->setVisible(visible);
    engine::Node* prop = getTargetProp(dragIcon_->getName());
    if (!prop) {
        // Without its bar prop the icon would hang on for good and block every later pick-up.
        engine::log("UITeeth: %s has no place on the bar to fly back to", dragIcon_->getName().c_str());
        finishFlyBack(nullptr);
        return;
    }
    const engine::Vec2 home = worldPositionOf(prop);
    const float seconds = visible ? getPropMoveTime(home) : 0;
    // The icon takes on the place, rotation and scale of the bar prop, so the swap in
    // finishFlyBack does not show.
    dragIcon_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(seconds, convertToNodeSpace(home)),
                              engine::RotateTo::create(seconds, prop->getRotation()),
                              engine::ScaleTo::create(seconds, prop->getScaleX(), prop->getScaleY())),
        engine::CallFunc::create([this, prop] { finishFlyBack(prop); })));
}

// Clearing dragIcon_ is what lets onTouchProp lift a prop again. A null barProp is allowed and
// leaves only the bar prop untouched; the patient and the prompts are still reset.
void UITeeth::finishFlyBack(engine::Node* barProp) {
    if (dragIcon_) {
        engine::Retained<engine::Node> keep(dragIcon_);  // its own action may be what calls us
        dragIcon_->removeFromParent();
        dragIcon_ = nullptr;
    }
    createRoleNormalAnimate();
    if (barProp)
        barProp->setVisible(true);
    createPropPromptAniate();
    createJianTouAnimate();
    // Asked after each flight home, so the result waits until the last prop has landed.
    if (TRTeethData::getInstance()->isGameOver())
        createResult();
}

void UITeeth::openXunWen(engine::Widget* prop) {
    // One dialog at a time: a second finger on the lock while the first one flies in.
    for (engine::Node* child : getChildren())
        if (dynamic_cast<UIXunWen*>(child) && child->isVisible())
            return;
    UIXunWen* dialog = UIXunWen::create(nullptr);
    if (!dialog)
        return;
    // The dialog's answer, with the icon and whether it was unlocked, goes to getPropStutas.
    dialog->createInAnimate(prop, [this](engine::Node* icon, bool unlocked) { getPropStutas(icon, unlocked); });
    addChild(dialog);
}
