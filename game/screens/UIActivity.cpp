/*
 * Shows the activity gift as a layer that grows in, waits for a button and pays out once while it
 * shrinks away. onCreate() loads the layout and hides its parts, then starts the entrance; a
 * button release leads through collect() to the payment and the exit, which removes the layer.
 * collected_ guards that path.
 */
#include "game/screens/UIActivity.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "game/app/GameApp.h"
#include "game/data/TRUserData.h"
#include "game/screens/ScreenHelpers.h"
#include "game/text/LocaLanguage.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

constexpr std::uint8_t kDimmed = 180;

// The frame's parent-space point for a world point.
engine::Vec2 inParent(const engine::Node* node, const engine::Vec2& world) {
    // A node without a parent keeps the world point as it is.
    return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

}  // namespace

void UIActivity::onCreate(void*) {
    collected_ = false;
    // When the layout cannot be loaded the layer stays empty, and nothing below, which uses root_
    // unchecked, is run.
    root_ = LoadUIFile("UIActivity.csb");
    if (!root_)
        return;
    addChild(root_);
    if (engine::Node* dim = root_->findWithByName("Panel_Parent")) {
        // Keeps the panel's fade to itself, so its children do not turn transparent with it.
        dim->setCascadeOpacityEnabled(false);
        dim->setOpacity(0);
    }
    if (engine::Node* frame = root_->findWithByName("Sprite_Kuang"))
        frame->setScale(0);
    createInAnimate();
    initTexts();
}

void UIActivity::initTexts() {
    // The cast gives null for a missing node or another type, and the picture is then skipped.
    if (auto* icon = dynamic_cast<engine::ImageView*>(root_->findWithByName("Act_Icon")))
        icon->loadTexture("ActPublic/act_icon.png");  // an image view takes its picture's size
    auto* word = dynamic_cast<engine::Sprite*>(root_->findWithByName("Sprite_Word"));
    const bool chinese = LocaLanguage::getInstance()->getLanguageType() == "Chinese";
    if (chinese)
        screenhelpers::showFrame(root_->findWithByName("Button_Word"), "rate_an_ch.png");
    if (word)
        word->setTexture(chinese ? "ActPublic/act_cn.png" : "ActPublic/act_en.png");
}

void UIActivity::createInAnimate() {
    engine::Node* frame = root_->findWithByName("Sprite_Kuang");
    if (!frame) {
        engine::log("UIActivity: no Sprite_Kuang");
        return;
    }
    // The layout position has to be read before the next statement moves the frame to the centre.
    // It is kept in world points and turned back into the parent's space for the move.
    const engine::Vec2 target = frame->getParent() ? frame->getParent()->convertToWorldSpace(frame->getPosition())
                                                   : frame->getPosition();
    frame->setPosition(inParent(frame, screenhelpers::visibleCentre()));
    // Grows and travels at the same time for 0.5 s, then bounces.
    frame->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseExponentialIn::create(engine::ScaleTo::create(kMoveSeconds, 1)),
                              engine::EaseExponentialIn::create(engine::MoveTo::create(kMoveSeconds, inParent(frame, target)))),
        NodeHelper::createReboundAnimate()));
    if (engine::Node* dim = root_->findWithByName("Panel_Parent"))
        dim->runAction(engine::EaseExponentialIn::create(engine::FadeTo::create(kMoveSeconds, kDimmed)));
}

void UIActivity::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended)
        return;
    // Both buttons lead to the gift, so closing the layer does not forfeit it.
    if (name == "Button_Get" || name == "Button_Close")
        collect(sender);
}

void UIActivity::collect(engine::Ref* sender) {
    if (collected_)
        return;
    // Set before the press is handled, since the payment sits in a callback: a tap on the other
    // button meanwhile finds the flag and returns.
    collected_ = true;
    pressButton(dynamic_cast<engine::Widget*>(sender), [this] {
        createOutAnimate();
        // The gift's gold and its collected mark land together: never paid twice, never lost.
        engine::KeyValueStore::Group gift(engine::KeyValueStore::getInstance());
        // The reward joins the running scene and not this layer, so it is not removed with the
        // layer when the exit ends.
        screenhelpers::payReward(kGift);
        // The online text itself is the key of the collected mark, so a different text later
        // counts as a new activity. With no text the gold is still paid, but nothing can be
        // marked.
        const std::string activity = GameApp::getInstance()->getOnLineConfig_String("OnLine_Activity");
        if (activity.empty())
            engine::log("UIActivity: no OnLine_Activity text to mark as collected");
        else
            TRUserData::setActivityStutas(activity, true);
    });
}

void UIActivity::createOutAnimate() {
    engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr;
    if (engine::Node* dim = root_ ? root_->findWithByName("Panel_Parent") : nullptr)
        dim->runAction(engine::EaseExponentialIn::create(engine::FadeTo::create(kMoveSeconds, 0)));
    auto* leave = engine::CallFunc::create([this] {
        engine::Retained<UIActivity> keep(this);  // removal runs inside one of our own actions
        removeFromParent();
    });
    // With no frame to animate, the layer runs the removal itself; otherwise it would stay on
    // screen.
    if (!frame) {
        runAction(leave);
        return;
    }
    // The removal comes last in the frame's sequence, after the 0.5 s of shrinking, which is also
    // how long the dim panel takes to fade.
    frame->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::EaseExponentialIn::create(engine::ScaleTo::create(kMoveSeconds, 0)),
            engine::EaseExponentialIn::create(engine::MoveTo::create(kMoveSeconds, inParent(frame, screenhelpers::visibleCentre())))),
        leave));
}
