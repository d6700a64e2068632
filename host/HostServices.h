#pragma once

#include <string>

namespace host {

// What the game may ask of the application that hosts it: the phone's activity through JNI,
// the desktop program, or a recording fake in tests. Every call runs on the main thread.
// A host that cannot answer never fails loudly: it logs one line and gives the value
// documented beside the call, which the game treats as "off".
class HostServices {
public:
    virtual ~HostServices() = default;

    // The app's version text; kUnknownVersion when the host cannot tell.
    virtual std::string getVersion() = 0;
    // Shows or hides the host's own banner advertisement.
    virtual void showBanner(bool visible) = 0;
    // Moves the host's banner; the position code is the game's (0 is the default place).
    virtual void setBannerPosition(int position) = 0;
    virtual void showInterstitial() = 0;
    virtual void vibrate() = 0;
    // One usage-tracking event: its name, a free text parameter and an integer value.
    virtual void trackEvent(const std::string& name, const std::string& parameter, int value) = 0;
    // Copies the image file at `path` into the user's picture gallery.
    virtual void saveImageToGallery(const std::string& path) = 0;
    // Whether the app with this package id is installed; false when the host cannot tell.
    virtual bool isAppInstalled(const std::string& packageId) = 0;
    // The running app's own package id; "" when the host cannot tell.
    virtual std::string getPackageName() = 0;
    // The online configuration value of `key`; "" when the key has no value.
    virtual std::string getOnlineConfig(const std::string& key) = 0;
};

inline constexpr const char* kUnknownVersion = "1.0";

// The process-wide host. The program sets it once at start-up and keeps it alive for as long
// as it is set (the pointer does not own). Until then, and after setHost(nullptr), calls go to
// a silent host that gives every documented default. setHost returns the host set before it
// (nullptr when none), so a test can put it back.
HostServices& getHost();
HostServices* setHost(HostServices* host);

}  // namespace host
