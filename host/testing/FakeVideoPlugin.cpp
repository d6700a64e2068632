/*
 * Records each call as one string, with the zone in parentheses where there is one, and answers
 * from scripted fields. It stores the listeners but does not call them.
 */
#include "host/testing/FakeVideoPlugin.h"

namespace host {

void FakeVideoPlugin::initVungle() { calls.push_back("initVungle"); }

void FakeVideoPlugin::setVungleListener(VungleListener* listener) {
    calls.push_back("setVungleListener");
    vungleListener = listener;
}

bool FakeVideoPlugin::isVungleCacheAvailable() {
    calls.push_back("isVungleCacheAvailable");
    return vungleCached;
}

void FakeVideoPlugin::playVungleAd() { calls.push_back("playVungleAd"); }

void FakeVideoPlugin::initAdColony() { calls.push_back("initAdColony"); }

void FakeVideoPlugin::setAdColonyListener(AdColonyListener* listener) {
    calls.push_back("setAdColonyListener");
    adColonyListener = listener;
}

AdColonyZoneStatus FakeVideoPlugin::getAdColonyZoneStatus(const std::string& zone) {
    calls.push_back("getAdColonyZoneStatus(" + zone + ")");
    const auto found = zoneStatus.find(zone);
    // The lookup leaves the script unchanged for an unknown zone.
    return found == zoneStatus.end() ? AdColonyZoneStatus::Off : found->second;
}

void FakeVideoPlugin::showAdColonyVideo(const std::string& zone) {
    calls.push_back("showAdColonyVideo(" + zone + ")");
}

// rfind with position 0 tests only the start of the string. "showAdColonyVideo(1" therefore also
// matches zone 12, and an empty prefix matches as soon as one call is recorded.
bool FakeVideoPlugin::wasCalled(const std::string& prefix) const {
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// `fake_` is declared first, so it exists before it is installed as the plug-in.
ScopedFakeVideoPlugin::ScopedFakeVideoPlugin() : previous_(setVideoPlugin(&fake_)) {}

ScopedFakeVideoPlugin::~ScopedFakeVideoPlugin() { setVideoPlugin(previous_); }

}  // namespace host
