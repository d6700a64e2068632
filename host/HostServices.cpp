#include "host/HostServices.h"

#include <atomic>

namespace host {
namespace {

// What a phone without the host activity would give: every default, nothing shown.
class SilentHost final : public HostServices {
public:
    std::string getVersion() override { return kUnknownVersion; }
    void showBanner(bool) override {}
    void setBannerPosition(int) override {}
    void showInterstitial() override {}
    void vibrate() override {}
    void trackEvent(const std::string&, const std::string&, int) override {}
    void saveImageToGallery(const std::string&) override {}
    bool isAppInstalled(const std::string&) override { return false; }
    std::string getPackageName() override { return ""; }
    std::string getOnlineConfig(const std::string&) override { return ""; }
};

SilentHost silentHost;
// Atomic only so a set at start-up is seen by whichever thread asks first.
std::atomic<HostServices*> currentHost{nullptr};

}  // namespace

HostServices& getHost() {
    HostServices* host = currentHost.load();
    return host ? *host : silentHost;
}

HostServices* setHost(HostServices* host) { return currentHost.exchange(host); }

}  // namespace host
