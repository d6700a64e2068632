/*
 * Shows rewarded videos through whichever of two networks the mode allows, and turns both
 * networks' events into one status callback. init must come first: until then isReady and show
 * answer false. show stores the callback and starts a video; the plug-in's later events then reach
 * notify or reward, which pass a status on. The single callback and the playing flag are shared by
 * both networks, so a listener is not told which one is talking.
 */
#include "game/services/VideoAdBase.h"

#include "engine/base/Log.h"
#include "game/app/GameApp.h"

VideoAdBase* VideoAdBase::getInstance() {
    static VideoAdBase* const instance = new VideoAdBase();
    return instance;
}

void VideoAdBase::init(int mode) {
    mode_ = mode;
    // Set before the plug-in is touched: an AdColony event sent during initialisation may lead to
    // isReady, which would otherwise answer false even with a Vungle video cached.
    initialised_ = true;
    host::VideoPlugin& plugin = host::getVideoPlugin();
    // Listening before initialising, so an event sent during initialisation is not lost.
    if (mode != 3) {
        plugin.setVungleListener(this);
        plugin.initVungle();
    }
    if (mode != 2) {
        plugin.setAdColonyListener(this);
        plugin.initAdColony();
    }
}

bool VideoAdBase::isVungleReady() { return host::getVideoPlugin().isVungleCacheAvailable(); }

const char* VideoAdBase::readyAdColonyZone() {
    for (const char* zone : host::kAdColonyRewardZones)
        if (host::getVideoPlugin().getAdColonyZoneStatus(zone) == host::AdColonyZoneStatus::Active)
            return zone;
    return nullptr;
}

bool VideoAdBase::isReady(AdVideoType type) {
    if (!initialised_)
        return false;
    // Modes 2 and 3 answer for their one network whatever the type. With both, a named type is
    // answered by that network alone: in mode 1, asking for AdColony with no active zone gives
    // false even if Vungle has a video.
    switch (mode_) {
    case 2:
        return isVungleReady();
    case 3:
        return readyAdColonyZone() != nullptr;
    case 1:
        if (type == AdVideoType_Vungle)
            return isVungleReady();
        if (readyAdColonyZone())
            return true;
        return type != AdVideoType_AdColony && isVungleReady();
    default:
        if (type == AdVideoType_AdColony)
            return readyAdColonyZone() != nullptr;
        if (isVungleReady())
            return true;
        return type != AdVideoType_Vungle && readyAdColonyZone() != nullptr;
    }
}

bool VideoAdBase::playVungle() {
    if (!isVungleReady())
        return false;
    host::getVideoPlugin().playVungleAd();
    return true;
}

bool VideoAdBase::playAdColony() {
    // The zone found here is also the one played, so the check and the show cannot pick different
    // zones.
    const char* zone = readyAdColonyZone();
    if (!zone)
        return false;
    host::getVideoPlugin().showAdColonyVideo(zone);
    return true;
}

bool VideoAdBase::show(CallBack callback) {
    // Stored before any check, so the previous callback is gone even when false is returned.
    callback_ = std::move(callback);
    if (!initialised_) {
        engine::log("VideoAdBase: show before init, no video");
        return false;
    }
    switch (mode_) {
    case 2:
        return playVungle();
    case 3:
        return playAdColony();
    case 1:
        return playAdColony() || playVungle();
    default:
        return playVungle() || playAdColony();
    }
}

void VideoAdBase::notify(AdVideoStatus status, int data) {
    if (!callback_)
        return;
    // A copy, so a callback that replaces or removes itself does not destroy what is running.
    const CallBack callback = callback_;
    callback(status, data);
}

void VideoAdBase::reward(const char* trackingEvent) {
    // Without a callback nobody would pay the reward, so it is not reported either.
    if (!callback_)
        return;
    // The callback runs first; if it removes itself, the event is still tracked, since the check
    // above was already passed.
    notify(AdVideoStatus_Rewarded, 1);
    GameApp::getInstance()->trackEvent(trackingEvent);
}

void VideoAdBase::onVungleCacheAvailable() {
    engine::logInfo("#####onVungleCacheAvailable#####");
    if (mode_ != 3)
        notify(AdVideoStatus_Available, 1);
}

void VideoAdBase::onVungleStarted() {
    engine::logInfo("#####onVungleStarted#####");
    // Set before notify, so a callback that asks isPlay sees the new state.
    playing_ = true;
    notify(AdVideoStatus_Started, 0);
}

void VideoAdBase::onVungleFinished() {
    engine::logInfo("#####onVungleFinished#####");
    playing_ = false;
    notify(AdVideoStatus_Finished, 0);
}

void VideoAdBase::onVungleReward() {
    engine::logInfo("#####onVungleReward#####");
    reward("TrackEvent_Vungle");
}

void VideoAdBase::onVungleAdViewed() { engine::logInfo("#####onVungleAdViewed#####"); }

void VideoAdBase::onAdColonyAvailabilityChange(bool available, const std::string& zone) {
    engine::logInfo("#####onAdColonyAvailabilityChange %s %d#####", zone.c_str(), available ? 1 : 0);
    // init takes no listener off, so one set in another mode may still report here.
    if (mode_ == 2)
        return;
    // With both networks a lost AdColony video still leaves Vungle's.
    if (mode_ != 3 && !available)
        available = isReady(AdVideoType_Vungle);
    notify(AdVideoStatus_Available, available ? 1 : 0);
}

void VideoAdBase::onAdColonyStarted() {
    engine::logInfo("#####onAdColonyStarted#####");
    playing_ = true;
    notify(AdVideoStatus_Started, 0);
}

void VideoAdBase::onAdColonyFinished() {
    engine::logInfo("#####onAdColonyFinished#####");
    playing_ = false;
    notify(AdVideoStatus_Finished, 0);
}

void VideoAdBase::onAdColonyReward(bool success, const std::string& zone) {
    engine::logInfo("#####onAdColonyReward %s %d#####", zone.c_str(), success ? 1 : 0);
    if (success)
        reward("TrackEvent_AdColony");
}
