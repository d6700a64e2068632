/*
 * Appends one record per host call to a single list and then answers from the public fields, so a
 * test can check order as well as content. Several recorded names differ from the C++ method
 * names.
 */
#include "host/testing/FakeHost.h"

namespace host {

std::string FakeHost::getVersion() {
    calls.push_back({"getVersion", {}});
    return version;
}

// Recorded as "showAdView", so callsTo("showBanner") finds nothing.
void FakeHost::showBanner(bool visible) { calls.push_back({"showAdView", {visible ? "1" : "0"}}); }

void FakeHost::setBannerPosition(int position) {
    calls.push_back({"setAdViewPos", {std::to_string(position)}});
}

void FakeHost::showInterstitial() { calls.push_back({"showInterAdView", {}}); }

void FakeHost::vibrate() { calls.push_back({"shake", {}}); }

void FakeHost::trackEvent(const std::string& name, const std::string& parameter, int value) {
    calls.push_back({"trackEvent", {name, parameter, std::to_string(value)}});
}

void FakeHost::saveImageToGallery(const std::string& path) {
    calls.push_back({"saveImageToGallery", {path}});
}

bool FakeHost::isAppInstalled(const std::string& packageId) {
    calls.push_back({"isInstallApp", {packageId}});
    return installedApps.count(packageId) > 0;
}

std::string FakeHost::getPackageName() {
    calls.push_back({"getGamePackageName", {}});
    return packageName;
}

std::string FakeHost::getOnlineConfig(const std::string& key) {
    calls.push_back({"getOnLineConfig", {key}});
    const auto found = onlineConfig.find(key);
    // Uses the iterator so that asking for a missing key does not add it to the map.
    return found == onlineConfig.end() ? std::string() : found->second;
}

std::vector<FakeHost::Call> FakeHost::callsTo(const std::string& method) const {
    std::vector<Call> matching;
    for (const Call& call : calls)
        if (call.method == method)
            matching.push_back(call);
    return matching;
}

// `fake_` is declared before `previous_`, so it is fully built when its address is handed over.
ScopedFakeHost::ScopedFakeHost() : previous_(setHost(&fake_)) {}

// Runs before `fake_` is destroyed; nested scopes must end in reverse order.
ScopedFakeHost::~ScopedFakeHost() { setHost(previous_); }

}  // namespace host
