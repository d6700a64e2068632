/*
 * Downloads a small version file, compares it with the stored version and, when they differ,
 * fetches a package, unpacks it and moves its files into the storage folder. update() copies the
 * settings into a Job that runs on a worker thread, where fetch() does each blocking transfer. The
 * worker reaches the manager only through events posted to the scheduler, which do nothing once
 * Channel::owner is null. finish() ends an update on the main thread and stores the version before
 * telling the delegate. The shared stop flag lets the destructor cut a running update short.
 */
#include "engine/net/AssetsManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/CurlSupport.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/sched/Scheduler.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr std::uint64_t kMaxVersionFileBytes = 64 * 1024;

// An empty path stays empty, so it does not turn into the root folder; "data" becomes "data/".
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

enum class FetchResult { Ok, NetworkFailed, WriteFailed, Stopped };

// One blocking transfer into memory or into an open file, with a byte limit.
struct Fetch {
    std::string* memory = nullptr;
    FILE* file = nullptr;
    std::uint64_t limit = 0;
    std::uint64_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool refuseHtml = false;  // the caller expects data (JSON): a web page is no answer
    const std::atomic<bool>* stop = nullptr;
    std::function<void(int percent)> progress;
    int lastPercent = -1;
};

// Curl treats a return value other than the number of bytes passed in as an error and ends the
// transfer, so returning 0 aborts it. The flags tell fetch() why, since curl's own code would not.
size_t writeFetched(char* data, size_t size, size_t count, void* user) {
    auto* fetch = static_cast<Fetch*>(user);
    const size_t bytes = size * count;
    // Refuses the whole chunk that would pass the limit: with 65000 of 65536 bytes received, a
    // chunk of 600 fails, while one of 536 is still accepted.
    if (fetch->received + bytes > fetch->limit) {
        fetch->tooLarge = true;
        return 0;
    }
    fetch->received += bytes;
    if (fetch->memory) {
        fetch->memory->append(data, bytes);
        return bytes;
    }
    if (std::fwrite(data, 1, bytes, fetch->file) != bytes) {
        fetch->writeFailed = true;
        return 0;
    }
    return bytes;
}

// Also how a stop request reaches a transfer that waits for data: curl calls this at least
// about once a second.
int onTransferInfo(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* fetch = static_cast<Fetch*>(user);
    if (fetch->stop && fetch->stop->load())
        return 1;
    // total is 0 while the size is unknown; no percentage is reported then, which also avoids
    // dividing by zero. 300 of 1200 bytes gives 25, and further calls at 25 stay silent, so the
    // main thread is not flooded with events.
    if (fetch->progress && total > 0) {
        const int percent = static_cast<int>(now * 100 / total);
        if (percent != fetch->lastPercent) {
            fetch->lastPercent = percent;
            fetch->progress(percent);
        }
    }
    return 0;
}

// Blocks until the transfer ends. The outcome is judged from the most specific cause to the least:
// stop flag, write failure, size limit, then curl's code and the HTTP status, because an abort by
// a callback shows in curl's code only as a general error.
FetchResult fetch(const std::string& url, Fetch& target, float connectTimeoutSeconds,
                  const AssetsManager::TransferLimits& limits) {
    CURL* easy = curl_easy_init();
    if (!easy)
        return FetchResult::NetworkFailed;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    net_detail::TransferSettings settings;
    settings.connectTimeoutSeconds = connectTimeoutSeconds;
    settings.timeoutSeconds = limits.totalSeconds;
    settings.lowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
    settings.lowSpeedSeconds = limits.lowSpeedSeconds;
    settings.maxBodyBytes = static_cast<curl_off_t>(target.limit);
    net_detail::applyTransferSettings(easy, settings);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeFetched);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &target);
    // Curl skips the transfer info callback unless this is 0; without it neither stop requests
    // during a wait nor percentages would work.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &target);
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const char* typeInfo = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &typeInfo);
    const std::string contentType = typeInfo ? typeInfo : "";
    curl_easy_cleanup(easy);

    if (target.stop && target.stop->load())
        return FetchResult::Stopped;
    if (target.writeFailed) {
        log("AssetsManager: cannot write the download of %s", withoutQuery(url).c_str());
        return FetchResult::WriteFailed;
    }
    if (target.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        log("AssetsManager: %s is larger than %llu bytes", withoutQuery(url).c_str(),
            static_cast<unsigned long long>(target.limit));
        return FetchResult::NetworkFailed;
    }
    // By default curl gives CURLE_OK for a completed answer even with a status like 404, so the
    // status is checked as well. It stays 0 when no response arrived.
    if (code != CURLE_OK || status < 200 || status >= 300) {
        log("AssetsManager: %s failed: %s", withoutQuery(url).c_str(),
            net_detail::describeFailure(code, errorBuffer, status).c_str());
        return FetchResult::NetworkFailed;
    }
    if (target.refuseHtml && isWebPageType(contentType)) {
        log("AssetsManager: %s refused: the server sent a web page (%s)", withoutQuery(url).c_str(),
            contentType.c_str());
        return FetchResult::NetworkFailed;
    }
    return FetchResult::Ok;
}

using Offer = AssetsVersionOffer;

}  // namespace

// Returns false and leaves `offer` untouched unless the text is a JSON object with a non-empty
// string "version". "packageUrl" is optional: when it is missing or not a string, `offer` keeps
// what it had, and install() falls back to the address given to the manager.
bool parseVersionFile(const std::string& text, AssetsVersionOffer& offer) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    // Looked up by name rather than by iterator: C++20 finds RapidJSON's iterator comparisons
    // ambiguous.
    const rapidjson::Value& root = document;
    if (!root.HasMember("version") || !root["version"].IsString() || root["version"].GetStringLength() == 0)
        return false;
    offer.version.assign(root["version"].GetString(), root["version"].GetStringLength());
    if (root.HasMember("packageUrl") && root["packageUrl"].IsString())
        offer.packageUrl.assign(root["packageUrl"].GetString(), root["packageUrl"].GetStringLength());
    return true;
}

// Lets queued events find out whether their manager still exists. Main thread only.
struct AssetsManager::Channel {
    // Set by the manager's constructor and cleared by its destructor. Queued events share
    // ownership of the Channel, so they can still read this after the manager is gone.
    AssetsManager* owner = nullptr;
};

// Everything the worker thread needs, copied when the update starts.
struct AssetsManager::Job {
    std::string packageUrl;
    std::string versionFileUrl;
    std::string storagePath;
    std::string storedVersion;
    float connectTimeoutSeconds = 30.0f;
    TransferLimits transferLimits;
    UnpackLimits limits;
    std::uint64_t maxPackageBytes = 0;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<Channel> channel;
    Scheduler* scheduler = nullptr;

    // Called from the worker thread. The owner check sits inside the queued function, not here,
    // since the manager may go away between queueing and running.
    void post(std::function<void(AssetsManager&)> event) const {
        scheduler->performFunctionInMainThread([channel = channel, event = std::move(event)] {
            if (channel->owner)
                event(*channel->owner);
        });
    }

    void succeed(const std::string& version) const {
        post([version](AssetsManager& manager) { manager.finish(true, AssetsUpdateError::Network, version); });
    }

    void fail(AssetsUpdateError code, const std::string& version) const {
        post([code, version](AssetsManager& manager) { manager.finish(false, code, version); });
    }

    // Each path posts one closing event, except after a stop request: the destructor has then
    // already cleared the owner and waits for this thread. Nothing on disk is touched until the
    // versions are known to differ.
    void run() const {
        std::string versionText;
        Fetch versionFetch;
        versionFetch.memory = &versionText;
        versionFetch.limit = kMaxVersionFileBytes;
        versionFetch.refuseHtml = true;
        versionFetch.stop = stop.get();
        const FetchResult versionResult = fetch(versionFileUrl, versionFetch, connectTimeoutSeconds, transferLimits);
        if (versionResult == FetchResult::Stopped)
            return;
        if (versionResult != FetchResult::Ok)
            return fail(AssetsUpdateError::Network, "");

        Offer offer;
        if (!parseVersionFile(versionText, offer)) {
            log("AssetsManager: the version file of %s is not valid", withoutQuery(versionFileUrl).c_str());
            return fail(AssetsUpdateError::Network, "");
        }
        // Only equality counts, not order: with "1.10" stored, an offered "1.9" is installed as
        // well. A match reaches the delegate through onError, as NoNewVersion.
        if (offer.version == storedVersion)
            return fail(AssetsUpdateError::NoNewVersion, offer.version);

        const fs::path work = fs::path(storagePath) / kWorkFolder;
        std::error_code error;
        fs::remove_all(work, error);  // leftovers of an update that was cut short
        fs::create_directories(work, error);
        if (error) {
            log("AssetsManager: cannot create %s: %s", work.c_str(), error.message().c_str());
            return fail(AssetsUpdateError::CreateFile, offer.version);
        }
        const std::optional<AssetsUpdateError> failure = install(offer, work);
        // Clears the package and the staging folder after success, failure and stop alike, so it
        // comes before the checks.
        fs::remove_all(work, error);
        if (stop->load())
            return;
        if (failure)
            return fail(*failure, offer.version);
        succeed(offer.version);
    }

    // nullopt once the package's files are in place.
    std::optional<AssetsUpdateError> install(const Offer& offer, const fs::path& work) const {
        const std::string url = isHttpUrl(offer.packageUrl) ? offer.packageUrl : packageUrl;
        const fs::path packageFile = work / "package.zip";
        FILE* file = std::fopen(packageFile.c_str(), "wb");
        if (!file) {
            log("AssetsManager: cannot create %s", packageFile.c_str());
            return AssetsUpdateError::CreateFile;
        }
        Fetch packageFetch;
        packageFetch.file = file;
        packageFetch.limit = maxPackageBytes;
        packageFetch.stop = stop.get();
        // Capturing `this` works because the lambda runs only inside fetch(), while the thread
        // holds the Job. The posted event captures just the number.
        packageFetch.progress = [this](int percent) {
            post([percent](AssetsManager& manager) {
                if (manager.delegate_)
                    manager.delegate_->onProgress(percent);
            });
        };
        const FetchResult result = fetch(url, packageFetch, connectTimeoutSeconds, transferLimits);
        // Closed before any return and before unpacking, so that buffered bytes reach the file.
        // That last flush can fail too, which counts as a write failure even after an Ok transfer.
        const bool closed = std::fclose(file) == 0;
        if (result == FetchResult::Stopped)
            return AssetsUpdateError::Network;
        if (result == FetchResult::WriteFailed || !closed)
            return AssetsUpdateError::CreateFile;
        if (result != FetchResult::Ok)
            return AssetsUpdateError::Network;

        return installPackage(packageFile.string(), (work / "staging").string(), storagePath, limits, stop.get());
    }
};

// Unpacks into stagingDir first and moves files only once that has succeeded, so a package that
// fails to unpack never gets as far as replacing installed files. nullopt means installed.
std::optional<AssetsUpdateError> installPackage(const std::string& packageFile, const std::string& stagingDir,
                                                const std::string& storagePath, const UnpackLimits& limits,
                                                const std::atomic<bool>* stop) {
    switch (unpackPackage(packageFile, stagingDir, limits, AssetsManager::kWorkFolder, stop)) {
    case UnpackResult::Ok:
        break;
    case UnpackResult::CreateFileFailed:
        return AssetsUpdateError::CreateFile;
    case UnpackResult::BadPackage:
    case UnpackResult::Stopped:
        return AssetsUpdateError::Uncompress;
    }
    if (!moveTreeInto(stagingDir, storagePath))
        return AssetsUpdateError::CreateFile;
    return std::nullopt;
}

// A null scheduler selects the director's. A running update does not keep the manager alive, and
// its destructor ends the update, so the caller must hold on to it until the delegate has been
// told.
AssetsManager* AssetsManager::create(const std::string& packageUrl, const std::string& versionFileUrl,
                                     const std::string& storagePath, Scheduler* scheduler) {
    Scheduler& target = scheduler ? *scheduler : *Director::getInstance()->getScheduler();
    auto* manager = new AssetsManager(packageUrl, versionFileUrl, storagePath, target);
    manager->autorelease();
    return manager;
}

AssetsManager::AssetsManager(const std::string& packageUrl, const std::string& versionFileUrl,
                             const std::string& storagePath, Scheduler& scheduler)
    : packageUrl_(packageUrl),
      versionFileUrl_(versionFileUrl),
      storagePath_(withTrailingSlash(storagePath)),
      scheduler_(scheduler),
      channel_(std::make_shared<Channel>()),
      stop_(std::make_shared<std::atomic<bool>>(false)) {
    channel_->owner = this;
    net_detail::initCurlOnce();
}

// The order matters: the owner is cleared first so that events still queued do nothing, and the
// flag is set before the join, which would otherwise wait for the whole update.
AssetsManager::~AssetsManager() {
    channel_->owner = nullptr;
    stop_->store(true);
    if (worker_.joinable())
        worker_.join();
}

std::string AssetsManager::getStoredVersion() const {
    return KeyValueStore::getInstance().getStringForKey(versionKey_, "");
}

bool AssetsManager::update() {
    if (updating_) {
        log("AssetsManager: an update of %s is running already", storagePath_.c_str());
        return false;
    }
    // The worker reads only this copy, so fields changed during an update take effect with the
    // next one. The stored version is also read here, on the calling thread.
    auto job = std::make_shared<Job>();
    job->packageUrl = packageUrl_;
    job->versionFileUrl = versionFileUrl_;
    job->storagePath = storagePath_;
    job->storedVersion = getStoredVersion();
    job->connectTimeoutSeconds = connectionTimeoutSeconds_;
    job->transferLimits = transferLimits_;
    job->limits = limits_;
    job->maxPackageBytes = maxPackageBytes_;
    job->stop = stop_;
    job->channel = channel_;
    job->scheduler = &scheduler_;
    // Assigning to a std::thread that is still joinable calls std::terminate.
    if (worker_.joinable())
        worker_.join();
    updating_ = true;
    worker_ = std::thread([job] { job->run(); });
    return true;
}

void AssetsManager::finish(bool succeeded, AssetsUpdateError code, const std::string& version) {
    if (worker_.joinable())
        worker_.join();  // its last act was queueing this event
    // Cleared before the delegate is told, so that its callback can start another update().
    updating_ = false;
    // Failures carry a version too once the version file has been read, so version_ holds the last
    // one offered, installed or not. An empty one, from a failed version check, leaves it as it
    // was.
    if (!version.empty())
        version_ = version;
    if (succeeded) {
        KeyValueStore::getInstance().setStringForKey(versionKey_, version);
        // Lookups cached before the install would still point past the new files.
        FileUtils::getInstance().purgeCachedEntries();
    }
    AssetsManagerDelegate* delegate = delegate_;
    if (!delegate)
        return;
    // Last: the delegate may release this manager.
    if (succeeded)
        delegate->onSuccess();
    else
        delegate->onError(code);
}

}  // namespace engine
