// The toothbrush and its two decoys. While the brush is still black on the bar the brush dialog
// offers it beside a plunger and a scrubbing brush; only the real one foams over every tooth,
// clears the yellow and turns the prop white.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UISelItemDialog.h"
#include "game/treatment/TreatmentNodes.h"

namespace {

// Plays the brush and the two other tools its dialog offers. selYaShuaProp decides from the saved
// state and the icon's colour whether to send the icon home, brush at once or open the dialog,
// whose answer arrives in yaShuaCallBack. Each animation puts its own picture on the same
// dragIcon_, makes the patient cry and ends in propMoveOldPos. Only the brushing changes the
// treatment data; the other two leave the teeth as they were.
constexpr engine::Color3B kWhite{255, 255, 255};

// The four strokes over the teeth: where the brush goes from the panel, how far it turns, and
// the two scrubs it repeats three times there.
struct Stroke {
    engine::Vec2 to;
    // Relative degrees that add up over the strokes: from the starting 90 the brush goes to 25,
    // -20, 200 and 155.
    float turn;
    // The two moves cancel out, as (40, -20) and (-40, 20) do, so repeating them leaves the brush
    // where the stroke arrived.
    engine::Vec2 there, back;
};
const Stroke kStrokes[] = {
    {{-90, -50}, -65, {40, -20}, {-40, 20}},
    {{-90, 90}, -45, {40, 20}, {-40, -20}},
    {{90, 70}, 220, {-40, 20}, {40, -20}},
    {{90, -70}, -45, {-40, -20}, {40, 20}},
};

void playEffect(const char* file) { engine::Audio::get().playEffect(file); }

}  // namespace

void UITeeth::selYaShuaProp() {
    if (!dragIcon_)
        return;
    const std::vector<bool>& used = TRTeethData::getInstance()->getSelShuaZiStutas();
    // The list may be empty, so its size is tested before the first entry is read.
    if (!used.empty() && used[0]) {
        propMoveOldPos(true);  // brushed already
        return;
    }
    // Only the red channel is read: 0 opens the dialog, any other value starts the brushing
    // directly.
    if (dragIcon_->getColor().r != 0) {
        createYaShuaAnimate();
        return;
    }
    UISelYaShua* dialog = UISelYaShua::create(nullptr);
    if (dialog)
        dialog->addCallBackFunc([this](int choice) { yaShuaCallBack(choice); });
    openSideScreen(dialog);
}

// Any value other than 0, 1 or 2 counts as no choice and sends the icon home.
void UITeeth::yaShuaCallBack(int choice) {
    if (choice == 0)
        createYaShuaAnimate();
    else if (choice == 1)
        createMaTingBaAnimate();
    else if (choice == 2)
        createShuaziAnimate();
    else
        propMoveOldPos(true);
}

void UITeeth::createYaShuaAnimate() {
    if (!dragIcon_)
        return;
    // Marked before the first stroke, while the yellow goes only after the last. The completion
    // check waits for the end of the flight home, after both.
    TRTeethData::getInstance()->setHuliItemStutas("dj_ys", true);
    createRoleCryAnimate(true);
    engine::Node* icon = dragIcon_;
    treatment::showFrame(icon, "dj_ys01.png");
    icon->setRotation(90);
    icon->setColor(kWhite);
    // The bar prop was hidden when the icon was lifted, so the change of colour shows only once
    // finishFlyBack makes it visible again.
    if (engine::Node* prop = getTargetProp("dj_ys"))
        prop->setColor(kWhite);
    // Read after the picture was changed, so that the foam is placed by the new size: on a 200 by
    // 40 picture it sits at (30, 10).
    const engine::Size size = icon->getContentSize();
    if (engine::ParticleSystem* foam = engine::ParticleSystem::create("Particle/Yashua.plist")) {
        foam->setPosition(size.width * 0.15f, size.height * 0.25f);
        // As a child of the icon the foam follows each stroke and leaves the scene with the icon.
        icon->addChild(foam);
    }

    const engine::Vec2 panel = teethPanelPosition();
    std::vector<engine::FiniteTimeAction*> steps;
    for (int i = 0; i < 4; ++i) {
        const Stroke& stroke = kStrokes[i];
        const engine::Vec2 to = panel + stroke.to;
        const float seconds = getPropMoveTime(to);  // measured from where the brushing starts
        // Moving and turning run side by side and last equally long, so the brush arrives at its
        // new angle.
        steps.push_back(engine::Spawn::create(engine::MoveTo::create(seconds, convertToNodeSpace(to)),
                                              engine::RotateBy::create(seconds, stroke.turn)));
        std::vector<engine::FiniteTimeAction*> scrub = {engine::MoveBy::create(0.15f, stroke.there),
                                                        engine::MoveBy::create(0.15f, stroke.back)};
        // The first and third strokes carry the sound. It is part of the repeated scrub, so it
        // plays three times in each.
        if (i % 2 == 0)
            scrub.push_back(engine::CallFunc::create([] { playEffect("Sound/shuaya.wav"); }));
        // One stroke scrubs for 3 x 0.3 = 0.9 s after an approach of 0.5 to 0.75 s, so all four
        // take between 5.6 and 6.6 s.
        steps.push_back(engine::Repeat::create(engine::Sequence::create(scrub), 3));
    }
    steps.push_back(engine::CallFunc::create([this] {
        clearBlackPropWenHao();
        playEffect("Sound/effect2.wav");
        if (engine::Node* teeth = findRole("Panel_Teeth"))
            if (engine::ParticleSystem* stars = engine::ParticleSystem::create("Particle/Star1t.plist")) {
                const engine::Size area = teeth->getContentSize();
                stars->setPosition(0.5f * area.width, 0.5f * area.height);
                teeth->addChild(stars, 20);
                // The stars hang on the teeth panel, not on the icon, so they outlast the icon's
                // removal and have to remove themselves.
                stars->runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::RemoveSelf::create()));
            }
        propMoveOldPos(true);
        TRTeethData::getInstance()->clearTeethStutasAll("Yellow_Teeth");
        updateTeeth();
    }));
    icon->runAction(engine::Sequence::create(steps));
}

// Unlike the brushing, this marks no care item and clears no defect, so the brush remains to be
// used.
void UITeeth::createMaTingBaAnimate() {
    if (!dragIcon_)
        return;
    loadSheet("Prop/bazi");
    createRoleCryAnimate(true);
    engine::Node* icon = dragIcon_;
    treatment::showFrame(icon, "dj_bz01.png");
    icon->setColor(kWhite);
    icon->setScale(3);
    icon->setPosition(convertToNodeSpace(teethPanelPosition() + engine::Vec2(0, 90)));
    // The icon drops from scale 3 to about its working size in 0.15 s, then pumps five times for
    // 0.7 s each. After the ring is left it fades out for 1 s, which is why it goes home
    // invisible.
    icon->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.15f, 1.45f, 1.15f),
         engine::Repeat::create(
             engine::Sequence::create(engine::ScaleTo::create(0.35f, 1.25f, 1.15f), engine::ScaleTo::create(0.35f, 1.45f, 1)), 5),
         engine::CallFunc::create([this] {
             playEffect("Sound/bazi.wav");
             // The ring the plunger leaves, on the patient's picture rather than on the icon.
             engine::Node* teeth = findRole("Panel_Teeth");
             // The host is two levels above the teeth panel; if either level is absent no ring is
             // drawn.
             engine::Node* host = teeth && teeth->getParent() ? teeth->getParent()->getParent() : nullptr;
             engine::Sprite* mark = host ? createFrameSprite("dj_bz01_on.png") : nullptr;
             // Leaves only this callback. The sequence still goes on to the fade and the way home.
             if (!mark)
                 return;
             mark->setName("Sprite_PlungerMark");
             // The icon stands 90 above the panel position, so 80 below it puts the ring 10 above
             // the panel position.
             mark->setPosition(host->convertToNodeSpace(worldPositionOf(dragIcon_) - engine::Vec2(0, 80)));
             host->addChild(mark, 10);
             mark->runAction(engine::Sequence::create(engine::FadeTo::create(5, 0), engine::RemoveSelf::create()));
         }),
         engine::FadeTo::create(1, 0), engine::CallFunc::create([this] { propMoveOldPos(false); })}));
}

void UITeeth::createShuaziAnimate() {
    if (!dragIcon_)
        return;
    loadSheet("Prop/shuazi");
    createRoleCryAnimate(true);
    engine::Node* icon = dragIcon_;
    treatment::showFrame(icon, "dj_sz01.png");
    icon->setColor(kWhite);
    // Below the dust, which is added to the same parent at 2 and so is drawn over the brush.
    icon->setLocalZOrder(1);
    const engine::Vec2 panel = teethPanelPosition();
    // The callbacks hold their own reference, so the pointer stays valid until the last one has
    // run. If the effect cannot be created, the brush moves without it.
    engine::Retained<engine::ParticleSystem> dust(engine::ParticleSystem::create("Particle/ShuaZi.plist"));
    if (dust) {
        dust->setName("Particle_ShuaZi");
        dust->setPosition(convertToNodeSpace(panel));
        addChild(dust.get(), 2);
    }
    // Starts 200 to the right of the panel position; each sweep goes 300 left, to -100, and back
    // again. Three sweeps take 3 s.
    approachThen(panel + engine::Vec2(200, 50), [this, dust] {
        playEffect("Sound/shuaya.wav");
        dragIcon_->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::Sequence::create(engine::MoveBy::create(0.5f, {-300, 0}),
                                                            engine::MoveBy::create(0.5f, {300, 0})),
                                   3),
            engine::CallFunc::create([this, dust] {
                // The dust is a child of this screen, so it would not go away with the icon.
                if (dust)
                    dust->removeFromParent();
                propMoveOldPos(true);
            })));
    });
}
