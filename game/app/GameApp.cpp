/*
 * Puts the game's requests for advertisements, tracking, online values and vibration through to
 * the host, and opens links through the engine's device layer. The banner is the one part with
 * state: visibility and source are recorded first, then updateAdView shows the house banner or the
 * host's and hides the other. Numbers that come from outside are held inside the int range on the
 * way. The random helpers at the end draw from lrand48.
 */
#include "game/app/GameApp.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "host/BuildSettings.h"
#include "host/HostServices.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A float held inside the int range before truncating: converting an out-of-range or NaN
// float to int is undefined.
int truncateToInt(float value) {
    // NaN fails every comparison below and would reach the cast, so it is sorted out first.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

int parseLeadingInteger(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long long magnitude = 0;
    // The cap is one above INT_MAX so that "-2147483648" keeps its exact value; without a minus
    // the clamp below brings it down to 2147483647. Text such as " -42abc" gives -42.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), 2147483648LL);  // no overflow
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

GameApp* GameApp::getInstance() {
    static GameApp* const instance = new GameApp();
    return instance;
}

// ---- The host ----------------------------------------------------------------------------

void GameApp::setHouseBanner(HouseBanner* banner) { houseBanner_ = banner; }

void GameApp::setAdView(bool visible, engine::Node* parent) {
    bannerVisible_ = visible;
    // The parent is handed over before the routing, so the house banner has its node by the time
    // it is made visible.
    if (houseBanner_)
        houseBanner_->setParent(parent);
    updateAdView();
}

void GameApp::setAdPos(int pos) {
    bannerPos_ = pos;
    if (houseBanner_)
        houseBanner_->setPositionMode(pos == 1 ? 1 : pos == 2 ? 5 : 2);
    host::getHost().setBannerPosition(pos);
}

void GameApp::updateAdView() {
    // The starting source 0 takes the host's route below, so the host's banner serves until a
    // refresh reports a house one.
    if (bannerSource_ == 1) {
        if (houseBanner_)
            houseBanner_->setVisible(bannerVisible_);
        host::getHost().showBanner(false);
        return;
    }
    host::getHost().showBanner(bannerVisible_);
    if (houseBanner_)
        houseBanner_->setVisible(false);
}

void GameApp::onBannerRefresh(bool hasHouseAd) {
    // Only the source changes here; the visibility last asked for is applied again to the new one.
    bannerSource_ = hasHouseAd ? 1 : 2;
    updateAdView();
}

void GameApp::showInterAD() { host::getHost().showInterstitial(); }

void GameApp::trackEvent(const std::string& name) { trackEventWithParams(name, 0, ""); }

void GameApp::trackEventWithParams(const std::string& name, float value, const std::string& param) {
    host::getHost().trackEvent(name, param, truncateToInt(value));
}

void GameApp::saveImageToPhotos(const std::string& path) { host::getHost().saveImageToGallery(path); }

bool GameApp::isInstallApp(const std::string& id) { return host::getHost().isAppInstalled(id); }

std::string GameApp::getTargetPlatformString() { return host::getHost().getPackageName(); }

std::string GameApp::getOnLineConfig_String(const std::string& key) {
    std::string value = host::getHost().getOnlineConfig(key);
    engine::logInfo("getOnLineConfig %s = %s", key.c_str(), value.c_str());
    return value;
}

bool GameApp::getOnLineConfig_Bool(const std::string& key) {
    return getOnLineConfig_String(key) == "true";
}

int GameApp::getOnLineConfig_Int(const std::string& key) {
    return parseLeadingInteger(getOnLineConfig_String(key));
}

void GameApp::openURL(const std::string& url) { engine::Device::openURL(url); }

void GameApp::openAppToStore(const std::string& url) { openURL(url); }

void GameApp::openRateUS() { openURL(std::string("market://details?id=") + host::kGamePackageId); }

std::string GameApp::getCurrentAppVersion() { return host::getHost().getVersion(); }

void GameApp::deviceVibrate() {
    if (getIsVibrateEnable())
        host::getHost().vibrate();
}

// ---- Random helpers ----------------------------------------------------------------------

int GameApp::getRandomInt(int min, int max) {
    if (max < min)
        return min;
    const float draw = static_cast<float>(lrand48());  // 0 to 2^31 - 1
    // Widened before subtracting, because the full int range has 2^32 values and would overflow an
    // int. For 1 to 6 the span is 6, and a draw of 2^30 gives 0.5 * 6 + 1 = 4.
    const float span = static_cast<float>(static_cast<long long>(max) - min + 1);
    const float value = draw * (1.0f / 2147483648.0f) * span + static_cast<float>(min);
    // Floor rather than truncation, held to [min, max]: in single precision the largest draws
    // round up to 2^31, which gives max + 1, and below zero truncation would fold two
    // intervals onto the value nearest zero and leave min all but unreachable.
    const double floored = std::floor(static_cast<double>(value));
    if (floored <= min)
        return min;
    if (floored >= max)
        return max;
    return static_cast<int>(floored);
}

bool GameApp::getRandomBool(float percent) {
    // The draw has 10002 possible values, read as 0.00 to 100.01. For 50 per cent the draws 0 to
    // 4999 succeed; for 0 none does, as the comparison is strict.
    return percent > static_cast<float>(getRandomInt(0, 10001)) / 100.0f;
}
