#pragma once

#include "game/ui/BaseLayer.h"

class BaseNode;

// The care checklist: one row per tool of the prop bar, in the bar's order, with the tool's
// icon and a tick once its work is done. Read once when it opens; it reports nothing.
class UIHuli : public BaseLayer {
public:
    static constexpr float kInSeconds = 0.25f;
    static constexpr float kRowSeconds = 0.1f;  // each row after the one above
    static constexpr float kOutSeconds = 0.5f;

    static UIHuli* create(void* param) { return createLayer<UIHuli>(param); }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void backKeyPressed() override;

protected:
    UIHuli() = default;
    friend class BaseLayer;

private:
    void initData();
    void createOutAnimate();

    BaseNode* root_ = nullptr;  // link: our child
    bool leaving_ = false;
};
