#pragma once

#include "host/BuildSettings.h"
#include "host/HostServices.h"

#include <jni.h>

#include <string>

namespace host {

// The host on a phone: every call is a static method of the host activity class, looked up
// by name and JNI signature each time (so a host that lacks one still runs the rest). A
// missing class or method, or a Java exception, is cleared, logged in one line and answered
// with the documented default, so the next call works. Text crosses as UTF-8 in both
// directions, including characters outside the Basic Multilingual Plane.
class JniHost final : public HostServices {
public:
    // `vm` belongs to whoever started Java and outlives this host. Calls from a thread that
    // Java does not know attach it for the rest of that thread's life.
    explicit JniHost(JavaVM* vm, std::string activityClass = kHostActivityClass);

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

private:
    JavaVM* vm_;  // not owned
    std::string activityClass_;
};

}  // namespace host
