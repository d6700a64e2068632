#pragma once

#include "host/VideoPlugin.h"

#include <map>
#include <string>
#include <vector>

namespace host {

// A video plug-in for tests: records every call in order ("initVungle",
// "getAdColonyZoneStatus(zone)", ...), answers with the scripted readiness and keeps the
// registered listeners so a test can deliver the networks' events itself.
class FakeVideoPlugin final : public VideoPlugin {
public:
    void initVungle() override;
    void setVungleListener(VungleListener* listener) override;
    bool isVungleCacheAvailable() override;
    void playVungleAd() override;

    void initAdColony() override;
    void setAdColonyListener(AdColonyListener* listener) override;
    AdColonyZoneStatus getAdColonyZoneStatus(const std::string& zone) override;
    void showAdColonyVideo(const std::string& zone) override;

    // Whether any recorded call begins with `prefix` ("initAdColony", "showAdColonyVideo").
    bool wasCalled(const std::string& prefix) const;

    std::vector<std::string> calls;
    VungleListener* vungleListener = nullptr;
    AdColonyListener* adColonyListener = nullptr;

    bool vungleCached = false;
    std::map<std::string, AdColonyZoneStatus> zoneStatus;  // a missing zone answers Off
};

// Makes a fake the current plug-in for one scope and puts the previous one back afterwards.
class ScopedFakeVideoPlugin {
public:
    ScopedFakeVideoPlugin();
    ~ScopedFakeVideoPlugin();
    ScopedFakeVideoPlugin(const ScopedFakeVideoPlugin&) = delete;
    ScopedFakeVideoPlugin& operator=(const ScopedFakeVideoPlugin&) = delete;

    FakeVideoPlugin& operator*() { return fake_; }
    FakeVideoPlugin* operator->() { return &fake_; }

private:
    FakeVideoPlugin fake_;
    VideoPlugin* previous_;
};

}  // namespace host
