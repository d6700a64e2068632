#pragma once

#include "engine/base/Ref.h"
#include "host/VideoPlugin.h"

#include <functional>
#include <string>
#include <utility>

// Which network a readiness query is about: either, or one of them only.
enum AdVideoType { AdVideoType_Any = 0, AdVideoType_Vungle = 1, AdVideoType_AdColony = 2 };

// What the status callback is told.
enum AdVideoStatus {
    AdVideoStatus_Available = 0,  // availability changed; data is whether a video is ready
    AdVideoStatus_Started = 1,
    AdVideoStatus_Finished = 2,
    AdVideoStatus_Rewarded = 3,  // the viewer earned the reward; data is 1
};

// The rewarded-video service over the current host's video plug-in (host::getVideoPlugin()).
// The mode, an online value, picks the networks and the order they are asked in:
// 2 Vungle only, 3 AdColony only, 1 both with AdColony first, any other both with Vungle
// first. Main thread only: the plug-in delivers its events there.
class VideoAdBase : public engine::Ref,
                    public host::VungleListener,
                    public host::AdColonyListener {
public:
    using CallBack = std::function<void(AdVideoStatus status, int data)>;

    static VideoAdBase* getInstance();  // created on first use, never destroyed

    // Initialises the mode's networks and listens to each of them.
    void init(int mode);
    // Whether a video of `type` can be shown now; false before init.
    bool isReady(AdVideoType type);
    // Keeps `callback` (replacing the previous one) and shows a video from the first network
    // that has one; whether a video was shown.
    bool show(CallBack callback);
    bool isPlay() const { return playing_; }
    void removeCallBack() { callback_ = nullptr; }
    int getMode() const { return mode_; }

    void onVungleCacheAvailable() override;
    void onVungleStarted() override;
    void onVungleFinished() override;
    void onVungleReward() override;
    void onVungleAdViewed() override;

    void onAdColonyAvailabilityChange(bool available, const std::string& zone) override;
    void onAdColonyStarted() override;
    void onAdColonyFinished() override;
    void onAdColonyReward(bool success, const std::string& zone) override;

private:
    VideoAdBase() = default;

    bool isVungleReady();
    const char* readyAdColonyZone();  // nullptr when neither zone is ready
    bool playVungle();
    bool playAdColony();
    void notify(AdVideoStatus status, int data);
    void reward(const char* trackingEvent);

    int mode_ = 0;
    bool initialised_ = false;
    CallBack callback_;
    bool playing_ = false;
};
