/*
 * Runs one attempt to update the game's content and then lets its instance go. init puts the
 * download folder on the search path, reloads the content and, if a server is set, starts the
 * asset manager, which reports back through onSuccess or onError; both finish in end(). The
 * settings live apart from the instance, so they carry over to the next one. Addresses and limits
 * are read when the manager is created, so they must be set before the update starts.
 */
#include "game/services/Upgrade.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

#if __has_include("game/services/UpdateSettings.h")
#include "game/services/UpdateSettings.h"
#else
// Built without the generated settings (a test compiling the sources directly): no server.
inline constexpr const char* kUpdateServer = "";
#endif

namespace {

Upgrade* instance = nullptr;

// The version file and the package it falls back to, on the server.
std::string onServer(const std::string& server, const char* file) {
    // An empty base gives an empty address, which hasServer reads as no server. A base with or
    // without a final slash leads to the same address.
    if (server.empty())
        return "";
    return server.back() == '/' ? server + file : server + "/" + file;
}

struct Settings {
    std::function<void()> reloader;
    std::string versionFileUrl = onServer(kUpdateServer, "version.json");
    std::string packageUrl = onServer(kUpdateServer, "package.zip");
    engine::AssetsManager::TransferLimits limits;
    std::uint64_t maxPackageBytes = engine::AssetsManager::kDefaultMaxPackageBytes;
};

Settings& settings() {
    static Settings value;
    return value;
}

void reloadContent() {
    if (settings().reloader)
        settings().reloader();
}

}  // namespace

Upgrade* Upgrade::getInstance() {
    if (!instance)
        instance = new Upgrade();  // the first reference is released by end()
    return instance;
}

void Upgrade::setContentReloader(std::function<void()> reloader) {
    settings().reloader = std::move(reloader);
}

void Upgrade::setServerAddresses(const std::string& versionFileUrl, const std::string& packageUrl) {
    settings().versionFileUrl = versionFileUrl;
    settings().packageUrl = packageUrl;
}

void Upgrade::setServer(const std::string& server) {
    setServerAddresses(onServer(server, "version.json"), onServer(server, "package.zip"));
}

bool Upgrade::hasServer() { return !settings().versionFileUrl.empty(); }

void Upgrade::setTransferLimits(const engine::AssetsManager::TransferLimits& limits, std::uint64_t maxPackageBytes) {
    settings().limits = limits;
    settings().maxPackageBytes = maxPackageBytes;
}

void Upgrade::init() {
    initDownloadDir();  // content an earlier update brought stays in use
    reloadContent();
    if (hasServer())
        upgrade(this);  // with no server nothing is asked, so nothing can fail
}

void Upgrade::initDownloadDir() {
    engine::logInfo("initDownloadDir");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // No separator is added, so the writable path has to end in one.
    pathToSave_ = files.getWritablePath() + "download";
    engine::logInfo("Path: %s", pathToSave_.c_str());
    if (!files.isDirectoryExist(pathToSave_))
        files.createDirectory(pathToSave_);
    // In front, so a downloaded file is found before a packaged one of the same name.
    files.addSearchPath(pathToSave_, true);
    engine::logInfo("initDownloadDir end");
}

void Upgrade::reset(engine::Ref*) {
    initDownloadDir();
}

void Upgrade::upgrade(engine::Ref*) {
    // The manager is given the folder when it is created, so the path must be known first; this
    // covers an upgrade called without init.
    if (pathToSave_.empty())
        initDownloadDir();
    getAssetsManager()->update();
}

engine::AssetsManager* Upgrade::getAssetsManager() {
    if (!assetsManager_) {
        // Created once per instance: settings changed after this point reach only the manager of a
        // later instance.
        assetsManager_ = engine::AssetsManager::create(settings().packageUrl, settings().versionFileUrl, pathToSave_);
        assetsManager_->setDelegate(this);
        assetsManager_->setConnectionTimeout(kConnectionTimeoutSeconds);
        assetsManager_->setVersionKey(kVersionKey);
        assetsManager_->setTransferLimits(settings().limits);
        assetsManager_->setMaxPackageBytes(settings().maxPackageBytes);
    }
    return assetsManager_.get();
}

void Upgrade::onProgress(int) {}

void Upgrade::onSuccess() {
    engine::log("download success");
    // The version is recorded and the content reloaded before end(), which may delete this object
    // and its hold on the manager.
    engine::KeyValueStore::getInstance().setStringForKey(kVersionKey, assetsManager_->getVersion());
    reloadContent();
    end();
}

void Upgrade::onError(engine::AssetsUpdateError code) {
    switch (code) {
    // An ordinary outcome although it arrives as an error: the content in use simply stays, and
    // the attempt ends like the others.
    case engine::AssetsUpdateError::NoNewVersion:
        engine::log("no new version");
        break;
    case engine::AssetsUpdateError::Network:
        engine::log("network error");
        break;
    case engine::AssetsUpdateError::CreateFile:
        engine::log("create file error");
        break;
    case engine::AssetsUpdateError::Uncompress:
        engine::log("uncompress error");
        break;
    }
    end();
}

void Upgrade::end() {
    if (instance != this)
        return;
    // Cleared before the release, so the next getInstance makes a new object instead of returning
    // one that may be gone.
    instance = nullptr;
    release();  // may delete this: nothing may follow
}
