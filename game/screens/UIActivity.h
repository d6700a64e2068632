#pragma once

#include "game/ui/BaseLayer.h"

class BaseNode;

// The activity gift the main menu offers for the online value "OnLine_Activity": closing it
// either way pays 200 gold and marks that activity collected. The back key does nothing while
// it is the newest layer.
class UIActivity : public BaseLayer {
public:
    static constexpr int kGift = 200;
    static constexpr float kMoveSeconds = 0.5f;

    static UIActivity* create(void* param) { return createLayer<UIActivity>(param); }

    void onCreate(void* param) override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;

    bool isCollected() const { return collected_; }

protected:
    UIActivity() = default;
    friend class BaseLayer;

private:
    void initTexts();
    void createInAnimate();
    void collect(engine::Ref* sender);
    void createOutAnimate();

    BaseNode* root_ = nullptr;  // link: our child
    bool collected_ = false;    // the gift is paid once, whichever buttons are tapped how fast
};
