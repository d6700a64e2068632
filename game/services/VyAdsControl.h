#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RetainVector.h"
#include "engine/base/Retained.h"
#include "game/app/GameApp.h"
#include "game/services/VyAdsRecords.h"

#include <functional>
#include <mutex>
#include <string>

namespace engine {
class Node;
}
namespace tinyxml2 {
class XMLDocument;
}
class VyAdsView;

// The game's own banner advertising. From the settings file it learns the advertisement types,
// their sizes and how often each is drawn; every refresh interval it draws a type. For the
// house type "VyAd" it asks the type's server for an advertisement, keeps the picture in a
// small cache in the writable directory and shows it in its banner layer; for another type it
// reports that no house banner is up, and the application shows the host's banner instead.
// It also prepares one full-screen advertisement at launch. Main thread only; the mutexes
// guard the parsed lists and the cache against the network layer.
class VyAdsControl : public engine::Ref, public GameApp::HouseBanner {
public:
    static constexpr const char* kHouseType = "VyAd";
    static constexpr const char* kDefaultSettingsFile = "DefaultAdSettings_android.xml";
    static constexpr const char* kSettingsFile = "VyAdSettings.xml";  // in the writable directory
    static constexpr const char* kCacheFile = "VyAdsLocal.xml";       // in the writable directory
    static constexpr int kCacheLimit = 20;
    static constexpr int kBannerRequestTag = 101;
    static constexpr int kFullScreenRequestTag = 102;
    static constexpr float kRequestTimeout = 20.0f;
    static constexpr float kDownloadTimeout = 30.0f;

    using RefreshCallback = std::function<void(bool hasHouseBanner)>;

    static VyAdsControl* getInstance();  // created on first use, kept for the process

    // Keeps the callback and the flag, loads the cache, reads the settings, creates the hidden
    // banner layer, starts the counter at the refresh interval (so the first tick refreshes)
    // and schedules the tick once. Then fetches newer settings once, when an address is set.
    void initAdControl(RefreshCallback callback, bool test);
    // The address newer settings are fetched from at initAdControl ("" = never); a build
    // setting by default.
    void setSettingsURL(const std::string& url) { settingsURL_ = url; }
    // Off: nothing is asked of any server (runs that must repeat exactly); the draw, the
    // routing and the cached pictures work as ever.
    void setNetworkEnabled(bool enabled) { networkEnabled_ = enabled; }

    void onSecondEvent(float dt);

    // ---- the banner layer
    void setBannerViewParent(engine::Node* node);  // nullptr: the running scene
    void setBannerViewVisible(bool visible);
    void setBannerViewPosMode(int mode);
    void setBannerViewPos(const engine::Vec2& position);
    VyAdsView* getBannerView() const { return bannerView_.get(); }
    bool isBannerViewVisible() const { return bannerVisible_; }

    // GameApp's banner routing.
    void setParent(engine::Node* parent) override { setBannerViewParent(parent); }
    void setVisible(bool visible) override { setBannerViewVisible(visible); }
    void setPositionMode(int mode) override { setBannerViewPosMode(mode); }

    // ---- the full-screen advertisement
    void prepareFullScreenAd();
    // When it is ready: a VyAdsFullScreenView under `node` (nullptr: the running scene).
    // Returns whether one was shown.
    bool showFullScreenAd(engine::Node* node);
    bool isFullScreenReady() const { return fullScreenReady_; }

    // ---- accessors
    float getRefreshInterval() const { return refreshInterval_; }
    float getIntervalAfterFailed() const { return intervalAfterFailed_; }
    float getFullScreenWait() const { return fullScreenWait_; }
    bool isTestMode() const { return test_; }
    const std::string& getCurrentType() const { return currentType_; }
    bool isHouseBannerUp() const { return houseBannerUp_; }
    const std::string& getHouseServer() const { return houseServer_; }
    const std::string& getBannerSizeName() const { return bannerSizeName_; }
    const std::string& getAdditionalAppId() const { return additionalAppId_; }
    const std::string& getAdditionalUnitId() const { return additionalUnitId_; }
    const std::string& getDefaultAppId() const { return defaultAppId_; }
    const std::string& getDefaultUnitId() const { return defaultUnitId_; }
    const std::string& getClickURL() const { return clickURL_; }
    const std::string& getImageURL() const { return imageURL_; }
    const std::string& getFullScreenRequestURL() const { return fullScreenRequestURL_; }
    const std::string& getFullScreenSizeName() const { return fullScreenSizeName_; }
    const std::string& getFullScreenClickURL() const { return fullScreenClickURL_; }
    const std::string& getFullScreenImageURL() const { return fullScreenImageURL_; }
    const std::string& getFullScreenImageFile() const { return fullScreenImageFile_; }
    const engine::RetainVector<AdTypeDesc>& getAdTypes() const { return adTypes_; }
    const engine::RetainVector<VyAdsCulture>& getCultures() const { return cultures_; }
    const engine::RetainVector<VyAdsSize>& getFullScreenSizes() const { return fullScreenSizes_; }
    VyAdsCulture* getCurrentCulture() const { return currentCulture_.get(); }
    const engine::RetainVector<VyAdsAdStorageInfo>& getCache() const { return cache_; }

    // ---- the steps, for tests and tools
    // Parses settings text; false (nothing changed) when it has no root element.
    bool parseSettings(const std::string& text, const std::string& fileName);
    void refreshBanner();
    // The index of the entry drawn for u in [0, 1) by the weights; -1 when the weights add
    // up to 0 or there are no entries.
    static int drawEntry(const VyAdsCulture& culture, double u);
    // The cache file name of an image link: its MD5 in hex and the link's picture extension;
    // "" when the link names no picture kind that is kept (".gif").
    static std::string imageFileName(const std::string& imageURL);
    // server + "&wh=..&w=..&h=..&p=..&o=..&m=test|live"
    std::string bannerRequestURL(const std::string& server, const VyAdsSize& size) const;
    // server + "&wh=..&w=..&h=..&p=.." + "&o=&m=live"
    std::string fullScreenRequestURL(const std::string& server, const VyAdsSize& size) const;
    // The image cache index: read from kCacheFile as a launch reads it (bad entries dropped,
    // pruned to the limit), and written back whole as a new picture writes it.
    void reloadCache() { loadCache(); }
    void storeCache();
    // Forgets everything loaded, as at process start (tests run several launches).
    void resetForTests();
    // Development previews without a server (the gallery): a picture of the resources shown
    // as the house banner at once, or as the full-screen advertisement under `node`.
    bool previewBanner(const std::string& picture, const std::string& clickURL);
    bool previewFullScreenAd(const std::string& picture, const std::string& clickURL, engine::Node* node);

private:
    VyAdsControl();
    ~VyAdsControl() override;

    void readSettings();
    bool parseSettingsFile(const std::string& path, const std::string& fileName);
    void fetchSettings();
    void requestBannerAd(const std::string& server, const VyAdsSize& size);
    void onBannerAnswer(int code, const char* body);
    void onFullScreenAnswer(int code, const char* body);
    // A cached usable file for the link, or ""; drops an entry whose file is gone or bad.
    std::string cachedImageFor(const std::string& imageURL);
    void downloadImage(const std::string& imageURL, bool fullScreen);
    void onImageDownloaded(int code, const std::string& imageURL, const std::string& fileName, bool fullScreen);
    void addToCache(const std::string& imageURL, const std::string& fileName);
    void loadCache();
    void pruneCache();
    void saveCache();
    void showBannerImage(const std::string& clickURL, const std::string& fileName);
    bool hasBannerPicture() const;

    // Settings
    float refreshInterval_ = 60.0f;
    float intervalAfterFailed_ = 60.0f;
    float fullScreenWait_ = 5.0f;
    bool test_ = false;
    RefreshCallback callback_;
    engine::RetainVector<AdTypeDesc> adTypes_;
    engine::RetainVector<VyAdsCulture> cultures_;
    engine::RetainVector<VyAdsSize> fullScreenSizes_;
    engine::Retained<VyAdsCulture> currentCulture_;
    std::string settingsURL_;
    bool networkEnabled_ = true;
    bool settingsPending_ = false;  // fetched settings wait in kSettingsFile for the next tick

    // The banner
    std::string currentType_;
    bool houseBannerUp_ = false;
    std::string houseServer_;
    std::string bannerSizeName_;
    std::string additionalAppId_;
    std::string additionalUnitId_;
    std::string defaultAppId_;
    std::string defaultUnitId_;
    std::string clickURL_;
    std::string imageURL_;

    // The full-screen advertisement
    std::string fullScreenRequestURL_;
    std::string fullScreenSizeName_;
    std::string fullScreenClickURL_;
    std::string fullScreenImageURL_;
    std::string fullScreenImageFile_;
    bool fullScreenReady_ = false;

    // The image cache, oldest first, and its document
    engine::RetainVector<VyAdsAdStorageInfo> cache_;
    tinyxml2::XMLDocument* cacheDocument_ = nullptr;  // owned

    engine::Retained<VyAdsView> bannerView_;
    bool bannerVisible_ = false;
    float seconds_ = 0.0f;
    bool secondEventScheduled_ = false;

    // Busy flags
    bool settingsRequest_ = false;
    bool bannerRequest_ = false;
    bool fullScreenRequest_ = false;
    bool bannerImageDownload_ = false;
    bool fullScreenImageDownload_ = false;

    std::mutex settingsMutex_;
    std::mutex bannerAnswerMutex_;
    std::mutex fullScreenAnswerMutex_;
    std::mutex bannerDownloadMutex_;
    std::mutex fullScreenDownloadMutex_;
    std::mutex cacheMutex_;
};
