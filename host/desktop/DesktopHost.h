#pragma once

#include "host/HostServices.h"

#include <map>
#include <string>

namespace host {

// The host of the desktop program. Its settings live in kSettingsFile in the writable
// directory, one "KEY=VALUE" a line ('#' starts a comment); a missing file is written with
// defaults that switch every optional feature on:
//   OnLine_FreeGems, OnLine_Activity, OnLine_Video, OnLine_RateUs, OnLine_Sign  online values
//   Desktop_Version         the version text           (default "1.0")
//   Desktop_PackageName     the app's own package id   (default: the game's package id)
//   Desktop_InstalledApps   comma-separated package ids that count as installed
//   Desktop_Vibration       "shake" (the overlay shakes) or "log" (a log line only)
//   Video_VungleReady, Video_AdColonyReady  "true" when that network has a video
//   Video_Outcome           "completed" (rewarded) or "skipped"
//   Video_Seconds           length of the simulated video
// An online value missing from the file reads as "" (off); the other keys fall back to their
// defaults. Tracking events are appended to kTrackingLog; the gallery is kGalleryFolder.
// Banner, interstitial and vibration only change the state below, which the overlay shows.
// Main thread only.
class DesktopHost final : public HostServices {
public:
    static constexpr const char* kSettingsFile = "desktop-host.txt";
    static constexpr const char* kTrackingLog = "tracking.log";
    static constexpr const char* kGalleryFolder = "Gallery/";

    static constexpr const char* kStorePrefix = "market://details?id=";
    static constexpr float kStoreNoticeSeconds = 2.0f;

    // Reads the settings from the writable directory as it is now, so set that first.
    DesktopHost();
    ~DesktopHost() override;

    // A store page opened: logged, and the app counts as installed at once (kept in the
    // settings file), as if the player had installed it; the overlay shows a short notice.
    void onOpenURL(const std::string& url);
    // The store notice: the package id shown and the seconds it has left (0: none).
    const std::string& getStoreNotice() const { return storeNotice_; }
    float getStoreNoticeSeconds() const { return storeNoticeSeconds_; }
    void stepStoreNotice(float dt) { storeNoticeSeconds_ = storeNoticeSeconds_ > dt ? storeNoticeSeconds_ - dt : 0; }

    // "KEY=VALUE" from the command line: overrides the file for this run only. false, with a
    // log line, when the text has no '=' or an empty key.
    bool applyOnlineOption(const std::string& keyEqualsValue);
    // The effective value of a settings key: override, file, then the built-in default.
    std::string getSetting(const std::string& key) const;
    bool isSettingTrue(const std::string& key) const { return getSetting(key) == "true"; }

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

    // What the overlay shows.
    bool isBannerShown() const { return bannerShown_; }
    int getBannerPosition() const { return bannerPosition_; }
    bool isInterstitialShown() const { return interstitialShown_; }
    void closeInterstitial() { interstitialShown_ = false; }
    // Vibrations asked for since the last call, for the overlay to shake once each.
    int takePendingShakes();

    const std::string& getWritableDirectory() const { return writable_; }

private:
    void loadSettings();
    void saveSetting(const std::string& key, const std::string& value);

    std::string writable_;  // ends with '/'
    std::map<std::string, std::string> fileSettings_;
    std::map<std::string, std::string> overrides_;
    bool bannerShown_ = false;
    int bannerPosition_ = 0;
    bool interstitialShown_ = false;
    int pendingShakes_ = 0;
    std::string storeNotice_;
    float storeNoticeSeconds_ = 0;
};

}  // namespace host
