#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Retained.h"

#include <string>
#include <vector>

namespace engine {

class Animation;
class SpriteFrame;

// Shows the frames of an animation on a Sprite target, each for the animation's delay, as many
// times as it loops. With restoreOriginalFrame the sprite gets back the frame it had before
// when the action stops (finished or removed).
class Animate : public ActionInterval {
public:
    // nullptr + log without an animation or with no frames.
    static Animate* create(Animation* animation);
    // Frames from the sprite-frame cache (missing names are skipped with a log line).
    static Animate* create(const std::vector<std::string>& frameNames, float delayPerFrame, unsigned loops = 1,
                           bool restoreOriginalFrame = false);

    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;

protected:
    Animate() = default;
    bool initWithAnimation(Animation* animation);

private:
    Retained<Animation> animation_;
    Retained<SpriteFrame> originalFrame_;
    long lastIndex_ = -1;
};

}  // namespace engine
