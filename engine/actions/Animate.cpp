/*
 * Plays an animation by turning progress into a running frame index and giving the sprite a new
 * frame only when that index changes. Both create paths end in initWithAnimation, which refuses an
 * empty frame list because update divides by the frame count. startWithTarget saves the sprite's
 * current frame and stop puts it back if the animation asks for that.
 */
#include "engine/actions/Animate.h"

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    if (!action->initWithAnimation(animation)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

Animate* Animate::create(const std::vector<std::string>& frameNames, float delayPerFrame, unsigned loops,
                         bool restoreOriginalFrame) {
    Animation* animation = Animation::createWithSpriteFrameNames(frameNames, delayPerFrame, loops);
    animation->setRestoreOriginalFrame(restoreOriginalFrame);
    return create(animation);
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log("Animate: no frames to show");
        return false;
    }
    animation_ = animation;
    // A loop count of 0 plays once. update applies the same minimum, so duration and frame index
    // agree.
    const unsigned loops = std::max(animation->getLoops(), 1u);
    return initWithDuration(animation->getDuration() * static_cast<float>(loops));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update after a restart sets a frame even if it is frame 0.
    lastIndex_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && originalFrame_)
        if (auto* sprite = dynamic_cast<Sprite*>(getTarget()))
            sprite->setSpriteFrame(originalFrame_.get());
    originalFrame_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    if (!sprite)
        return;
    const RetainVector<SpriteFrame>& frames = animation_->getFrames();
    // With 4 frames and 2 loops total is 8: t = 0.5 gives 4, frame 0 of the second loop; t = 1
    // gives 8, clamped to 7, frame 3.
    const long perLoop = static_cast<long>(frames.size());
    const long total = perLoop * static_cast<long>(std::max(animation_->getLoops(), 1u));
    // Frame k shows from k/total of the time on; the last one stays up at the end.
    const long shown = std::clamp(static_cast<long>(std::floor(t * static_cast<float>(total) + 1e-4f)), 0L, total - 1);
    if (shown == lastIndex_)
        return;
    lastIndex_ = shown;
    sprite->setSpriteFrame(frames[static_cast<std::size_t>(shown % perLoop)]);
}

Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
    RetainVector<SpriteFrame> reversed;
    const RetainVector<SpriteFrame>& frames = animation_->getFrames();
    // The test comes before the decrement, so the unsigned index ends after 0 without wrapping.
    for (std::size_t i = frames.size(); i-- > 0;)
        reversed.pushBack(frames[i]);
    Animation* animation = Animation::create(reversed, animation_->getDelayPerUnit(), animation_->getLoops());
    animation->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(animation);
}

}  // namespace engine
