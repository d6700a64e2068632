#pragma once

#include "engine/base/Ref.h"
#include "engine/net/PackageUnpacker.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class Scheduler;

// Why an update ended without installing anything. The first three values are fixed numbers
// that callers compare against.
enum class AssetsUpdateError {
    CreateFile = 0,    // the storage folder or a file in it could not be written
    Network = 1,       // the version file or the package did not arrive (or made no sense)
    NoNewVersion = 2,  // the server offers the version installed already
    Uncompress = 3,    // the package is corrupt, truncated, unsafe or over a size limit
};

// What a version file offers. parseVersionFile reads one (the update does this with every
// version file it fetches); false when the text is not such a file.
struct AssetsVersionOffer {
    std::string version;
    std::string packageUrl;  // "" when the file names none
};
bool parseVersionFile(const std::string& text, AssetsVersionOffer& offer);

// Installs the package at `packageFile` over the content in `storagePath`: unpacks it into
// `stagingDir` (a folder of its own, removed by the caller afterwards) and only then moves its
// files into place, so a package refused half-way leaves the content as it was. nullopt once
// the files are in place. The update runs this on every package it downloads.
std::optional<AssetsUpdateError> installPackage(const std::string& packageFile, const std::string& stagingDir,
                                                const std::string& storagePath, const UnpackLimits& limits,
                                                const std::atomic<bool>* stop = nullptr);

// Told about one update, on the main thread. onSuccess and onError end the update; the
// delegate may release the manager from inside them.
class AssetsManagerDelegate {
public:
    virtual ~AssetsManagerDelegate() = default;
    virtual void onProgress(int percent) { (void)percent; }
    virtual void onSuccess() {}
    virtual void onError(AssetsUpdateError code) { (void)code; }
};

// Brings a content folder up to the version a server offers. The version file is JSON:
//   {"version": "<any text>", "packageUrl": "<http(s) address of a zip>"}
// ("packageUrl" optional: the package address given here is used without it). A version that
// differs from the stored one is installed: the zip is downloaded to a temporary file in the
// storage folder, unpacked into a staging folder there and only then moved into place, so a
// package that fails half-way leaves the previous content as it was. The stored version (a
// key of the key-value store) changes only after a complete install. The work runs on a
// thread of its own.
class AssetsManager : public Ref {
public:
    static constexpr const char* kDefaultVersionKey = "assets-manager-version";
    static constexpr std::uint64_t kDefaultMaxPackageBytes = 256ull * 1024 * 1024;

    // Autoreleased. `storagePath` is created when missing. Events go through `scheduler`'s
    // main-thread queue (nullptr: the director's).
    static AssetsManager* create(const std::string& packageUrl, const std::string& versionFileUrl,
                                 const std::string& storagePath, Scheduler* scheduler = nullptr);

    void setDelegate(AssetsManagerDelegate* delegate) { delegate_ = delegate; }  // a link, not owned
    void setConnectionTimeout(float seconds) { connectionTimeoutSeconds_ = seconds; }
    float getConnectionTimeout() const { return connectionTimeoutSeconds_; }
    void setVersionKey(const std::string& key) { versionKey_ = key; }
    void setUnpackLimits(const UnpackLimits& limits) { limits_ = limits; }
    void setMaxPackageBytes(std::uint64_t bytes) { maxPackageBytes_ = bytes; }
    // Each transfer (version file, package) ends with code 1 when it takes longer than
    // `totalSeconds` in all, or moves fewer than `lowSpeedBytesPerSecond` for `lowSpeedSeconds`.
    struct TransferLimits {
        float totalSeconds = 600.0f;
        long lowSpeedBytesPerSecond = 256;
        long lowSpeedSeconds = 20;
    };
    void setTransferLimits(const TransferLimits& limits) { transferLimits_ = limits; }
    const TransferLimits& getTransferLimits() const { return transferLimits_; }

    // Starts a check and, when there is a new version, an install. false (and a log line)
    // while one is running already.
    bool update();
    bool isUpdating() const { return updating_; }

    // The version the last version file offered ("" before one arrived).
    const std::string& getVersion() const { return version_; }
    std::string getStoredVersion() const;
    const std::string& getStoragePath() const { return storagePath_; }  // ends with '/'

    // The temporary folder inside the storage folder; package entries may not use the name.
    static constexpr const char* kWorkFolder = ".update";

protected:
    AssetsManager(const std::string& packageUrl, const std::string& versionFileUrl, const std::string& storagePath,
                  Scheduler& scheduler);
    ~AssetsManager() override;  // stops a running update and joins its thread; no events after

private:
    struct Channel;
    struct Job;
    void finish(bool succeeded, AssetsUpdateError code, const std::string& version);

    std::string packageUrl_;
    std::string versionFileUrl_;
    std::string storagePath_;
    Scheduler& scheduler_;
    AssetsManagerDelegate* delegate_ = nullptr;
    float connectionTimeoutSeconds_ = 30.0f;
    std::string versionKey_ = kDefaultVersionKey;
    UnpackLimits limits_;
    std::uint64_t maxPackageBytes_ = kDefaultMaxPackageBytes;
    TransferLimits transferLimits_;

    std::string version_;
    bool updating_ = false;
    std::shared_ptr<Channel> channel_;  // shared with the events queued for the main thread
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread worker_;
};

}  // namespace engine
