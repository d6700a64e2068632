// Finding and healing what hides in the mouth: the magnifier, whose bright window over the
// darkened mouth reveals the ulcers and the germs; the ointment that heals the ulcers once they
// are found; the probe that opens the gum close-up on an inflamed spot.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/DialogHelpers.h"
#include "game/sidescreens/UIPulpitis.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

// The mouth stays dark for kDarkWait seconds and clears over kDarkFade more, so input is blocked
// for six seconds in all.
constexpr float kDarkWait = 3;
constexpr float kDarkFade = 3;

}  // namespace

void UITeeth::createTanshiJingAnimate() {
    if (!dragIcon_)
        return;
    if (magnifierDone()) {
        propMoveOldPos(true);
        return;
    }
    // Input stays blocked until the callback at the end of the dark layer's sequence. Any change
    // that stops that sequence early must unblock it, or the screen stays dead to touch.
    setInputBlocked(true);
    dragIcon_->setVisible(false);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::LayerColor* dark = engine::LayerColor::create({0, 0, 0, 235}, visible.width, visible.height);
    engine::Sprite* lens = createFrameSprite("xwj_fdj.png");
    // The lens is the stencil. Inverting the clip draws the dark layer everywhere except inside
    // the lens; without it, only the lens would be dark. The low alpha threshold leaves the nearly
    // transparent pixels of the picture out of the stencil, so the hole follows the lens's shape.
    engine::ClippingNode* window = engine::ClippingNode::create(lens);
    window->setName("Clip_Magnifier");
    window->setAlphaThreshold(0.01f);
    window->setInverted(true);
    window->addChild(dark);
    addChild(window, 30);
    if (lens) {
        lens->setScale(0.85f);
        lens->setPosition(convertToNodeSpace({220, 480}));
        // One sweep of 200 units and back takes 3 seconds, so two full sweeps fit into the six
        // seconds of the search.
        lens->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(1.5f, {200, 0}), engine::MoveBy::create(1.5f, {-200, 0}))));
    }
    dark->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kDarkWait), engine::FadeTo::create(kDarkFade, 0), engine::CallFunc::create([this, window] {
             setInputBlocked(false);
             // This mark is what magnifierDone reads. It is set when the dark has cleared, and
             // from then on the ointment, the spray and the laser are let through.
             TRTeethData::getInstance()->setHuliItemStutas("dj_nkj01", true);
             engine::Retained<engine::Node> keep(window);  // its own child's action calls us
             window->removeFromParent();
             propMoveOldPos(false);
         })}));

    // The ulcers reach full opacity at second 5, when the dark layer has done two thirds of its
    // fade and stands at about 78 of its 235. They are therefore already plain to see when the
    // dark is gone.
    for (const char* name : {"Img_Ky_0", "Img_Ky_1"})
        if (engine::Node* ulcer = findRoleOptional(name))
            ulcer->runAction(engine::FadeTo::create(5, 255));
    // The germs appear within one second, well inside the dark phase, so the lens can pass over
    // them. With no germs left the loop is skipped.
    if (engine::Node* germs = xijun_ ? treatment::findExact(xijun_, "Panel_Xijun") : nullptr)
        for (engine::Node* germ : germs->getChildren())
            germ->runAction(engine::FadeTo::create(1, 255));
}

void UITeeth::createYaogaoAnimate(const engine::Vec2& position) {
    if (!dragIcon_)
        return;
    engine::Node* ulcer = getYaoGaoOrPulpitisTarget(findRoleOptional("Sprite_Mouth_0"), position);
    if (!ulcer || !magnifierDone()) {
        propMoveOldPos(true);  // nothing found yet to heal
        return;
    }
    createRoleCryAnimate(true);
    // The ulcer may leave the scene while the icon is still on its way. Holding it keeps the
    // pointer valid, and the getParent test below tells whether it is still there to be treated.
    engine::Retained<engine::Node> target(ulcer);
    approachThen(worldPositionOf(ulcer), [this, target] {
        // Three rounds of one second match the 3 seconds in which the ulcer fades.
        dragIcon_->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::MoveBy::create(0.5f, {0, 20}), engine::MoveBy::create(0.5f, {0, -20})), 3));
        if (target->getParent()) {
            if (engine::Sprite* cream = createFrameSprite("dj_yaogao1.png")) {
                const engine::Size size = target->getContentSize();
                cream->setPosition(0.5f * size.width, 0.5f * size.height);
                cream->setScale(0);
                target->addChild(cream);
                cream->runAction(engine::Sequence::create(engine::ScaleTo::create(1, 1), engine::FadeTo::create(3, 0)));
            }
            target->runAction(engine::Sequence::create(engine::FadeTo::create(3, 0), engine::RemoveSelf::create()));
        }
        // The wait is a little longer than the 3-second fade, so the healed ulcer has removed
        // itself before the rest are counted. With two ulcers, the first healing leaves one and
        // the ointment stays unfinished; the second sets the mark.
        afterOnIcon(3.1f, [this] {
            if (treatment::imageChildren(findRoleOptional("Sprite_Mouth_0")).empty())
                TRTeethData::getInstance()->setHuliItemStutas("dj_yaogao", true);
            propMoveOldPos(true);
        });
    });
}

void UITeeth::createPulpitisAnimate(const engine::Vec2& position) {
    if (!dragIcon_)
        return;
    engine::Node* spot = getYaoGaoOrPulpitisTarget(findRoleOptional("Sprite_Mouth_1"), position);
    if (!spot) {
        propMoveOldPos(true);
        return;
    }
    createRoleCryAnimate(true);
    const engine::Size icon = dragIcon_->getContentSize();
    // The spot travels as a number, not as a node: Img_Pul_2 gives 2, and pulpitisCallBack builds
    // the name again from the number it receives. No pointer has to outlive the close-up.
    const int number = dialogs::numberAfter(spot->getName(), "Img_Pul_");
    approachThen(worldPositionOf(spot) + engine::Vec2(icon.width * 0.15f, -icon.height * 0.425f), [this, number] {
        // Three rocks of 0.5 seconds make 1.5 seconds of probing before the close-up opens.
        dragIcon_->runAction(engine::Sequence::create(
            engine::Repeat::create(
                engine::Sequence::create(engine::RotateBy::create(0.25f, -10), engine::RotateBy::create(0.25f, 10)), 3),
            engine::CallFunc::create([this, number] {
                UIPulpitis* closeUp = UIPulpitis::create(nullptr);
                if (closeUp) {
                    closeUp->setIndex(number);
                    closeUp->addCallBackFunc([this](bool success, int spot) { pulpitisCallBack(success, spot); });
                }
                openSideScreen(closeUp);
            })));
    });
}

// A failed close-up leaves the spot and the probe's mark as they were, so the spot can be tried
// again. The prop goes back and createResult runs either way.
void UITeeth::pulpitisCallBack(bool success, int spot) {
    if (success) {
        // A spot already gone removes nothing.
        if (engine::Node* image = findRoleOptional("Img_Pul_" + std::to_string(spot)))
            image->removeFromParent();
        // Counting comes after the removal, so healing the last spot leaves the list empty and
        // finishes the probe.
        if (treatment::imageChildren(findRoleOptional("Sprite_Mouth_1")).empty())
            TRTeethData::getInstance()->setHuliItemStutas("dj_tz", true);
    }
    propMoveOldPos(false);
    createResult();
}
