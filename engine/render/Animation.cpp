/*
 * Builds animations from sprite frames, given directly or looked up by name, and keeps them in a
 * process-wide cache under a name, so that one animation can be fetched again until its entry is
 * removed.
 */
#include "engine/render/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

Animation* Animation::create(const RetainVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    animation->frames_ = frames;
    // A negative or NaN delay fails the comparison and becomes 0.
    animation->delayPerUnit_ = delayPerUnit > 0 ? delayPerUnit : 0;
    animation->loops_ = loops;
    // The caller gets no reference of its own and must retain the result to keep it.
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                                 unsigned loops) {
    RetainVector<SpriteFrame> frames;
    // Names without a frame are skipped, so three names with one unknown give two frames, and the
    // result may be empty.
    for (const std::string& name : names)
        if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))
            frames.pushBack(frame);
    return create(frames, delayPerUnit, loops);
}

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache* instance = new AnimationCache();  // lives for the whole process
    return *instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // Null leaves an existing entry in place; a used name is overwritten.
    if (animation)
        animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = animations_.find(name);
    if (found == animations_.end()) {
        log("AnimationCache: no animation named %s", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

void AnimationCache::removeAll() {
    std::unordered_map<std::string, Retained<Animation>> old;
    // Empties the member before the animations are released at scope end, so code run by their
    // destructors finds an empty cache, not one half cleared.
    old.swap(animations_);
}

}  // namespace engine
