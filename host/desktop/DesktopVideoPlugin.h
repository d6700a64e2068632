#pragma once

#include "host/VideoPlugin.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

class DesktopHost;

// Simulated video networks for the desktop program. Readiness and outcome come from the
// host's settings (Video_VungleReady, Video_AdColonyReady, Video_Outcome, Video_Seconds); a
// video is a countdown of Video_Seconds of game time that the overlay shows. Events reach the
// listeners at the start of the next step, as a real network's arrive later, never from
// inside the call that caused them. Main thread only.
class DesktopVideoPlugin final : public VideoPlugin {
public:
    enum class Network { None, Vungle, AdColony };

    // `settings` is kept alive by the program for as long as this plug-in.
    explicit DesktopVideoPlugin(const DesktopHost& settings);

    void initVungle() override;
    void setVungleListener(VungleListener* listener) override { vungleListener_ = listener; }
    bool isVungleCacheAvailable() override;
    void playVungleAd() override;

    void initAdColony() override;
    void setAdColonyListener(AdColonyListener* listener) override { adColonyListener_ = listener; }
    AdColonyZoneStatus getAdColonyZoneStatus(const std::string& zone) override;
    void showAdColonyVideo(const std::string& zone) override;

    // Delivers the events that are due and advances the playing video by dt seconds. The
    // overlay calls it every frame.
    void step(float dt);
    Network getPlaying() const { return playing_; }
    float getSecondsLeft() const { return secondsLeft_; }

private:
    void start(Network network, const std::string& zone);
    void finish();
    bool isReady(Network network) const;

    const DesktopHost& settings_;
    VungleListener* vungleListener_ = nullptr;
    AdColonyListener* adColonyListener_ = nullptr;
    bool vungleInitialised_ = false;
    bool adColonyInitialised_ = false;
    Network playing_ = Network::None;
    std::string zone_;
    float secondsLeft_ = 0;
    std::vector<std::function<void()>> due_;  // events for the next step, in order
};

}  // namespace host
