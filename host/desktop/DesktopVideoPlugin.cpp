#include "host/desktop/DesktopVideoPlugin.h"

#include "engine/base/Log.h"
#include "host/desktop/DesktopHost.h"

#include <algorithm>
#include <cstdlib>

namespace host {
namespace {

bool isRewardZone(const std::string& zone) {
    return std::find(std::begin(kAdColonyRewardZones), std::end(kAdColonyRewardZones), zone) !=
           std::end(kAdColonyRewardZones);
}

}  // namespace

DesktopVideoPlugin::DesktopVideoPlugin(const DesktopHost& settings) : settings_(settings) {}

bool DesktopVideoPlugin::isReady(Network network) const {
    if (playing_ != Network::None)
        return false;  // one video at a time; the next is "cached" when this one ends
    // Any value but Vungle gets the AdColony answer, so callers pass one of the two real networks.
    if (network == Network::Vungle)
        return vungleInitialised_ && settings_.isSettingTrue("Video_VungleReady");
    return adColonyInitialised_ && settings_.isSettingTrue("Video_AdColonyReady");
}

void DesktopVideoPlugin::initVungle() {
    vungleInitialised_ = true;
    // Announced only when a video is ready at this moment; a setting turned on later shows up in
    // isVungleCacheAvailable() but queues nothing here.
    if (isReady(Network::Vungle))
        due_.push_back([this] {
            if (vungleListener_)
                vungleListener_->onVungleCacheAvailable();
        });
}

bool DesktopVideoPlugin::isVungleCacheAvailable() { return isReady(Network::Vungle); }

void DesktopVideoPlugin::playVungleAd() {
    if (!isReady(Network::Vungle)) {
        engine::log("DesktopVideoPlugin: no Vungle video to play");
        return;
    }
    start(Network::Vungle, "");
}

void DesktopVideoPlugin::initAdColony() {
    adColonyInitialised_ = true;
    if (isReady(Network::AdColony))
        due_.push_back([this] {
            if (adColonyListener_)
                adColonyListener_->onAdColonyAvailabilityChange(true, kAdColonyRewardZones[0]);
        });
}

AdColonyZoneStatus DesktopVideoPlugin::getAdColonyZoneStatus(const std::string& zone) {
    if (!isRewardZone(zone))
        return AdColonyZoneStatus::Invalid;
    // Must come before the readiness check: isReady() is also false during a video, and the zone
    // would then read Off instead of Loading.
    if (playing_ != Network::None)
        return AdColonyZoneStatus::Loading;
    return isReady(Network::AdColony) ? AdColonyZoneStatus::Active : AdColonyZoneStatus::Off;
}

void DesktopVideoPlugin::showAdColonyVideo(const std::string& zone) {
    if (getAdColonyZoneStatus(zone) != AdColonyZoneStatus::Active) {
        engine::log("DesktopVideoPlugin: no AdColony video in zone %s", zone.c_str());
        return;
    }
    start(Network::AdColony, zone);
}

// Callers have checked readiness. playing_ is set right away, so a second play call in the same
// frame is refused even though the started event is still waiting.
void DesktopVideoPlugin::start(Network network, const std::string& zone) {
    playing_ = network;
    zone_ = zone;
    // strtof gives 0 for text that is no number, so such a setting plays for 0.5 s, while "12"
    // plays for 12 s.
    secondsLeft_ = std::max(0.5f, std::strtof(settings_.getSetting("Video_Seconds").c_str(), nullptr));
    due_.push_back([this, network] {
        if (network == Network::Vungle && vungleListener_)
            vungleListener_->onVungleStarted();
        if (network == Network::AdColony && adColonyListener_)
            adColonyListener_->onAdColonyStarted();
    });
}

void DesktopVideoPlugin::finish() {
    // Copied because the closure runs in a later step, when another video may have replaced both
    // fields.
    const Network network = playing_;
    const std::string zone = zone_;
    // Cleared before the closure runs, so its isReady() calls can report the next video.
    playing_ = Network::None;
    const bool completed = settings_.getSetting("Video_Outcome") == "completed";
    engine::log("DesktopVideoPlugin: video %s", completed ? "completed" : "skipped");
    due_.push_back([this, network, zone, completed] {
        if (network == Network::Vungle && vungleListener_) {
            // A skipped Vungle video sends no reward event, while AdColony below sends one either
            // way with the result in its first argument.
            if (completed)
                vungleListener_->onVungleReward();
            vungleListener_->onVungleAdViewed();
            vungleListener_->onVungleFinished();
            if (isReady(Network::Vungle))
                vungleListener_->onVungleCacheAvailable();
        }
        if (network == Network::AdColony && adColonyListener_) {
            adColonyListener_->onAdColonyReward(completed, zone);
            adColonyListener_->onAdColonyFinished();
            adColonyListener_->onAdColonyAvailabilityChange(isReady(Network::AdColony), zone);
        }
    });
}

void DesktopVideoPlugin::step(float dt) {
    std::vector<std::function<void()>> due;
    // Listeners may start a video from inside an event, which appends to due_. Swapping first
    // keeps the loop's vector unchanged and leaves the new event for the next step.
    due.swap(due_);
    for (const auto& event : due)
        event();
    if (playing_ == Network::None)
        return;
    // A video started by an event above already loses this dt. Even if that ends it at once, its
    // started event stands before the closing ones in due_.
    secondsLeft_ -= dt;
    if (secondsLeft_ <= 0)
        finish();
}

}  // namespace host
