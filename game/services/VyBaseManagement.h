#pragma once

#include "engine/base/Ref.h"

#include <string>

// The service layer's management object: the app configuration from "AppConfig.xml" and the
// one-second tick that drives the time-outs of VyNetwork and VyDownloader. Main thread only.
class VyBaseManagement : public engine::Ref {
public:
    static VyBaseManagement* getInstance();  // created on first use, never destroyed

    // Stores the flag, reads the configuration and, the first time only, starts the tick.
    void initialize(bool testMode);
    void onSecondEvent(float dt);

    bool isTestMode() const { return testMode_; }
    const std::string& getAppVersion() const { return appVersion_; }
    const std::string& getAppId() const { return appId_; }
    const std::string& getAppName() const { return appName_; }
    const std::string& getVersionId() const { return versionId_; }
    const std::string& getMoreGameURL() const { return moreGameURL_; }
    const std::string& getAdSettingsKey() const { return adSettingsKey_; }
    std::string getPlatformCode() const { return "android"; }
    std::string getCurrentNation() const { return "CN"; }
    std::string getDeviceID() const { return ""; }

    // Letters, digits and "-._~" stay, a blank becomes "+", every other byte "%XX".
    static std::string URLEncode(const std::string& text);

private:
    VyBaseManagement() = default;
    void readAppConfig();

    bool testMode_ = false;
    std::string appVersion_;
    std::string appId_;
    std::string appName_;
    std::string versionId_;
    std::string moreGameURL_;
    std::string adSettingsKey_;
    float seconds_ = 0.0f;
    bool secondEventScheduled_ = false;
};
