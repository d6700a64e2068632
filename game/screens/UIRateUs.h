#pragma once

#include "game/ui/BaseLayer.h"

class BaseNode;

// The rate-us prompt: following it opens the game's store page, adds 100 gold at once and
// records that the player followed it ("PingLun"). Closing it or the back key only closes it.
class UIRateUs : public BaseLayer {
public:
    static constexpr int kGift = 100;
    static constexpr float kOutSeconds = 0.25f;

    static UIRateUs* create(void* param) { return createLayer<UIRateUs>(param); }

    void onCreate(void* param) override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void backKeyPressed() override;

protected:
    UIRateUs() = default;
    friend class BaseLayer;

private:
    void createOutAnimate();

    BaseNode* root_ = nullptr;  // link: our child
    bool leaving_ = false;      // taps during the out-animation change nothing
};
