#pragma once

#include "game/ui/BaseLayer.h"

// The logo, shown for five seconds at launch; then the main menu. Ignores touches and back.
class UILogo : public BaseLayer {
public:
    static constexpr float kShowSeconds = 5.0f;

    static UILogo* create(void* param) { return createLayer<UILogo>(param); }
    void onCreate(void* param) override;

protected:
    UILogo() = default;
    friend class BaseLayer;
};
