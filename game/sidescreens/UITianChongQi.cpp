/*
 * Plays a filling as a chain of timed steps started by one touch: drops and paste pieces, then a
 * burst, then the clearing of paste and crack, then the closing. The steps after the touch run on
 * the layer itself, so stopping the frame's actions does not break the chain. started_ admits one
 * start and also marks a cancel, while closing_ lets the first request to close win. Whichever way
 * it closes, the result goes out just before the screen removes itself.
 */
#include "game/sidescreens/UITianChongQi.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/NodeCloning.h"
#include "game/sidescreens/DialogHelpers.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <vector>

// Resets the index and the callback, so setIndex and addCallBackFunc belong after creation.
void UITianChongQi::onCreate(void*) {
    index_ = 0;
    result_ = nullptr;
    started_ = false;
    closing_ = false;
    hint_ = nullptr;
    root_ = LoadUIFile("UITiancq.csb");
    if (!root_)
        return;
    addChild(root_);
    if (engine::Node* frame = find("Parent_Node")) {
        frame->setScale(0);
        frame->runAction(engine::Sequence::create(engine::ScaleTo::create(kInSeconds, 1), NodeHelper::createReboundAnimate()));
    }
    createPromptAnimate();
}

// Returns null, with a log line, for a missing node or an unloaded layout; callers skip their step
// or take another route.
engine::Node* UITianChongQi::find(const char* name) const {
    engine::Node* node = root_ ? dialogs::findExact(root_, name) : nullptr;
    if (!node)
        engine::log("UITianChongQi: no %s", name);
    return node;
}

void UITianChongQi::createPromptAnimate() {
    engine::Node* panel = find("Panel_Tiancq");
    if (!panel)
        return;
    hint_ = engine::Sprite::createWithSpriteFrameName("help_help.png");
    if (!hint_)
        return;
    hint_->setName("Sprite_Hint");
    const engine::Size size = panel->getContentSize();
    hint_->setPosition(0.5f * size.width, 0.5f * size.height);
    hint_->setAnchorPoint({0.1f, 0.75f});
    hint_->setScale(0.75f);
    panel->addChild(hint_);
    // The sprite already stands at 0.75, so the first half second shows no change; after that it
    // pulses between 0.75 and 1 around its off-centre anchor.
    hint_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.75f), engine::ScaleTo::create(0.5f, 1))));
}

void UITianChongQi::onTouchEvent(engine::Ref*, std::string name, engine::TouchPhase phase) {
    // The phase is not checked, so the first event of any kind starts the filling and started_
    // drops those that follow, including the release of the same finger.
    if (name == "Panel_Touch") {
        // The filling starts the moment the finger goes down.
        if (started_ || closing_)
            return;
        playClickSound();
        createYaodiAnimate();
        createShowYaogaoAnimate();
        started_ = true;
        return;
    }
    // Once the filling has begun the close button does nothing, though the back key still works.
    if (phase != engine::TouchPhase::Ended || name != "Button_Close" || started_)
        return;
    playClickSound();
    backKeyPressed();
}

void UITianChongQi::backKeyPressed() {
    // Before the start the back key cancels as the close button does: the scene hears -1 and
    // takes its tool back, where a silent close would leave the tool hanging at the tooth.
    if (!started_) {
        index_ = -1;
        // Set although nothing was filled: the closing report is made only when started_ is true,
        // and the flag also keeps a late touch from starting the filling.
        started_ = true;
    }
    createOutAnimate(kBackDelay);
}

void UITianChongQi::createYaodiAnimate() {
    if (hint_) {
        hint_->removeFromParent();
        hint_ = nullptr;
    }
    if (engine::Node* panel = find("Panel_Tiancq"))
        panel->stopAllActions();
    engine::Node* drop = find("Img_Di");
    // A copy falls so that the original drop keeps its place and opacity.
    engine::Node* copy = drop && drop->getParent() ? engine::cloneNode(drop) : nullptr;
    if (!copy)
        return;
    copy->setName("Img_Di_Falling");
    drop->getParent()->addChild(copy);
    // One round takes 0.75 s, and the final move of no duration lifts the drop back by 180, so all
    // three falls start from the same height.
    copy->runAction(engine::Repeat::create(
        engine::Sequence::create({engine::FadeTo::create(0.25f, 255), engine::MoveBy::create(0.25f, {0, -180}),
                                  engine::FadeTo::create(0.25f, 0), engine::MoveBy::create(0, {0, 180})}),
        3));
}

void UITianChongQi::createShowYaogaoAnimate() {
    engine::Node* paste = find("Node_Tiancq");
    std::vector<engine::Node*> pieces;
    if (paste)
        for (engine::Node* piece : paste->getChildren())
            pieces.push_back(piece);
    float k = 0;
    for (engine::Node* piece : pieces) {
        k += 1;
        piece->runAction(engine::Sequence::create(engine::DelayTime::create(k * 0.15f + 0.1f), engine::FadeTo::create(kPieceFade, 255)));
    }
    // With 4 pieces the last fade starts at 0.7 s and ends at 0.85 s, and the burst follows at
    // 0.95 s. From 2 pieces up the burst does not come before the last fade ends; with none it
    // comes after 0.15 s.
    const float finish = static_cast<float>(pieces.size()) * 0.2f + 0.15f;
    runAction(engine::Sequence::create(engine::DelayTime::create(finish), engine::CallFunc::create([this] {
        engine::Audio::get().playEffect("Sound/effect2.wav");
        if (engine::Node* frame = find("Parent_Node"))
            if (engine::ParticleSystem* burst = engine::ParticleSystem::create("Particle/Start.plist")) {
                const engine::Size size = frame->getContentSize();
                burst->setPosition(0.5f * size.width, 0.5f * size.height);
                frame->addChild(burst);
            }
        CreateClearYaoGaoAnimate();
    })));
}

void UITianChongQi::CreateClearYaoGaoAnimate() {
    engine::Node* paste = find("Node_Tiancq");
    if (paste)
        for (engine::Node* piece : paste->getChildren())
            piece->runAction(engine::FadeTo::create(kClearFade, 0));
    if (engine::Node* crack = find("Sprite_lie"))
        crack->setOpacity(0);
    // If the back key has already begun the closing, this later call is dropped by closing_ and
    // the 2 s delay does not apply.
    runAction(engine::Sequence::create(engine::DelayTime::create(kClearFade),
                                       engine::CallFunc::create([this] { createOutAnimate(kDoneDelay); })));
}

void UITianChongQi::createOutAnimate(float delay) {
    if (closing_)
        return;
    closing_ = true;
    auto* leave = engine::CallFunc::create([this] {
        // Keeps the screen alive through the callback and the removal, either of which may release
        // the last outside reference.
        engine::Retained<UITianChongQi> keep(this);
        ResultCallback result = std::move(result_);
        result_ = nullptr;
        if (result && started_)
            result(index_);
        removeFromParent();
    });
    engine::Node* frame = find("Parent_Node");
    if (!frame) {
        // With no frame to animate, the layer waits as long as the animation would have taken, so
        // the result is still delivered.
        runAction(engine::Sequence::create(engine::DelayTime::create(delay + kOutSeconds), leave));
        return;
    }
    // Ends a pop-in still in progress, which would otherwise compete with the scale-out for the
    // frame's scale.
    frame->stopAllActions();
    frame->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), leave}));
}

void UITianChongQi::onDestroy() {
    NodeHelper::removeOnePlistFile("TianCq");
    NodeHelper::removeOnePlistFile("Dialog");
}
