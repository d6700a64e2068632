/*
 * Runs banner and full-screen advertisements from an XML settings file and a one-second tick.
 * initAdControl loads the picture index and the settings, creates the view and starts the tick;
 * each due refresh draws an advertisement type by weight, and the house type then goes from server
 * request to answer, to a cached or downloaded picture, to the view. Full-screen advertisements
 * take the same road but, once ready, wait for showFullScreenAd. The settings lists and the
 * picture index each have a mutex, and busy flags keep a second request or download of one kind
 * from starting while the first is out.
 */
#include "game/services/VyAdsControl.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"
#include "game/services/VyAdsAnswer.h"
#include "game/services/VyAdsFullScreenView.h"
#include "game/services/VyAdsView.h"
#include "game/services/VyBaseManagement.h"
#include "game/services/VyDownloader.h"
#include "game/services/VyNetwork.h"

#include <openssl/evp.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kSecondEventKey = "VyAdsControl::onSecondEvent";
// The download lands under this name and replaces kSettingsFile only after it has parsed, so a
// broken answer does not overwrite working settings.
constexpr const char* kFetchedSettingsFile = VyDownloader::kAdSettingsStagingName;
constexpr float kMinimumInterval = 10.0f;
constexpr int kBannerZOrder = 9999;
// Outside input stays small: larger files are refused before they are read or decoded.
constexpr std::uintmax_t kMaxSettingsBytes = 256 * 1024;
constexpr std::uintmax_t kMaxImageBytes = 4 * 1024 * 1024;
constexpr int kMaxImagePixels = 4096;  // per side

std::string writable(const std::string& name) { return engine::FileUtils::getInstance().getWritablePath() + name; }

// 0 stands for every failure: missing, not a regular file, or a size that cannot be read. Callers
// therefore treat an empty file and an absent one alike.
std::uintmax_t fileSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // file_size reports an error as the largest value of its type, which must not pass for a real
    // size.
    return error ? 0 : size;
}

bool exists(const std::string& path) { return fileSize(path) > 0; }

// An empty result means missing, empty or over the limit; a file of exactly the limit is still
// read.
std::string readBounded(const std::string& path, std::uintmax_t limit) {
    const std::uintmax_t size = fileSize(path);
    if (size == 0 || size > limit)
        return "";
    return engine::FileUtils::getInstance().getStringFromFile(path);
}

// A picture the banner can show: a bounded file that decodes to a bounded size.
bool isUsableImage(const std::string& path, std::string* why) {
    const std::uintmax_t size = fileSize(path);
    if (size == 0) {
        *why = "missing or empty";
        return false;
    }
    if (size > kMaxImageBytes) {
        *why = "larger than " + std::to_string(kMaxImageBytes) + " bytes";
        return false;
    }
    // Decoding is the real test, since the extension was taken from the link and says nothing
    // about the bytes.
    const engine::Texture2D::DecodedImage image = engine::Texture2D::decodeImageFile(path);
    if (!image.error.empty()) {
        *why = image.error;
        return false;
    }
    if (image.pixelsWide > kMaxImagePixels || image.pixelsHigh > kMaxImagePixels) {
        *why = "larger than " + std::to_string(kMaxImagePixels) + " pixels a side";
        return false;
    }
    return true;
}

// Cache file names are ours: 32 hex digits and a picture extension, nothing that leaves
// the writable directory.
bool isCacheFileName(const std::string& name) {
    // The first dot must be at index 32 and the rest must equal an extension exactly, so "a.png"
    // and 32 digits followed by ".png.bak" are both refused.
    const auto dot = name.find('.');
    if (dot != 32)
        return false;
    // imageFileName writes lower-case digits only, so upper case is refused. The casts matter: the
    // ctype functions are undefined for a negative char.
    for (std::size_t i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    const std::string extension = name.substr(dot);
    return extension == ".png" || extension == ".jpg" || extension == ".tif" || extension == ".webp";
}

// A link as a server writes one: no control characters. XML reads a carriage return back as a
// line feed, so a link holding one would not match itself once the index is saved and read.
bool isPlainLink(const std::string& url) {
    return !url.empty() && std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

const char* childText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

std::string attribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// An attribute that is absent keeps the value; one that does not parse is logged and keeps it.
void readFloat(const tinyxml2::XMLElement* element, const char* name, float& value, const std::string& file) {
    const char* text = element->Attribute(name);
    if (!text)
        return;
    float parsed = 0;
    // NaN or infinity would upset the interval comparison in onSecondEvent, so they are refused
    // like any other bad number.
    if (element->QueryFloatAttribute(name, &parsed) != tinyxml2::XML_SUCCESS || !std::isfinite(parsed)) {
        engine::log("VyAdsControl: %s: <%s %s=\"%s\">: not a number", file.c_str(), element->Name(), name, text);
        return;
    }
    value = parsed;
}

void readInt(const tinyxml2::XMLElement* element, const char* name, int& value, const std::string& file) {
    const char* text = element->Attribute(name);
    if (!text)
        return;
    int parsed = 0;
    if (element->QueryIntAttribute(name, &parsed) != tinyxml2::XML_SUCCESS) {
        engine::log("VyAdsControl: %s: <%s %s=\"%s\">: not a number", file.c_str(), element->Name(), name, text);
        return;
    }
    value = parsed;
}

// Either the measures or the name is enough, and the first match wins; nullptr means the type
// cannot be used for a banner.
VyAdsSize* bannerSizeOf(const AdTypeDesc& type) {
    for (VyAdsSize* size : type.sizes)
        if ((size->width == 480 && size->height == 80) || size->name == "480_80")
            return size;
    return nullptr;
}

std::string lowerCased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Begins with "&", so the server string from the settings has to bring its own "?". A size named
// 480_80 gives "&wh=480_80&w=480&h=80&p=" followed by the platform code.
std::string sizeQuery(const VyAdsSize& size) {
    return "&wh=" + size.name + "&w=" + std::to_string(size.width) + "&h=" + std::to_string(size.height) +
           "&p=" + VyBaseManagement::getInstance()->getPlatformCode();
}

}  // namespace

// ---- records ---------------------------------------------------------------------------------

template <typename T>
static T* createRecord() {
    // A derived type can reach a protected constructor of T, which a plain new T here could not.
    struct Made : T {};
    T* record = new Made();
    record->autorelease();
    return record;
}

VyAdsSize* VyAdsSize::create() { return createRecord<VyAdsSize>(); }
AdTypeDesc* AdTypeDesc::create() { return createRecord<AdTypeDesc>(); }
VyAdsProbabilities* VyAdsProbabilities::create() { return createRecord<VyAdsProbabilities>(); }
VyAdsCulture* VyAdsCulture::create() { return createRecord<VyAdsCulture>(); }
VyAdsAdStorageInfo* VyAdsAdStorageInfo::create(const std::string& imageUrl, const std::string& imageFile) {
    VyAdsAdStorageInfo* info = createRecord<VyAdsAdStorageInfo>();
    info->imageUrl = imageUrl;
    info->imageFile = imageFile;
    return info;
}

// ---- the control -----------------------------------------------------------------------------

VyAdsControl* VyAdsControl::getInstance() {
    static VyAdsControl* instance = new VyAdsControl();  // owns its first reference forever
    return instance;
}

VyAdsControl::VyAdsControl() : cacheDocument_(new tinyxml2::XMLDocument()) {}

VyAdsControl::~VyAdsControl() { delete cacheDocument_; }

// Also the first step of initAdControl. The view leaves its scene before the reference is dropped,
// and each mutex is held only while its own data is cleared. The callback, the test flag and the
// tick registration are left as they are.
void VyAdsControl::resetForTests() {
    if (bannerView_ && bannerView_->getParent())
        bannerView_->removeFromParentAndCleanup(true);
    bannerView_.reset();
    {
        std::lock_guard lock(settingsMutex_);
        adTypes_.clear();
        cultures_.clear();
        fullScreenSizes_.clear();
        currentCulture_.reset();
    }
    {
        std::lock_guard lock(cacheMutex_);
        cache_.clear();
        cacheDocument_->Clear();
    }
    refreshInterval_ = intervalAfterFailed_ = 60.0f;
    fullScreenWait_ = 5.0f;
    currentType_ = houseServer_ = bannerSizeName_ = additionalAppId_ = additionalUnitId_ = "";
    defaultAppId_ = defaultUnitId_ = clickURL_ = imageURL_ = "";
    fullScreenRequestURL_ = fullScreenSizeName_ = fullScreenClickURL_ = fullScreenImageURL_ = fullScreenImageFile_ = "";
    houseBannerUp_ = fullScreenReady_ = bannerVisible_ = settingsPending_ = false;
    settingsRequest_ = bannerRequest_ = fullScreenRequest_ = bannerImageDownload_ = fullScreenImageDownload_ = false;
    seconds_ = 0;
}

void VyAdsControl::initAdControl(RefreshCallback callback, bool test) {
    resetForTests();  // a launch after another in this process starts from nothing as well
    VyNetwork::cancelRequestByTag(kBannerRequestTag);
    VyNetwork::cancelRequestByTag(kFullScreenRequestTag);
    callback_ = std::move(callback);
    test_ = test;
    loadCache();
    readSettings();
    bannerView_ = VyAdsView::create();
    bannerView_->setVisible(false);
    // Starts full, so the first tick already refreshes: with an interval of 60, 60 + 1 is above
    // 60. Later rounds count up from 0.
    seconds_ = refreshInterval_;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Also asks the scheduler: a director reset drops every callback, and the tick must run.
    if (!secondEventScheduled_ || !scheduler->isScheduled(kSecondEventKey, this)) {
        secondEventScheduled_ = true;
        scheduler->schedule([this](float dt) { onSecondEvent(dt); }, this, 1.0f, false, kSecondEventKey);
    }
    fetchSettings();
}

// Fetched settings are taken over here rather than in the download's callback, and before the
// refresh that may follow in the same tick, so that refresh already draws from the new lists.
void VyAdsControl::onSecondEvent(float) {
    if (settingsPending_) {
        settingsPending_ = false;
        readSettings();
    }
    seconds_ += 1.0f;
    // Strictly above, so counting from 0 an interval of 10 refreshes on the eleventh tick.
    if (seconds_ > refreshInterval_) {
        seconds_ = 0;
        refreshBanner();
    }
    if (!bannerView_)
        return;
    // Taken before the update, so this report is made only on the tick where a picture appears in
    // an empty view, not on each later one.
    const bool hadPicture = bannerView_->getBannerSprite() != nullptr;
    bannerView_->onUpdateAdView();
    if (!hadPicture && bannerView_->getBannerSprite() && houseBannerUp_ && callback_)
        callback_(true);
}

// ---- settings --------------------------------------------------------------------------------

void VyAdsControl::readSettings() {
    // The downloaded settings win over the shipped ones. A downloaded file that cannot be parsed
    // is deleted, so the next start does not stumble over it again; when both fail, the values
    // held so far stay.
    const std::string downloaded = writable(kSettingsFile);
    if (exists(downloaded)) {
        if (parseSettingsFile(downloaded, kSettingsFile))
            return;
        engine::log("VyAdsControl: %s cannot be parsed; deleted, the default settings are read", kSettingsFile);
        std::remove(downloaded.c_str());
    }
    const std::string shipped = engine::FileUtils::getInstance().fullPathForFilename(kDefaultSettingsFile);
    if (shipped.empty()) {
        engine::log("can't find file(%s)", kDefaultSettingsFile);
        return;
    }
    if (!parseSettingsFile(shipped, kDefaultSettingsFile))
        engine::log("VyAdsControl: %s cannot be parsed; no house banner", kDefaultSettingsFile);
}

bool VyAdsControl::parseSettingsFile(const std::string& path, const std::string& fileName) {
    const std::string text = readBounded(path, kMaxSettingsBytes);
    return !text.empty() && parseSettings(text, fileName);
}

bool VyAdsControl::parseSettings(const std::string& text, const std::string& file) {
    tinyxml2::XMLDocument document;
    // Checked before anything is cleared, so a bad text leaves the settings in use untouched.
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return false;

    std::lock_guard lock(settingsMutex_);
    // Replaced as a whole: a reader that takes the mutex sees the old lists or the new ones, not a
    // mix.
    adTypes_.clear();
    cultures_.clear();
    fullScreenSizes_.clear();
    currentCulture_.reset();
    for (const tinyxml2::XMLElement* section = document.RootElement()->FirstChildElement(); section;
         section = section->NextSiblingElement()) {
        const std::string name = section->Name();
        if (name == "Common") {
            readFloat(section, "Interval", refreshInterval_, file);
            // An Interval of 3 becomes 10. An absent one keeps the value held before, which need
            // not be the built-in 60.
            refreshInterval_ = std::max(refreshInterval_, kMinimumInterval);
            readFloat(section, "IntervalAfterFailed", intervalAfterFailed_, file);
            readFloat(section, "FullScreenWait", fullScreenWait_, file);
        } else if (name == "AdTypes") {
            for (const tinyxml2::XMLElement* element = section->FirstChildElement("AdType"); element;
                 element = element->NextSiblingElement("AdType")) {
                AdTypeDesc* type = AdTypeDesc::create();
                type->name = attribute(element, "Name");
                type->server = attribute(element, "Server");
                for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
                     child = child->NextSiblingElement()) {
                    VyAdsSize* size = VyAdsSize::create();
                    size->name = attribute(child, "WH");
                    readInt(child, "Width", size->width, file);
                    readInt(child, "Height", size->height, file);
                    size->appId = attribute(child, "AppID");
                    size->secondaryId = attribute(child, "SecondaryID");
                    size->fullScreen = attribute(child, "IsFullScreen") == "true";
                    type->sizes.pushBack(size);
                    if (type->name == "PubCenter" && size->name == "480_80") {
                        defaultAppId_ = size->appId;
                        defaultUnitId_ = size->secondaryId;
                    }
                    // A size of 480 by 800 or more qualifies by its measures, and a smaller one
                    // only through IsFullScreen; 480 by 80 without the flag stays a banner size.
                    if (type->name == kHouseType && ((size->width >= 480 && size->height >= 800) || size->fullScreen))
                        fullScreenSizes_.pushBack(size);
                }
                if (type->name == kHouseType)
                    fullScreenRequestURL_ = type->server;
                if (!bannerSizeOf(*type))
                    engine::log("VyAdsControl: %s: <AdType Name=\"%s\">: no 480 x 80 banner size", file.c_str(),
                                type->name.c_str());
                adTypes_.pushBack(type);
            }
        } else if (name == "CultureDescriptors") {
            for (const tinyxml2::XMLElement* element = section->FirstChildElement(); element;
                 element = element->NextSiblingElement()) {
                VyAdsCulture* culture = VyAdsCulture::create();
                culture->name = attribute(element, "CultureName");
                readInt(element, "FullScreenProbability", culture->fullScreenProbability, file);
                for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
                     child = child->NextSiblingElement()) {
                    VyAdsProbabilities* entry = VyAdsProbabilities::create();
                    entry->adType = attribute(child, "AdType");
                    readInt(child, "Probability", entry->probability, file);
                    if (entry->probability < 0) {
                        engine::log("VyAdsControl: %s: <%s AdType=\"%s\">: negative Probability counts as 0",
                                    file.c_str(), child->Name(), entry->adType.c_str());
                        entry->probability = 0;
                    }
                    entry->alternateAdType = attribute(child, "AlternateAdType");
                    culture->entries.pushBack(entry);
                }
                cultures_.pushBack(culture);
                // "default" wins wherever it stands; without it the last culture is current. For
                // en, default, fr the choice moves from en to default, and fr leaves it there.
                if (culture->name == "default" || !currentCulture_ || currentCulture_->name != "default")
                    currentCulture_ = culture;
            }
        }
    }
    // Entries naming no type draw nothing; said once, here.
    for (const VyAdsCulture* culture : cultures_)
        for (const VyAdsProbabilities* entry : culture->entries)
            if (std::none_of(adTypes_.begin(), adTypes_.end(),
                             [entry](const AdTypeDesc* type) { return type->name == entry->adType; }))
                engine::log("VyAdsControl: %s: <%s> entry AdType=\"%s\": no such type", file.c_str(),
                            culture->name.c_str(), entry->adType.c_str());
    return true;
}

// Downloads to the staging name, checks the text, then renames it over the settings file and
// leaves the reading to the next tick. Each failure removes the staged file and keeps the settings
// in use.
void VyAdsControl::fetchSettings() {
    if (settingsURL_.empty() || settingsRequest_ || !networkEnabled_)
        return;
    settingsRequest_ = true;
    const std::string key = VyBaseManagement::getInstance()->getAdSettingsKey();
    const std::string url = settingsURL_ + (settingsURL_.find('?') == std::string::npos ? "?" : "&") + "key=" +
                            VyBaseManagement::URLEncode(key);
    VyDownloader::downloadFile(
        url.c_str(), kFetchedSettingsFile,
        [this](int code, const char*) {
            settingsRequest_ = false;
            const std::string fetched = writable(kFetchedSettingsFile);
            if (code != kVyResultSuccess) {
                std::remove(fetched.c_str());
                return;  // no server: the settings we have stay
            }
            const std::string text = readBounded(fetched, kMaxSettingsBytes);
            tinyxml2::XMLDocument document;
            if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
                !document.RootElement()) {
                engine::log("VyAdsControl: the fetched settings cannot be parsed; deleted");
                std::remove(fetched.c_str());
                return;
            }
            if (std::rename(fetched.c_str(), writable(kSettingsFile).c_str()) != 0) {
                engine::log("VyAdsControl: cannot keep the fetched settings");
                std::remove(fetched.c_str());
                return;
            }
            settingsPending_ = true;
        },
        kDownloadTimeout);
}

// ---- the draw and the banner -----------------------------------------------------------------

int VyAdsControl::drawEntry(const VyAdsCulture& culture, double u) {
    // Picks an index with a chance proportional to its weight, or -1 when no weight is above 0.
    // With weights 30, 0 and 70 the total is 100; u = 0.5 gives r = 50, which lies past 0..29 and
    // the empty second range, inside 30..99, so index 2 is returned.
    long long total = 0;
    for (const VyAdsProbabilities* entry : culture.entries)
        total += std::max(entry->probability, 0);
    if (total <= 0)
        return -1;
    // The clamp covers a u outside the expected range: u = 1 would give r = total, past the last
    // range, and becomes total - 1.
    const long long r = std::clamp(static_cast<long long>(std::floor(u * static_cast<double>(total))), 0LL, total - 1);
    long long before = 0;
    for (std::size_t i = 0; i < culture.entries.size(); ++i) {
        const long long weight = std::max(culture.entries[i]->probability, 0);
        if (before <= r && r < before + weight)
            return static_cast<int>(i);
        before += weight;
    }
    return -1;
}

// Draws a type for the current culture and acts on it. The house type sends a request and may
// still have nothing to show; any other type only has its two IDs stored, and the callback gets
// false. A culture without any weight reports false as well.
void VyAdsControl::refreshBanner() {
    // Both are retained under the lock because a settings read may clear the lists; the request
    // and the callback run after the lock is released.
    engine::Retained<AdTypeDesc> type;
    engine::Retained<VyAdsSize> size;
    {
        std::lock_guard lock(settingsMutex_);
        const int drawn = currentCulture_ ? drawEntry(*currentCulture_, drand48()) : -1;
        if (drawn < 0) {
            houseBannerUp_ = false;
        } else {
            const std::string& typeName = currentCulture_->entries[static_cast<std::size_t>(drawn)]->adType;
            for (AdTypeDesc* candidate : adTypes_)
                if (candidate->name == typeName) {
                    type = candidate;
                    break;
                }
            if (!type)
                return;  // logged when the settings were read
            size = bannerSizeOf(*type);
            if (!size)
                return;
        }
    }
    // Still empty only when nothing could be drawn; the two early returns above leave the banner
    // and the callback alone.
    if (!type) {
        if (callback_)
            callback_(false);
        return;
    }
    currentType_ = type->name;
    if (type->name == kHouseType) {
        houseBannerUp_ = true;
        houseServer_ = type->server;
        bannerSizeName_ = size->name;
        requestBannerAd(houseServer_, *size);
    } else {
        houseBannerUp_ = false;
        additionalAppId_ = size->appId;
        additionalUnitId_ = size->secondaryId;
    }
    // The house type with nothing to show yet keeps the host's banner up: without a server the
    // banner place never stands empty. The picture's arrival reports it (onSecondEvent).
    if (callback_)
        callback_(houseBannerUp_ && hasBannerPicture());
}

bool VyAdsControl::hasBannerPicture() const {
    return bannerView_ && (bannerView_->getBannerSprite() || bannerView_->needsRefresh());
}

std::string VyAdsControl::bannerRequestURL(const std::string& server, const VyAdsSize& size) const {
    return server + sizeQuery(size) + "&o=" + VyBaseManagement::getInstance()->getDeviceID() + "&m=" +
           (test_ ? "test" : "live");
}

// The same query as the banner's, but the device ID stays empty and the mode is "live" even in a
// test run.
std::string VyAdsControl::fullScreenRequestURL(const std::string& server, const VyAdsSize& size) const {
    return server + sizeQuery(size) + "&o=&m=live";
}

void VyAdsControl::requestBannerAd(const std::string& server, const VyAdsSize& size) {
    // One banner request at a time: a refresh that comes while one is out sends nothing, and the
    // picture on show stays.
    if (bannerRequest_ || !networkEnabled_)
        return;
    bannerRequest_ = true;
    VyNetwork::httpRequest(bannerRequestURL(server, size).c_str(),
                           [this](int code, const char* body) { onBannerAnswer(code, body); }, kBannerRequestTag,
                           kRequestTimeout, VyAnswerKind::Xml);
}

// Ends the request in every case, so a failed answer does not block the next refresh. A failure or
// an unreadable answer leaves the links and the picture on show as they were.
void VyAdsControl::onBannerAnswer(int code, const char* body) {
    std::unique_lock lock(bannerAnswerMutex_);
    bannerRequest_ = false;
    if (code != kVyResultSuccess)
        return;
    VyAdsAnswer answer;
    if (!parseAdAnswer(body ? body : "", answer, "banner"))
        return;
    const std::string& click = answer.clickURL;
    const std::string& image = answer.imageURL;
    clickURL_ = click;
    imageURL_ = image;
    // Released before the lookup, which takes the cache mutex, so the two are not held together.
    lock.unlock();
    const std::string cached = cachedImageFor(image);
    if (!cached.empty())
        showBannerImage(click, cached);
    else
        downloadImage(image, false);
}

void VyAdsControl::showBannerImage(const std::string& clickURL, const std::string& fileName) {
    if (bannerView_)
        bannerView_->refreshAdView(clickURL, fileName);
}

// ---- images and the cache --------------------------------------------------------------------

std::string VyAdsControl::imageFileName(const std::string& imageURL) {
    // Names the cache file after the MD5 of the link: 16 bytes give 32 hex digits, the form
    // isCacheFileName demands. An empty result means the link shows no known picture kind or the
    // digest failed.
    const std::string link = lowerCased(imageURL);
    const char* extension = nullptr;
    // Searched anywhere in the link, since a query may follow the name. The first kind in this
    // order wins, so a link holding both .png and .jpg is saved as .png; .jpeg becomes .jpg.
    if (link.find(".png") != std::string::npos)
        extension = ".png";
    else if (link.find(".jpg") != std::string::npos || link.find(".jpeg") != std::string::npos)
        extension = ".jpg";
    else if (link.find(".tif") != std::string::npos)  // ".tiff" too
        extension = ".tif";
    else if (link.find(".webp") != std::string::npos)
        extension = ".webp";
    if (!extension)
        return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest is of the link as given, not of the lower-cased copy, as two links that differ
    // only in case may be different pictures.
    if (!EVP_Digest(imageURL.data(), imageURL.size(), digest, &length, EVP_md5(), nullptr))
        return "";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned int i = 0; i < length; ++i) {
        name += kHex[digest[i] >> 4];
        name += kHex[digest[i] & 0x0F];
    }
    return name + extension;
}

// Returns a file name only if the file still decodes, since it may have been removed or damaged
// after it was indexed. An unusable one loses its file and its entry, and the empty answer makes
// the caller download it again.
std::string VyAdsControl::cachedImageFor(const std::string& imageURL) {
    std::lock_guard lock(cacheMutex_);
    for (std::size_t i = 0; i < cache_.size(); ++i) {
        if (cache_[i]->imageUrl != imageURL)
            continue;
        const std::string file = cache_[i]->imageFile;
        std::string why;
        if (isUsableImage(writable(file), &why))
            return file;
        engine::log("VyAdsControl: cached image %s is unusable (%s); fetched again", file.c_str(), why.c_str());
        std::remove(writable(file).c_str());
        cache_.erase(i);
        saveCache();
        return "";
    }
    return "";
}

// Banner and full-screen pictures have separate flags, so each kind can have one download running.
// The flag is set only after the name is known; otherwise a refused link would leave it set, as no
// callback would come to clear it.
void VyAdsControl::downloadImage(const std::string& imageURL, bool fullScreen) {
    bool& busy = fullScreen ? fullScreenImageDownload_ : bannerImageDownload_;
    if (busy || !networkEnabled_)
        return;
    const std::string fileName = imageFileName(imageURL);
    if (fileName.empty()) {
        engine::log("VyAdsControl: %s is no picture kind the banner keeps; not fetched", imageURL.c_str());
        return;
    }
    busy = true;
    VyDownloader::downloadFile(
        imageURL.c_str(), fileName.c_str(),
        [this, imageURL, fileName, fullScreen](int code, const char*) {
            onImageDownloaded(code, imageURL, fileName, fullScreen);
        },
        kDownloadTimeout);
}

void VyAdsControl::onImageDownloaded(int code, const std::string& imageURL, const std::string& fileName,
                                     bool fullScreen) {
    std::unique_lock lock(fullScreen ? fullScreenDownloadMutex_ : bannerDownloadMutex_);
    (fullScreen ? fullScreenImageDownload_ : bannerImageDownload_) = false;
    if (code != kVyResultSuccess) {
        // The file of a timed-out download is left alone; after any other failure it goes, so that
        // a partial picture is not kept.
        if (code != kVyResultTimedOut)
            std::remove(writable(fileName).c_str());
        return;
    }
    std::string why;
    if (!isUsableImage(writable(fileName), &why)) {
        engine::log("VyAdsControl: downloaded image %s is unusable (%s); deleted", imageURL.c_str(), why.c_str());
        std::remove(writable(fileName).c_str());
        return;
    }
    lock.unlock();
    addToCache(imageURL, fileName);
    if (fullScreen) {
        // By now a later answer may have named another picture. The finished one is cached all the
        // same, but it becomes ready only if it is the one wanted now; the banner branch below
        // follows the same rule.
        if (imageURL == fullScreenImageURL_) {
            fullScreenImageFile_ = fileName;
            fullScreenReady_ = true;
        }
    } else if (imageURL == imageURL_) {
        showBannerImage(clickURL_, fileName);
    }
}

void VyAdsControl::addToCache(const std::string& imageURL, const std::string& fileName) {
    std::lock_guard lock(cacheMutex_);
    // At most one record per link: the old one goes before the new one is added at the end, which
    // keeps the list ordered from oldest to newest for pruneCache.
    for (std::size_t i = 0; i < cache_.size(); ++i)
        if (cache_[i]->imageUrl == imageURL) {
            cache_.erase(i);  // fetched again: it is the newest now
            break;
        }
    cache_.pushBack(VyAdsAdStorageInfo::create(imageURL, fileName));
    pruneCache();
    saveCache();
}

void VyAdsControl::loadCache() {
    // Rebuilds the list and the document from the index file. A missing or broken file ends in an
    // empty list under a fresh ROOT, so later saves need no special case. Entries with an odd link
    // or file name are dropped one by one, and the others stay.
    std::lock_guard lock(cacheMutex_);
    cache_.clear();
    cacheDocument_->Clear();
    const std::string path = writable(kCacheFile);
    if (!exists(path)) {
        cacheDocument_->InsertEndChild(cacheDocument_->NewDeclaration("xml version=\"1.0\""));
        cacheDocument_->InsertEndChild(cacheDocument_->NewElement("ROOT"));
        return;
    }
    const std::string text = readBounded(path, kMaxSettingsBytes);
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        engine::log("VyAdsControl: %s cannot be parsed; deleted", kCacheFile);
        std::remove(path.c_str());
    } else {
        for (const tinyxml2::XMLElement* info = document.RootElement()->FirstChildElement("ad_infos"); info;
             info = info->NextSiblingElement("ad_infos")) {
            const std::string url = childText(info, "img_url");
            const std::string file = childText(info, "img_file");
            // The file name is later joined to the writable path and may be deleted, so a name
            // read from the index must have the exact form imageFileName gives.
            if (!isPlainLink(url) || !isCacheFileName(file)) {
                engine::log("VyAdsControl: %s: dropped the entry \"%s\"", kCacheFile, file.c_str());
                continue;
            }
            cache_.pushBack(VyAdsAdStorageInfo::create(url, file));
        }
    }
    cacheDocument_->InsertEndChild(cacheDocument_->NewDeclaration("xml version=\"1.0\""));
    cacheDocument_->InsertEndChild(cacheDocument_->NewElement("ROOT"));
    pruneCache();
}

// Called with the cache mutex held.
void VyAdsControl::pruneCache() {
    // The list is in order of arrival, so index 0 is the oldest fetch; its picture is deleted
    // along with its entry.
    while (cache_.size() > static_cast<std::size_t>(kCacheLimit)) {
        std::remove(writable(cache_[0]->imageFile).c_str());
        cache_.erase(0);
    }
    tinyxml2::XMLElement* root = cacheDocument_->RootElement();
    if (!root) {
        cacheDocument_->InsertEndChild(cacheDocument_->NewDeclaration("xml version=\"1.0\""));
        root = cacheDocument_->NewElement("ROOT");
        cacheDocument_->InsertEndChild(root);
    }
    // The document is only a mirror of the list: its entries are thrown away and rebuilt, so the
    // two cannot drift apart.
    root->DeleteChildren();
    for (const VyAdsAdStorageInfo* info : cache_) {
        tinyxml2::XMLElement* entry = cacheDocument_->NewElement("ad_infos");
        entry->InsertNewChildElement("img_url")->SetText(info->imageUrl.c_str());
        entry->InsertNewChildElement("img_file")->SetText(info->imageFile.c_str());
        root->InsertEndChild(entry);
    }
}

void VyAdsControl::storeCache() {
    std::lock_guard lock(cacheMutex_);
    saveCache();
}

// Called with the cache mutex held. Written beside the index and renamed over it, so a crash
// leaves the old index or the new one, never half of one.
void VyAdsControl::saveCache() {
    pruneCache();
    tinyxml2::XMLPrinter printer;
    cacheDocument_->Print(&printer);
    const std::string path = writable(kCacheFile);
    const std::string temp = path + ".tmp";
    // The rename is tried only after the write succeeded, so a failed write cannot replace the
    // good index.
    if (!engine::FileUtils::getInstance().writeStringToFile(printer.CStr(), temp) ||
        std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        engine::log("VyAdsControl: cannot save %s", kCacheFile);
    }
}

// ---- the banner layer ------------------------------------------------------------------------

void VyAdsControl::setBannerViewParent(engine::Node* node) {
    if (!bannerView_)
        return;
    // A null node means the running scene. Calling again with the same parent does nothing, so
    // this may be repeated freely, for instance at each scene change.
    engine::Node* parent = node ? node : engine::Director::getInstance()->getRunningScene();
    if (!parent || bannerView_->getParent() == parent)
        return;
    // An extra reference for the move, so the view outlives its removal from the old parent.
    engine::Retained<VyAdsView> keep(bannerView_.get());
    if (bannerView_->getParent())
        bannerView_->removeFromParentAndCleanup(false);
    parent->addChild(bannerView_.get(), kBannerZOrder);
    bannerView_->placeByMode();
}

void VyAdsControl::setBannerViewVisible(bool visible) {
    bannerVisible_ = visible;
    if (bannerView_)
        bannerView_->setVisible(visible);
}

void VyAdsControl::setBannerViewPosMode(int mode) {
    if (bannerView_)
        bannerView_->setPosMode(mode);
}

void VyAdsControl::setBannerViewPos(const engine::Vec2& position) {
    if (!bannerView_)
        return;
    // The mode is changed first, so that the given position is written last and stands.
    bannerView_->setPosMode(0);
    bannerView_->setPosition(position);
}

// ---- the full-screen advertisement -----------------------------------------------------------

void VyAdsControl::prepareFullScreenAd() {
    // Starts fetching the next full-screen picture and marks the present one not ready at once, so
    // showFullScreenAd refuses until a new one is ready. A call while a request is out changes
    // nothing.
    if (fullScreenRequest_ || fullScreenRequestURL_.empty() || !networkEnabled_)
        return;
    fullScreenReady_ = false;
    engine::Retained<VyAdsSize> size;
    {
        std::lock_guard lock(settingsMutex_);
        if (fullScreenSizes_.empty())
            return;
        // lrand48 is never negative, so the cast and the remainder give a valid index; the check
        // above rules out a remainder by zero.
        size = fullScreenSizes_[static_cast<std::size_t>(lrand48()) % fullScreenSizes_.size()];
    }
    fullScreenSizeName_ = size->name;
    fullScreenRequest_ = true;
    VyNetwork::httpRequest(fullScreenRequestURL(fullScreenRequestURL_, *size).c_str(),
                           [this](int code, const char* body) { onFullScreenAnswer(code, body); },
                           kFullScreenRequestTag, kRequestTimeout, VyAnswerKind::Xml);
}

void VyAdsControl::onFullScreenAnswer(int code, const char* body) {
    std::unique_lock lock(fullScreenAnswerMutex_);
    fullScreenRequest_ = false;
    if (code != kVyResultSuccess)
        return;
    VyAdsAnswer answer;
    if (!parseAdAnswer(body ? body : "", answer, "full-screen"))
        return;
    const std::string& click = answer.clickURL;
    const std::string& image = answer.imageURL;
    fullScreenClickURL_ = click;
    fullScreenImageURL_ = image;
    lock.unlock();
    // A cached picture is ready at once; otherwise onImageDownloaded sets the flag when the
    // download ends well.
    const std::string cached = cachedImageFor(image);
    if (cached.empty()) {
        downloadImage(image, true);
        return;
    }
    fullScreenImageFile_ = cached;
    fullScreenReady_ = true;
}

// The ready flag is not cleared here, so the same picture can be shown again until
// prepareFullScreenAd starts a new round.
bool VyAdsControl::showFullScreenAd(engine::Node* node) {
    if (!fullScreenReady_) {
        engine::log("VyAdsControl: no full-screen advertisement is ready");
        return false;
    }
    engine::Node* parent = node ? node : engine::Director::getInstance()->getRunningScene();
    if (!parent)
        return false;
    VyAdsFullScreenView* view = VyAdsFullScreenView::create(writable(fullScreenImageFile_), fullScreenClickURL_);
    if (!view)
        return false;
    parent->addChild(view, kBannerZOrder);
    return true;
}

// ---- previews ----------------------------------------------------------------------------------

namespace {

// The resource picture copied into the writable directory under its cache-style name.
std::string stagePreview(const std::string& picture) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string source = files.fullPathForFilename(picture);
    // The prefix keeps the name apart from that of a real link. The extension still comes from the
    // picture's own name, so an unknown kind gives "" and fails below.
    const std::string name = VyAdsControl::imageFileName("preview:" + picture);
    std::error_code error;
    if (source.empty() || name.empty() ||
        !std::filesystem::copy_file(source, writable(name), std::filesystem::copy_options::overwrite_existing, error)) {
        engine::log("VyAdsControl: no preview picture %s", picture.c_str());
        return "";
    }
    return name;
}

}  // namespace

bool VyAdsControl::previewBanner(const std::string& picture, const std::string& clickURL) {
    const std::string name = stagePreview(picture);
    if (name.empty() || !bannerView_)
        return false;
    houseBannerUp_ = true;
    currentType_ = kHouseType;
    showBannerImage(clickURL, name);
    // Runs the view's update now instead of at the next tick, so the return value can tell whether
    // the picture came up.
    bannerView_->onUpdateAdView();
    if (callback_)
        callback_(true);
    return bannerView_->getBannerSprite() != nullptr;
}

bool VyAdsControl::previewFullScreenAd(const std::string& picture, const std::string& clickURL, engine::Node* node) {
    // Takes the steps of a fetched advertisement without a server: the staged picture is marked
    // ready and goes through showFullScreenAd, replacing whatever was prepared. A picture that
    // cannot be staged leaves the prepared one in place.
    const std::string name = stagePreview(picture);
    if (name.empty())
        return false;
    fullScreenImageFile_ = name;
    fullScreenClickURL_ = clickURL;
    fullScreenReady_ = true;
    return showFullScreenAd(node);
}
