/*
 * Implements the one-step actions. Each create() stores its arguments and returns the action
 * autoreleased; when the action runs, update() ignores its progress argument and applies the whole
 * effect in one call. Without a target nothing happens, except in CallFunc, which needs none.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

// Hides whatever the visibility was before Show ran; no earlier state is kept.
FiniteTimeAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

FiniteTimeAction* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }

// Reads the visibility when it runs, so a second update would undo the first.
void ToggleVisibility::update(float) {
    if (target_)
        target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->position_ = position;
    return autoreleased(action);
}

void Place::update(float) {
    if (target_)
        target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    return autoreleased(action);
}

void RemoveSelf::update(float) {
    // Nothing here touches the action after this call, since with cleanup it stops the target's
    // actions, this one included.
    if (target_)
        target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    return autoreleased(action);
}

// Calling an empty std::function would throw, so an empty one is skipped.
void CallFunc::update(float) {
    if (function_)
        function_();
}

FlipX* FlipX::create(bool flipped) {
    auto* action = new FlipX();
    action->flipped_ = flipped;
    return autoreleased(action);
}

void FlipX::update(float) {
    // The cast gives null both for a missing target and for a node that is no Sprite.
    if (auto* sprite = dynamic_cast<Sprite*>(target_))
        sprite->setFlippedX(flipped_);
}

FlipY* FlipY::create(bool flipped) {
    auto* action = new FlipY();
    action->flipped_ = flipped;
    return autoreleased(action);
}

void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(target_))
        sprite->setFlippedY(flipped_);
}

}  // namespace engine
