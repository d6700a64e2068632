// The two tools that come in several kinds: the dental handpiece (against stains) and the magic
// bottle (against broken teeth). Until the real one has been used, the bar shows the tool black
// and a dialog offers it beside a decoy a child laughs at: a toothpick that snaps, a power
// drill that ends in smoke. A decoy changes nothing; the real tool turns the prop white.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/NodeCloning.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UISelItemDialog.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/NodeHelper.h"

namespace {

constexpr engine::Color3B kWhite{255, 255, 255};

// The icon can be a widget or a sprite, and the flip is called through the concrete type. A node
// of another kind is left as it is.
void setFlippedX(engine::Node* node, bool flipped) {
    if (auto* widget = dynamic_cast<engine::Widget*>(node))
        widget->setFlippedX(flipped);
    else if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setFlippedX(flipped);
}

// A decoy shows its own picture, not the black tool's question mark.
void dropQuestionMark(engine::Node* icon) {
    if (engine::Node* mark = icon->getChildByName("Sprite_WenHao"))
        mark->removeFromParent();
}

// A known tool is white on the bar (its copy too); a black one still hides what it is.
bool isKnown(const engine::Node* icon) { return icon && icon->getColor().r != 0; }

}  // namespace

// ---- the dental handpiece

void UITeeth::selPhoneProp(const engine::Vec2& position) {
    // A known tool skips the dialog. The case without a stain goes to createTeethPhone as well,
    // where beginToothAction decides, so the refusal is not repeated here.
    if (isKnown(dragIcon_) || !getTargetTeeth("Stain_Teeth", position)) {  // no stain: no choice to make
        createTeethPhone(position);
        return;
    }
    UISelPhone* dialog = UISelPhone::create(nullptr);
    if (dialog)
        dialog->addCallBackFunc([this](int choice) { phoneCallBack(choice); });
    openSideScreen(dialog);
}

void UITeeth::phoneCallBack(int choice) {
    // The dialog returns just a choice, so the place of treatment is read from the icon, which
    // must still be there when the dialog closes. Choice 0 is the handpiece and 1 the toothpick;
    // any other value sends the prop back.
    const engine::Vec2 at = worldPositionOf(dragIcon_);
    if (choice == 0)
        createTeethPhone(at);
    else if (choice == 1)
        createYaqianAnimate(at);
    else
        propMoveOldPos(true);
}

void UITeeth::createTeethPhone(const engine::Vec2& position) {
    engine::Node* tooth = beginToothAction("Stain_Teeth", position);
    // Leaving before the colours change means that a refused attempt does not give away the black
    // tool.
    if (!tooth)
        return;
    // The tooth is remembered by its number, and its image is looked up again once the icon has
    // arrived. If the image or its stain is gone by then, the fade is skipped.
    const int number = tooth->getTag();
    // Both the dragged icon and the prop on the bar turn white. The bar's colour lasts, so isKnown
    // lets the next use pass without the dialog.
    dragIcon_->setColor(kWhite);
    if (engine::Node* prop = getTargetProp("dj_yksj"))
        prop->setColor(kWhite);
    approachThen(worldPositionOf(tooth) + engine::Vec2(20, 20), [this, number] {
        engine::Audio::get().playEffect("Sound/yakeshouji.wav");
        if (engine::Node* image = toothImage(number))
            if (engine::Node* stain = image->getChildByName("Stain_Teeth"))
                stain->runAction(engine::FadeTo::create(1, 0));
        engine::Node* icon = dragIcon_;
        if (engine::Sprite* head = createFrameSprite("dj_yksj01_01.png")) {
            head->setPosition(20, icon->getContentSize().height - 15);
            icon->addChild(head);
            head->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("dj_yksj01_0%d.png", 1, 3, 0.12f)));
            // The sparks hang on the spinning head and are placed by its size, so they are created
            // only when the head exists.
            if (engine::ParticleSystem* sparks = engine::ParticleSystem::create("Particle/TeethPhone.plist")) {
                sparks->setPosition(0, head->getContentSize().height);
                head->addChild(sparks);
            }
        }
        icon->runAction(createShake());
        // One second equals the fade of the stain, so the tooth is finished when the stain can no
        // longer be seen.
        afterOnIcon(1, [this, number] {
            clearBlackPropWenHao();
            finishToothAction("dj_yksj", "Stain_Teeth", number);
        });
    });
}

// The decoy whitens just the dragged icon. The prop on the bar stays black and the stain stays on
// the tooth, so the next try offers the choice again.
void UITeeth::createYaqianAnimate(const engine::Vec2& position) {
    if (!dragIcon_ || !getTargetTeeth("Stain_Teeth", position)) {
        propMoveOldPos(true);
        return;
    }
    engine::Node* tooth = getTargetTeeth("Stain_Teeth", position);
    loadSheet("Prop/yaqian");
    createRoleCryAnimate(true);
    engine::Node* icon = dragIcon_;
    dropQuestionMark(icon);
    // The anchor moves to a corner, which is then the point laid on the tooth. The squeezing below
    // works from that corner, so it stays put while the rest of the toothpick shortens.
    icon->setAnchorPoint({1, 1});
    setFlippedX(icon, true);
    treatment::showFrame(icon, "dj_yq.png");
    icon->setColor(kWhite);
    icon->setRotation(0);
    approachThen(worldPositionOf(tooth), [this, icon] {
        // Five squeezes of 0.5 seconds give 2.5 seconds of picking before the snap.
        icon->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.25f, 1, 0.75f),
                                                            engine::ScaleTo::create(0.25f, 1, 1)),
                                   5),
            engine::CallFunc::create([this, icon] {
                // The toothpick snaps: its tip flies off one way, the stub the other.
                engine::Audio::get().playEffect("Sound/yaoqian.wav");
                engine::log("UITeeth: the toothpick snaps");
                treatment::showFrame(icon, "dj_yq_1.png");
                // The tip starts as a copy of the icon, taking over its look and posture, and then
                // gets its own frame. If copying fails, the stub still flies off and the prop
                // still returns.
                if (engine::Node* tip = engine::cloneNode(icon)) {
                    treatment::showFrame(tip, "dj_yq_2.png");
                    tip->setName("Sprite_YaqianTip");
                    // The tip is added to this screen, not to the icon, or the stub's flight would
                    // carry it along. Its place is therefore converted from world coordinates.
                    tip->setPosition(convertToNodeSpace(worldPositionOf(icon)));
                    addChild(tip);
                    // It lands far off the screen's edge; once there it goes.
                    tip->runAction(engine::Sequence::create(
                        engine::Spawn::create(engine::JumpBy::create(1, {600, 0}, 300, 1), engine::RotateBy::create(1, 360)),
                        engine::RemoveSelf::create()));
                }
                // The stub mirrors the tip: 600 units the other way with the turn reversed. It
                // fades out in the same second, and the prop is sent back after that.
                icon->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::JumpBy::create(1, {-600, 0}, 300, 1), engine::RotateBy::create(1, -360),
                                          engine::FadeTo::create(1, 0)),
                    engine::CallFunc::create([this] { propMoveOldPos(false); })));
            })));
    });
}

// ---- the magic bottle

void UITeeth::selMoPingProp() {
    // No position is given because the bottle mends all broken teeth at once, wherever it is
    // dropped. Without broken teeth, createMoFaPingAnimate makes the same test and sends the prop
    // back.
    if (isKnown(dragIcon_) || !getTargetTeeth("Duan_Teeth", {})) {
        createMoFaPingAnimate();
        return;
    }
    UISelMoPing* dialog = UISelMoPing::create(nullptr);
    if (dialog)
        dialog->addCallBackFunc([this](int choice) { MoPingCallBackFunc(choice); });
    openSideScreen(dialog);
}

// Choice 0 is the bottle and 1 the power drill. The drill works on a single tooth, so it alone
// needs the icon's position.
void UITeeth::MoPingCallBackFunc(int choice) {
    if (choice == 0)
        createMoFaPingAnimate();
    else if (choice == 1)
        createDianzuanAnimate(worldPositionOf(dragIcon_));
    else
        propMoveOldPos(true);
}

void UITeeth::createMoFaPingAnimate() {
    if (!dragIcon_ || !getTargetTeeth("Duan_Teeth", {})) {
        propMoveOldPos(true);
        return;
    }
    if (engine::Node* prop = getTargetProp("dj_mfp"))
        prop->setColor(kWhite);
    engine::Node* icon = dragIcon_;
    icon->setColor(kWhite);
    createRoleCryAnimate(true);
    engine::Node* teeth = findRole("Panel_Teeth");
    // Without the teeth panel the icon's own position serves as the centre, so the action still
    // runs to its end.
    const engine::Vec2 centre = teeth ? worldPositionOf(teeth) : worldPositionOf(icon);
    approachThen(centre + engine::Vec2(0, icon->getContentSize().height * 0.5f), [this, icon] {
        treatment::showFrame(icon, "dj_mfp01.png");
        engine::ParticleSystem* glitter = engine::ParticleSystem::create("Particle/Moping.plist");
        if (glitter) {
            glitter->setPosition(icon->getContentSize().width * 0.1f, icon->getContentSize().height * 0.1f);
            icon->addChild(glitter);
        }
        engine::Audio::get().playEffect("Sound/effect2.wav");
        // The glitter is removed four seconds later, after the prop has been sent back, when its
        // parent may no longer hold it. The extra hold keeps the pointer valid, and it may be null
        // if the particle file did not load.
        engine::Retained<engine::Node> keepGlitter(glitter);
        // Two passes of one second out and one back make four seconds of sprinkling.
        icon->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::Sequence::create(engine::MoveBy::create(1, {200, 0}), engine::MoveBy::create(1, {-200, 0})), 2),
            engine::CallFunc::create([this, icon, keepGlitter] {
                // The icon gets its resting picture back before it is sent home.
                treatment::showFrame(icon, "dj_mfp.png");
                clearBlackPropWenHao();
                propMoveOldPos(true);
                engine::Audio::get().playEffect("Sound/shanguang.wav");
                TRTeethData* data = TRTeethData::getInstance();
                std::vector<T_TeethData> broken;
                // The broken teeth are collected before clearTeethStutasAll wipes their marks.
                // Asked afterwards, the list would be empty and no star would appear.
                data->findEligibleTeeth("Duan_Teeth", broken);
                for (const T_TeethData& tooth : broken) {
                    engine::Node* image = toothImage(tooth.ID);
                    engine::Sprite* star = image ? engine::Sprite::create("ImgRes/star.png") : nullptr;
                    // A missing image or star costs just the effect; the tooth is still mended
                    // with the others below.
                    if (!star)
                        continue;
                    const engine::Size size = image->getContentSize();
                    // The star sits on one edge of the tooth or the opposite one, depending on the
                    // number. On an image of 100 by 80, tooth 4 gets it at (55, 0) and tooth 12 at
                    // (50, 80).
                    star->setPosition(tooth.ID < 10 ? engine::Vec2(size.width * 0.55f, 0)
                                                    : engine::Vec2(size.width * 0.5f, size.height));
                    star->setScale(0);
                    image->addChild(star);
                    // The star grows for two seconds while turning once, shrinks for one and
                    // removes itself, so nothing has to track it.
                    star->runAction(engine::Sequence::create(
                        {engine::Spawn::create(engine::RotateBy::create(2, 360), engine::ScaleTo::create(2, 1.5f)),
                         engine::ScaleTo::create(1, 0), engine::RemoveSelf::create()}));
                }
                engine::log("UITeeth: dj_mfp mends %zu teeth", broken.size());
                // The data changes first and updateTeeth follows, so the redraw works from the
                // mended state.
                data->clearTeethStutasAll("Duan_Teeth");
                updateTeeth();
                data->setHuliItemStutas("dj_mfp", true);
                if (keepGlitter)
                    keepGlitter->removeFromParent();
            })));
    });
}

void UITeeth::createDianzuanAnimate(const engine::Vec2& position) {
    // Unlike the bottle, the drill needs a broken tooth at the given position. A missing icon
    // counts as no tooth and takes the same way out.
    engine::Node* tooth = dragIcon_ ? getTargetTeeth("Duan_Teeth", position) : nullptr;
    if (!tooth) {
        propMoveOldPos(true);
        return;
    }
    loadSheet("Prop/moshi");
    loadSheet("Effect2");
    engine::Node* icon = dragIcon_;
    dropQuestionMark(icon);
    treatment::showFrame(icon, "dj_ycmt.png");
    icon->setColor(kWhite);
    createRoleCryAnimate(true);
    approachThen(worldPositionOf(tooth) + engine::Vec2(90, -40), [this, icon] {
        engine::Audio::get().playEffect("Sound/zuanya.wav");
        // The turning bit is a child of the icon, so clearing the icon's children later removes it
        // without a pointer being kept.
        if (engine::Sprite* bit = createFrameSprite("dj_ycmt_zt01.png")) {
            bit->setPosition(10, 118);
            icon->addChild(bit);
            bit->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("dj_ycmt_zt0%d.png", 1, 3, 0.12f)));
        }
        icon->runAction(createShake());
        afterOnIcon(2, [this, icon] {
            // The power drill gives up in a puff of smoke.
            engine::log("UITeeth: the power drill goes up in smoke");
            // The shaking and the bit must end before the smoke is added: clearing the children
            // any later would take the smoke away too.
            icon->stopAllActions();
            icon->removeAllChildrenWithCleanup(true);
            if (engine::Sprite* smoke = createFrameSprite("yan_1.png")) {
                smoke->setScale(2);
                smoke->setPosition(135, 250);
                icon->addChild(smoke);
                smoke->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("yan_%d.png", 1, 10, 0.12f)));
            }
            // Effect2, loaded at the start of the method, is released once the two seconds of
            // smoke are over. Releasing it earlier would take the sheet away while the smoke is
            // still playing. The teeth data and the bar's prop are untouched, so the tool stays
            // unknown.
            afterOnIcon(2, [this] {
                propMoveOldPos(false);
                NodeHelper::removeOnePlistFile("Effect2");
            });
        });
    });
}
