#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RetainVector.h"
#include "engine/base/Retained.h"
#include "engine/render/SpriteFrame.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Frames shown one after another, `delayPerUnit` seconds each, `loops` times over.
class Animation : public Ref {
public:
    static Animation* create(const RetainVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops = 1);
    // Looks each name up in the sprite-frame cache; names not found are skipped with a log line.
    static Animation* createWithSpriteFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                                 unsigned loops = 1);

    const RetainVector<SpriteFrame>& getFrames() const { return frames_; }
    void addSpriteFrame(SpriteFrame* frame) { frames_.pushBack(frame); }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Whether a frame animation puts the sprite's original frame back when it ends.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    // One pass over the frames, in seconds.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

protected:
    Animation() = default;

private:
    RetainVector<SpriteFrame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Animations by name. Main thread only.
class AnimationCache {
public:
    static AnimationCache& getInstance();

    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;  // nullptr + log when missing
    void removeAnimation(const std::string& name);
    void removeAll();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, Retained<Animation>> animations_;
};

}  // namespace engine
