/*
 * Shared effects and touch tracking for screens: a pop-in, a pulsing hint sprite, a world position
 * lookup and a watch that records the latest touch location. The node functions accept null and
 * then do nothing or return an empty result.
 */
#include "game/sidescreens/SideScreenHelpers.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/ui/NodeHelper.h"

namespace sidescreens {

void popIn(engine::Node* frame) {
    if (!frame)
        return;
    // Starting from zero makes the frame grow to full size in a quarter second before the rebound
    // plays.
    frame->setScale(0);
    frame->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 1), NodeHelper::createReboundAnimate()));
}

engine::Sprite* createPromptHint(engine::Node* host) {
    if (!host)
        return nullptr;
    engine::Sprite* hint = engine::Sprite::createWithSpriteFrameName("help_help.png");
    if (!hint)
        return nullptr;
    const engine::Size size = host->getContentSize();
    hint->setPosition(0.5f * size.width, 0.5f * size.height);
    // The hint is placed at the host's centre by a point a tenth of its width in and three
    // quarters up, so most of the picture lies right of and below the centre.
    hint->setAnchorPoint({0.1f, 0.75f});
    hint->setScale(0.75f);
    hint->setName("Sprite_Hint");
    host->addChild(hint);
    // One pulse takes a second, half shrinking to 0.75 and half growing to 1, and repeats as long
    // as the action runs.
    hint->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.75f), engine::ScaleTo::create(0.5f, 1))));
    return hint;
}

engine::Vec2 worldPositionOf(const engine::Node* node) {
    if (!node)
        return {};
    const engine::Node* parent = node->getParent();
    // A node's position is given in its parent's space, so the parent converts it; without a
    // parent it is returned unchanged.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void TouchWatch::start() {
    // Drops any earlier listener first, so calling start() twice does not leave two registered.
    stop();
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](engine::Touch* touch) {
        position_ = touch->getLocation();
        return true;
    };
    listener_->onTouchMoved = [this](engine::Touch* touch) { position_ = touch->getLocation(); };
    listener_->onTouchEnded = [this](engine::Touch* touch) { position_ = touch->getLocation(); };
    listener_->onTouchCancelled = [this](engine::Touch* touch) { position_ = touch->getLocation(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener_.get(), -1);
}

void TouchWatch::stop() {
    if (!listener_)
        return;
    // peekInstance() may give null, in which case there is no dispatcher to leave and only the
    // reference is dropped.
    if (engine::Director* director = engine::Director::peekInstance())
        director->getEventDispatcher()->removeEventListener(listener_.get());
    listener_.reset();
}

}  // namespace sidescreens
