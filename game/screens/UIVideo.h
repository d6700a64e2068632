#pragma once

#include "game/services/VideoAdBase.h"
#include "game/ui/BaseLayer.h"

class BaseNode;

// The video-reward button: shown while the rewarded-video service has a video ready; a
// completed video pays 2 to 4 gold two seconds later, even if the screen has gone by then.
// The back key does nothing while it is the newest layer.
class UIVideo : public BaseLayer {
public:
    static constexpr float kPollSeconds = 1.0f;
    static constexpr float kPayoutDelay = 2.0f;

    // `param` points to an engine::Vec2: where the button's layout goes in its parent.
    static UIVideo* create(void* param) { return createLayer<UIVideo>(param); }

    // Once at launch: the service's networks from the online value "OnLine_Video", and a
    // first readiness query, which starts preparing a video.
    static void initVideo();
    // The service's status callback: only "rewarded" pays.
    static void callBackPlayVideo(AdVideoStatus status, int data);

    void onCreate(void* param) override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;

protected:
    UIVideo() = default;
    friend class BaseLayer;

private:
    BaseNode* root_ = nullptr;  // link: our child
};
