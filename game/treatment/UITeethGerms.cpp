// Against the germs: the spray and the laser open the germ hunt once the magnifier has found
// the germs; the microscope opens its own close-up, whose three solved problems come back here
// as the ice cleared from the teeth, the germs gone and the ulcers healed.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UIShaJun.h"
#include "game/sidescreens/UIXianWeiJing.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

void playEffect(const char* file) { engine::Audio::get().playEffect(file); }

}  // namespace

// On false the prop has already been sent back, so callers just return. They test dragIcon_ first,
// which means this is not reached without a dragged icon.
bool UITeeth::germsCanBeFought() {
    if (xijun_ && magnifierDone())
        return true;
    propMoveOldPos(true);  // not found yet, or gone already
    return false;
}

// Both tools end here, and propName tells the hunt which one was used: the spray passes dj_pwj,
// the laser dj_jgq02. The callback is set before the screen opens, so the hunt's outcome has a way
// back to shaJunCallBack.
void UITeeth::openShaJun(const std::string& propName) {
    UIShaJun* hunt = UIShaJun::create(nullptr);
    if (hunt) {
        hunt->addCallBack([this](bool done) { shaJunCallBack(done); });
        hunt->setPropName(propName);
    }
    openSideScreen(hunt);
}

void UITeeth::createPengwuAnimate() {
    if (!dragIcon_ || !germsCanBeFought())
        return;
    createRoleCryAnimate(true);
    const engine::Size size = dragIcon_->getContentSize();
    // The target is shifted by the icon's own size: an icon of 100 by 200 aims 50 along x and -80
    // along y from the teeth panel.
    approachThen(teethPanelPosition() + engine::Vec2(size.width * 0.5f, -size.height * 0.4f), [this] {
        engine::Node* icon = dragIcon_;
        icon->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::CallFunc::create([] { playEffect("Sound/penwu.wav"); }), engine::DelayTime::create(1)),
            3));
        treatment::showFrame(icon, "dj_pwj01.png");
        // The size is read again because the new frame may differ from the old one, and the mist
        // and the puff are placed as fractions of the picture now shown.
        const engine::Size shown = icon->getContentSize();
        if (engine::ParticleSystem* mist = engine::ParticleSystem::create("Particle/Pengwu.plist")) {
            mist->setPosition(shown.width * 0.28f, shown.height * 0.88f);
            icon->addChild(mist);
        }
        if (engine::Sprite* puff = createFrameSprite("dj_pwj01_01.png")) {
            puff->setPosition(shown.width * 0.7f + puff->getContentSize().width * 0.4f, shown.height * 0.91f);
            icon->addChild(puff);
            puff->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("dj_pwj01_0%d.png", 1, 3, 0.2f)));
        }
        // The two turns cancel out, so the icon rocks about its angle without drifting.
        icon->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateBy::create(0.5f, -10), engine::RotateBy::create(0.5f, 10))));
        // The 3 matches the three one-second rounds of the spray sound above. Change both
        // together.
        afterOnIcon(3, [this] { openShaJun("dj_pwj"); });
    });
}

void UITeeth::createJiGuangQiangAnimate() {
    if (!dragIcon_ || !germsCanBeFought())
        return;
    createRoleCryAnimate(true);
    const engine::Size size = dragIcon_->getContentSize();
    approachThen(teethPanelPosition() + engine::Vec2(size.width * 0.5f, 0), [this, size] {
        engine::Sprite* beam = createFrameSprite("dj_jgq03.png");
        // Without the beam picture there is nothing to run the flicker on, so the hunt opens at
        // once and the treatment can go on.
        if (!beam) {
            openShaJun("dj_jgq02");
            return;
        }
        beam->setName("Sprite_LaserBeam");
        beam->setPosition(-beam->getContentSize().width * 0.3f, size.height * 0.6f);
        dragIcon_->addChild(beam, -1);
        // Ten flickers of 0.05 seconds out and 0.05 back in make one second of laser, with the
        // sound started after each flicker.
        beam->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::Sequence::create({engine::FadeTo::create(0.05f, 0), engine::FadeTo::create(0.05f, 255),
                                                             engine::CallFunc::create([] { playEffect("Sound/jiguang.wav"); })}),
                                   10),
            engine::CallFunc::create([this, beam] {
                // The beam's own action is running this callback. Without the extra hold, removing
                // the beam could destroy it and the action in the middle of the call.
                engine::Retained<engine::Node> keep(beam);
                beam->removeFromParent();
                openShaJun("dj_jgq02");
            })));
    });
}

// Called by the germ hunt and also by xianweijingCallBack. A hunt given up leaves the germs in
// place, yet the prop still goes back and createResult still runs.
void UITeeth::shaJunCallBack(bool done) {
    if (done && xijun_) {
        xijun_->removeFromParent();
        // The null pointer is also the mark that the germs are gone: germsCanBeFought then refuses
        // spray and laser, and a second call with true finds nothing to remove.
        xijun_ = nullptr;
        NodeHelper::removeOnePlistFile("Xijun");
    }
    propMoveOldPos(false);
    createResult();
}

void UITeeth::createXianweijingAnimate() {
    if (!dragIcon_)
        return;
    // This mark is set in xianweijingCallBack once all three problems are solved. Until then the
    // microscope can be used again.
    if (TRTeethData::getInstance()->getHuliItemStutas("dj_xwj")) {
        propMoveOldPos(true);
        return;
    }
    const engine::Size size = dragIcon_->getContentSize();
    approachThen(teethPanelPosition() + engine::Vec2(0, size.height * 0.35f), [this] {
        // Three rocks of 0.2 seconds hold the close-up back for 0.6 seconds after the icon has
        // arrived.
        dragIcon_->runAction(engine::Sequence::create(
            engine::Repeat::create(
                engine::Sequence::create(engine::RotateBy::create(0.1f, -10), engine::RotateBy::create(0.1f, 10)), 3),
            engine::CallFunc::create([this] {
                UIXianWeiJing* microscope = UIXianWeiJing::create(nullptr);
                if (microscope)
                    microscope->addXwjCallBackFunc([this] { xianweijingCallBack(); });
                openSideScreen(microscope);
            })));
    });
}

// The three marks are handled separately, so a visit that solved just the ice clears just the ice.
// Each step can be repeated: teeth already cleared, germs already gone and ulcers already removed
// are simply passed over.
void UITeeth::xianweijingCallBack() {
    TRTeethData* data = TRTeethData::getInstance();
    if (data->getSmallIceStutas()) {
        data->clearTeethStutasAll("Ice_Teeth");
        updateTeeth();
    }
    if (data->getSmallXJStutas())
        shaJunCallBack(true);
    if (data->getSmallKYStutas()) {
        for (const char* name : {"Img_Ky_0", "Img_Ky_1"})
            if (engine::Node* ulcer = findRoleOptional(name))
                ulcer->removeFromParent();
        // All three marks are needed to finish the microscope. With ice and ulcers solved but
        // germs left, the ulcers disappear and dj_xwj stays open.
        if (data->getSmallIceStutas() && data->getSmallXJStutas()) {
            data->setHuliItemStutas("dj_xwj", true);
            createResult();
        }
    }
    propMoveOldPos(true);
}
