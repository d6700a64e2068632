#pragma once

#include "engine/base/Geometry.h"
#include "game/ui/BaseLayer.h"

class BaseNode;

// Credits gold and shows it: the coin and "/<amount>" float up 200 points while fading out
// over 3 s; then the layer removes itself and broadcasts that the gold changed. Removed
// early, it has credited the gold but broadcasts nothing.
class UIReward : public BaseLayer {
public:
    static constexpr float kSeconds = 3.0f;
    static constexpr float kRise = 200.0f;

    static UIReward* create(void* param) { return createLayer<UIReward>(param); }

    // Credits `amount` at once and starts the animation; `position` is in the space of the
    // node the caller adds the layer to.
    void createAnimate(int amount, const engine::Vec2& position, float scale);

protected:
    UIReward() = default;
    friend class BaseLayer;

private:
    BaseNode* root_ = nullptr;  // link: our child
};
