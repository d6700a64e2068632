// The small tools that each clear one defect of one tooth: the hook, the cotton swab, the
// tweezers and the drill bit.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/NodeHelper.h"

namespace {

// The hook and the swab: to the tooth, five hops in place, done.
void pokeTooth(UITeeth* scene, const char* prop, const char* kind, const engine::Vec2& position) {
    // The steps are shared with the other tooth tools: beginToothAction yields the tooth,
    // approachThen brings the icon to it, and finishToothAction ends the work. Without a tooth no
    // movement is started here.
    engine::Node* tooth = scene->beginToothAction(kind, position);
    if (!tooth)
        return;
    const int number = tooth->getTag();
    // The callbacks keep the raw prop and kind pointers beyond this call; that holds because both
    // callers pass string literals, which live as long as the program.
    scene->approachThen(UITeeth::worldPositionOf(tooth), [scene, prop, kind, number] {
        scene->getDragIcon()->runAction(engine::Sequence::create(
            engine::JumpBy::create(1, {0, 0}, 10, 5),
            engine::CallFunc::create([scene, prop, kind, number] { scene->finishToothAction(prop, kind, number); })));
    });
}

}  // namespace

void UITeeth::createGouAnimate(const engine::Vec2& position) { pokeTooth(this, "dj_gou", "Gou_Teeth", position); }

void UITeeth::createMianQianAnimate(const engine::Vec2& position) { pokeTooth(this, "dj_mian", "Mian_Teeth", position); }

void UITeeth::createJiaZiAnimate(const engine::Vec2& position) {
    // A leaf is picked out gently: the tweezers do not make the patient cry.
    engine::Node* tooth = beginToothAction("Leaf1_Teeth", position, false);
    if (!tooth)
        return;
    // The tag is the tooth's number. The delayed steps carry this number, so they hold no pointer
    // to the tooth node.
    const int number = tooth->getTag();
    approachThen(worldPositionOf(tooth) + engine::Vec2(20, 10), [this, number] {
        engine::Node* icon = dragIcon_;
        // If this frame is missing, the icon itself stays on screen and the action still runs to
        // its end.
        engine::Sprite* pinch = createFrameSprite("dj_nz01.png");
        if (pinch) {
            const engine::Size size = icon->getContentSize();
            pinch->setPosition(0.5f * size.width, 0.5f * size.height);
            icon->addChild(pinch);
            // Without this, setting the icon's opacity to 0 would hide the pinching sprite too,
            // since it is the icon's child.
            icon->setCascadeOpacityEnabled(false);
            icon->setOpacity(0);
            pinch->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("dj_nz0%d.png", 1, 2, 0.2f)));
        }
        afterOnIcon(1.5f, [this, icon, pinch, number] {
            treatment::showFrame(icon, "dj_nz03.png");
            icon->setOpacity(255);
            if (pinch)
                pinch->removeFromParent();
            finishToothAction("dj_nz01", "Leaf1_Teeth", number);
        });
    });
}

void UITeeth::createTeethPhone2(const engine::Vec2& position) {
    engine::Node* tooth = beginToothAction("Hole_Teeth", position);
    if (!tooth)
        return;
    const int number = tooth->getTag();
    approachThen(worldPositionOf(tooth), [this, number] {
        engine::Audio::get().playEffect("Sound/yakeshouji.wav");
        // The hole fades for 3 seconds, the same as the wait before finishToothAction, so it has
        // vanished by the time the defect is finished. A missing picture or hole skips just the
        // fade.
        if (engine::Node* image = toothImage(number))
            if (engine::Node* hole = image->getChildByName("Hole_Teeth"))
                hole->runAction(engine::FadeTo::create(3, 0));
        engine::Node* icon = dragIcon_;
        if (engine::Sprite* bit = createFrameSprite("dj_zt01_01.png")) {
            const engine::Size size = icon->getContentSize();
            // The position is in the icon's own coordinates: (85, 70) on a 200 by 100 icon. As a
            // child the bit follows the icon's movement, and the sparks, a child of the bit,
            // follow it in turn.
            bit->setPosition(size.width * 0.425f, size.height - 30);
            icon->addChild(bit);
            bit->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("dj_zt01_0%d.png", 1, 4, 0.12f)));
            if (engine::ParticleSystem* sparks = engine::ParticleSystem::create("Particle/TeethPhone.plist")) {
                sparks->setPosition(bit->getContentSize().width * 0.5f, bit->getContentSize().height);
                bit->addChild(sparks);
            }
        }
        icon->runAction(createShake());
        afterOnIcon(3, [this, number] { finishToothAction("dj_zt01", "Hole_Teeth", number); });
    });
}
