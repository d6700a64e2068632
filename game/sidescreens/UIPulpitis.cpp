/*
 * Runs a one-touch treatment close-up. The first event from "Panel_Touch" starts the tool's scrub
 * and the fading of the inflamed areas; a timer on the layer then calls finishScrub, which shows
 * stars and asks for the closing. That request, the close button and the back key meet in
 * createOutAnimate, where leaving_ lets the first one through. finish comes last: it hands
 * started_ and index_ to the callback and removes the layer.
 */
#include "game/sidescreens/UIPulpitis.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/sidescreens/SideScreenHelpers.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <vector>

namespace {

constexpr float kTrip = 180;  // the tool's diagonal sweep, each way

}  // namespace

void UIPulpitis::onCreate(void*) {
    callback_ = nullptr;
    started_ = false;
    index_ = 0;
    root_ = LoadUIFile("UIPulpitis.csb");
    if (!root_)
        return;  // logged; back still closes the screen and reports
    addChild(root_);
    if (engine::Node* frame = root_->findWithByName("Sprite_Kuang"))
        sidescreens::popIn(frame);
    else
        engine::log("UIPulpitis: no Sprite_Kuang");
    if (!root_->findWithByName("Panel_Touch"))
        engine::log("UIPulpitis: no Panel_Touch; the scrub cannot be started");
    createPromptAnimate();
}

void UIPulpitis::createPromptAnimate() {
    engine::Node* tool = root_ ? root_->findWithByName("Speite_Yaogao") : nullptr;
    if (!tool) {
        engine::log("UIPulpitis: no Speite_Yaogao");
        return;
    }
    // May be nullptr; createAnimate checks for that before removing the hint.
    hint_ = sidescreens::createPromptHint(tool);
}

// The phase is not tested for the panel, so the move and end events of the starting touch arrive
// here too; started_ keeps them from starting a second scrub.
void UIPulpitis::onTouchEvent(engine::Ref*, std::string name, engine::TouchPhase phase) {
    if (name == "Panel_Touch") {
        // The scrub starts the moment the finger goes down.
        if (started_)
            return;
        playClickSound();
        createAnimate();
        clearPulpitis();
        started_ = true;
        return;
    }
    if (phase == engine::TouchPhase::Ended && name == "Button_Close") {
        playClickSound();
        createOutAnimate(kCloseDelay);
    }
}

void UIPulpitis::createAnimate() {
    if (hint_) {
        hint_->removeFromParent();
        hint_ = nullptr;
    }
    engine::Node* tool = root_ ? root_->findWithByName("Speite_Yaogao") : nullptr;
    if (!tool) {
        engine::log("UIPulpitis: no Speite_Yaogao to scrub with");
    } else {
        tool->stopAllActions();
        // One pass moves by +180, -360 and +180 on both axes, so it ends where it began and the
        // repeats do not drift. It takes 0.5 + 1 + 0.5 = 2 s; three passes fill the 6 s of
        // kScrubSeconds.
        tool->runAction(engine::Repeat::create(
            engine::Sequence::create({engine::MoveBy::create(0.5f, {kTrip, kTrip}),
                                      engine::MoveBy::create(1, {-2 * kTrip, -2 * kTrip}),
                                      engine::MoveBy::create(0.5f, {kTrip, kTrip})}),
            3));
        // As a child of the tool the foam follows the sweep. It stays nullptr if it cannot be
        // created, which finishScrub allows for.
        if ((foam_ = engine::ParticleSystem::create("Particle/Pulpitis.plist"))) {
            foam_->setPosition(0, tool->getContentSize().height);  // the tool's tip, its top-left corner
            tool->addChild(foam_);
        }
    }
    // The timer belongs to the layer, not to the tool, so the scrub ends and the screen closes
    // even when the tool is missing.
    runAction(engine::Sequence::create(engine::DelayTime::create(kScrubSeconds),
                                       engine::CallFunc::create([this] { finishScrub(); })));
}

void UIPulpitis::finishScrub() {
    if (foam_) {
        // The emitter stays; what it emits from now on cannot be seen.
        foam_->setStartColor({1, 1, 1, 0});
        // The variance has to be zeroed as well, or it could give new particles some opacity back.
        foam_->setStartColorVariance({0, 0, 0, 0});
    }
    engine::Audio::get().playEffect("Sound/effect2.wav");
    if (engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr)
        if (engine::ParticleSystem* stars = engine::ParticleSystem::create("Particle/Start.plist")) {
            const engine::Size size = frame->getContentSize();
            stars->setPosition(0.5f * size.width, 0.5f * size.height);
            stars->setAutoRemoveOnFinish(true);
            frame->addChild(stars, 10);
        }
    // Changes nothing if the player has already closed the screen. Otherwise the report comes 2 +
    // 0.5 s from here, 8.5 s after the touch.
    createOutAnimate(kOutDelayAfterScrub);
}

void UIPulpitis::clearPulpitis() {
    engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr;
    if (!frame)
        return;
    bool any = false;
    for (engine::Node* child : frame->getChildren())
        if (child->getName().rfind("yayan_", 0) == 0) {
            // The areas wait 2 s and fade for 3 s, so they are gone at 5 s, one second before the
            // scrub ends.
            child->runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::FadeTo::create(3, 0)));
            any = true;
        }
    if (!any)
        engine::log("UIPulpitis: no inflamed area (yayan_) in Sprite_Kuang");
}

void UIPulpitis::backKeyPressed() { createOutAnimate(kCloseDelay); }

void UIPulpitis::createOutAnimate(float delay) {
    // The first close wins; a later one (the scrub's end after an early close) changes nothing.
    if (leaving_)
        return;
    leaving_ = true;
    auto* end = engine::CallFunc::create([this] { finish(); });
    engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr;
    if (!frame) {
        // Waits as long as the animation would have taken, 1 + 0.5 = 1.5 s for an early close, so
        // the report keeps its timing.
        runAction(engine::Sequence::create(engine::DelayTime::create(delay + kOutSeconds), end));
        return;
    }
    frame->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), end}));
}

void UIPulpitis::finish() {
    // Keeps the layer alive to the end of this method, whatever the callback does with it and
    // after its parent lets go of it.
    engine::Retained<UIPulpitis> keep(this);
    // The callback is moved out and cleared before it is called, so it cannot be reported to
    // twice.
    std::function<void(bool, int)> report = std::move(callback_);
    callback_ = nullptr;
    if (report)
        report(started_, index_);
    removeFromParent();
}

void UIPulpitis::onDestroy() { NodeHelper::removeOnePlistFile("Pulpitis"); }

void UIPulpitis::onNotify(unsigned int, void*) {}
