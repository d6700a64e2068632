#pragma once

#include <optional>
#include <string>

namespace engine {
class Node;
}

// The application object: one instance for the process. Main thread only.
class GameApp {
public:
    static GameApp* getInstance();  // created on first use, never destroyed

    // ---- Launch, entering the background and returning to the foreground -------------------

    struct LaunchOptions {
        std::optional<long> seed;   // the random seed; the current time when absent
        bool contentUpdate = true;  // ask the update server for a newer content package
        std::optional<bool> houseAdsNetwork;  // reach the ad server; unset: as contentUpdate
    };
    // Once the window exists: services, screen geometry, language, first-launch defaults,
    // music, then the one scene with the logo screen running.
    bool applicationDidFinishLaunching();
    bool applicationDidFinishLaunching(const LaunchOptions& options);
    // Pause and resume the engine and the music, except while a rewarded video plays.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // Ends the running game so that it can be launched again in this process (the desktop
    // program, tests, benchmarks): every screen cleans up as a switch would, the director is
    // reset, the screen switcher, the layer list and the loaded sheets go, and the store is
    // flushed and closed. The renderer stays installed.
    void applicationWillTerminate();

    // ---- The host: advertisements, tracking, gallery, online values, store, vibration ------

    // The house banner of the advertising service, as banner routing needs it. The service
    // installs one with setHouseBanner; until then only the host's banner is routed.
    class HouseBanner {
    public:
        virtual ~HouseBanner() = default;
        virtual void setParent(engine::Node* parent) = 0;
        virtual void setVisible(bool visible) = 0;
        virtual void setPositionMode(int mode) = 0;
    };
    void setHouseBanner(HouseBanner* banner);  // not owned; the service outlives its use here

    // Records the wanted visibility, hands `parent` to the house banner, then re-routes.
    void setAdView(bool visible, engine::Node* parent);
    // Records the position, sets the house banner's mode (1 for 1, 5 for 2, else 2) and moves
    // the host's banner.
    void setAdPos(int pos);
    // Source 1 shows the house banner and hides the host's; any other the reverse.
    void updateAdView();
    // The house advertising's banner-refresh callback: whether it has a banner to show.
    void onBannerRefresh(bool hasHouseAd);
    int getBannerSource() const { return bannerSource_; }  // 0 at start, 1 house, 2 host
    bool isBannerVisible() const { return bannerVisible_; }
    int getBannerPos() const { return bannerPos_; }

    void showInterAD();  // every call asks the host, no throttling
    void trackEvent(const std::string& name);
    // `value` is truncated toward zero, and held inside the integer range.
    void trackEventWithParams(const std::string& name, float value, const std::string& param);
    void saveImageToPhotos(const std::string& path);
    bool isInstallApp(const std::string& id);
    std::string getTargetPlatformString();  // the app's own package id, "" when unknown

    // Online configuration values; an absent value reads as "", false and 0.
    std::string getOnLineConfig_String(const std::string& key);
    bool getOnLineConfig_Bool(const std::string& key);  // exactly "true"
    // Leading white space and one sign, then decimal digits up to the first other character;
    // 0 without digits; held inside the integer range.
    int getOnLineConfig_Int(const std::string& key);

    void openURL(const std::string& url);
    void openAppToStore(const std::string& url);
    void openRateUS();  // this game's store page
    std::string getCurrentAppVersion();  // "1.0" when the host cannot tell
    void deviceVibrate();
    bool getIsVibrateEnable() const { return true; }

    // ---- Random helpers over the C library's 48-bit generator (lrand48) --------------------

    // Uniform in [min, max] (min when max < min).
    int getRandomInt(int min, int max);
    // True with a probability of about `percent` per cent.
    bool getRandomBool(float percent);

private:
    GameApp() = default;

    int bannerSource_ = 0;
    bool bannerVisible_ = false;
    int bannerPos_ = 0;
    HouseBanner* houseBanner_ = nullptr;
};
