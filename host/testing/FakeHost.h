#pragma once

#include "host/HostServices.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

// A host for tests: records every call with its arguments, in order, under the host call's
// own name ("showAdView", "trackEvent", ...), and answers with the values scripted in its
// public fields. Arguments are recorded as text: booleans as "1"/"0", integers in decimal.
class FakeHost final : public HostServices {
public:
    struct Call {
        std::string method;
        std::vector<std::string> arguments;
        bool operator==(const Call&) const = default;
    };

    std::string getVersion() override;
    void showBanner(bool visible) override;
    void setBannerPosition(int position) override;
    void showInterstitial() override;
    void vibrate() override;
    void trackEvent(const std::string& name, const std::string& parameter, int value) override;
    void saveImageToGallery(const std::string& path) override;
    bool isAppInstalled(const std::string& packageId) override;
    std::string getPackageName() override;
    std::string getOnlineConfig(const std::string& key) override;

    // The calls to one method, in order.
    std::vector<Call> callsTo(const std::string& method) const;

    std::vector<Call> calls;

    std::string version = kUnknownVersion;
    std::string packageName;
    std::map<std::string, std::string> onlineConfig;  // a missing key answers ""
    std::set<std::string> installedApps;
};

// Makes a fake the current host for one scope and puts the previous host back afterwards.
class ScopedFakeHost {
public:
    ScopedFakeHost();
    ~ScopedFakeHost();
    ScopedFakeHost(const ScopedFakeHost&) = delete;
    ScopedFakeHost& operator=(const ScopedFakeHost&) = delete;

    FakeHost& operator*() { return fake_; }
    FakeHost* operator->() { return &fake_; }

private:
    FakeHost fake_;
    HostServices* previous_;
};

}  // namespace host
