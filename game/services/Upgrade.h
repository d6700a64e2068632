#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Retained.h"
#include "engine/net/AssetsManager.h"

#include <functional>
#include <string>

// The content update at launch: a download folder goes in front of the resource search paths
// and the asset-update manager is asked for a newer package, which lands in that folder.
// One instance at a time, released when an update attempt ends. Main thread only.
class Upgrade : public engine::Ref, public engine::AssetsManagerDelegate {
public:
    static constexpr const char* kVersionKey = "current-version-codezd";
    static constexpr float kConnectionTimeoutSeconds = 3.0f;

    static Upgrade* getInstance();  // created on first use

    // What reloads the content that a package may replace (the promoted-app list); called at
    // init and after every successful update. Survives the instance.
    static void setContentReloader(std::function<void()> reloader);
    // The build's addresses unless changed here (tests, a server on another port).
    static void setServerAddresses(const std::string& versionFileUrl, const std::string& packageUrl);
    // The same from a server's base address ("http://127.0.0.1:8765"): its version.json and
    // package.zip; "" for none.
    static void setServer(const std::string& server);
    static bool hasServer();
    // How long and how slow a transfer may be, and how large the package (tests make them small).
    static void setTransferLimits(const engine::AssetsManager::TransferLimits& limits, std::uint64_t maxPackageBytes);

    void init();  // initDownloadDir, reload the content, upgrade when a server is set
    void initDownloadDir();
    void reset(engine::Ref* sender);
    void upgrade(engine::Ref* sender);
    const std::string& getDownloadDir() const { return pathToSave_; }  // without the final '/'

    void onProgress(int percent) override;
    void onSuccess() override;
    void onError(engine::AssetsUpdateError code) override;

private:
    Upgrade() = default;
    engine::AssetsManager* getAssetsManager();
    void end();  // the attempt is over: the instance goes

    std::string pathToSave_;
    engine::Retained<engine::AssetsManager> assetsManager_;
};
