#pragma once

#include <string>

namespace host {

// Events of the Vungle network, delivered on the main thread.
class VungleListener {
public:
    virtual ~VungleListener() = default;
    virtual void onVungleCacheAvailable() = 0;  // a video is cached and can be played
    virtual void onVungleStarted() = 0;
    virtual void onVungleFinished() = 0;
    virtual void onVungleReward() = 0;  // the viewer watched enough to earn the reward
    virtual void onVungleAdViewed() = 0;
};

// Events of the AdColony network, delivered on the main thread.
class AdColonyListener {
public:
    virtual ~AdColonyListener() = default;
    virtual void onAdColonyAvailabilityChange(bool available, const std::string& zone) = 0;
    virtual void onAdColonyStarted() = 0;
    virtual void onAdColonyFinished() = 0;
    // `success` is false when the viewer left before the reward was earned.
    virtual void onAdColonyReward(bool success, const std::string& zone) = 0;
};

enum class AdColonyZoneStatus { Invalid, Off, Loading, Active };  // Active: a video is ready

// The two reward zones the plug-in is configured with, in the order they are tried.
inline constexpr const char* kAdColonyRewardZones[2] = {"dentist_reward_a", "dentist_reward_b"};

// The rewarded-video advertising plug-in serving the two networks. Listeners are links:
// whoever registers one keeps it alive while it is registered.
class VideoPlugin {
public:
    virtual ~VideoPlugin() = default;

    virtual void initVungle() = 0;
    virtual void setVungleListener(VungleListener* listener) = 0;
    virtual bool isVungleCacheAvailable() = 0;
    virtual void playVungleAd() = 0;

    virtual void initAdColony() = 0;
    virtual void setAdColonyListener(AdColonyListener* listener) = 0;
    virtual AdColonyZoneStatus getAdColonyZoneStatus(const std::string& zone) = 0;
    virtual void showAdColonyVideo(const std::string& zone) = 0;
};

// The process-wide plug-in, set once at start-up like the host (not owned). Until then a
// plug-in with no videos answers. setVideoPlugin returns the plug-in set before it.
VideoPlugin& getVideoPlugin();
VideoPlugin* setVideoPlugin(VideoPlugin* plugin);

}  // namespace host
