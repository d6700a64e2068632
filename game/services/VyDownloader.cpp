#include "game/services/VyDownloader.h"

#include "engine/base/Log.h"
#include "engine/base/RetainVector.h"
#include "engine/base/Retained.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr float kEngineGraceSeconds = 30.0f;  // see VyNetwork

struct Registry {
    std::mutex mutex;
    engine::RetainVector<VyDownloader> downloads;
    std::uint64_t lastSerial = 0;
};

Registry& registry() {
    static Registry* instance = new Registry();  // never destroyed: answers may arrive at exit
    return *instance;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whole body or nothing: a short write removes the partial file. Synced, so the rename that
// follows never puts an empty file in the old one's place after a crash.
bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb+");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = written && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    std::remove(path.c_str());
    return false;
}

bool startsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

// The kinds of picture a download may be stored as, by their first bytes.
bool looksLikePicture(const std::string& bytes) {
    using namespace std::string_view_literals;
    return startsWith(bytes, "\x89PNG\r\n\x1a\n"sv) || startsWith(bytes, "\xff\xd8\xff"sv) ||
           startsWith(bytes, "II*\0"sv) || startsWith(bytes, "MM\0*"sv) ||
           (startsWith(bytes, "RIFF"sv) && bytes.size() >= 12 && bytes.compare(8, 4, "WEBP") == 0);
}

// Why an answer cannot be kept under `fileName`; "" when it can. A hotel's or café's sign-in
// page, or a server's error page sent with status 200, must not take the place of a picture
// or of the fetched settings.
std::string refusalOf(const std::string& fileName, const std::string& contentType, const std::string& body) {
    const std::string type = engine::mediaTypeOf(contentType);
    if (fileName == VyDownloader::kAdSettingsStagingName)
        return engine::isWebPageType(type) ? "the server sent a web page (" + type + "), not XML" : "";
    const bool pictureType = type.empty() || type.rfind("image/", 0) == 0 || type == "application/octet-stream" ||
                             type == "binary/octet-stream";
    if (!pictureType)
        return "the server sent " + type + ", not a picture";
    if (!looksLikePicture(body))
        return "the bytes are no PNG, JPEG, TIFF or WebP picture";
    return "";
}

}  // namespace

bool VyDownloader::isSafeFileName(const std::string& name) {
    // One plain file name of a picture: nothing else of the writable folder (the progress store,
    // the host's settings, the ad cache index, content updates) can be a download's target.
    if (name == kAdSettingsStagingName)
        return true;
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            return false;
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* allowed : {"png", "jpg", "jpeg", "tif", "tiff", "webp"})
        if (extension == allowed)
            return true;
    return false;
}

VyDownloader* VyDownloader::downloadFile(const char* url, const char* fileName, VyCallback callback, float timeout) {
    auto* download = new VyDownloader();
    download->url_ = url ? url : "";
    download->fileName_ = fileName ? fileName : "";
    download->tempFileName_ = download->fileName_ + ".tmp";
    download->callback_ = std::move(callback);
    download->timeout_ = timeout;

    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        download->serial_ = ++r.lastSerial;
        r.downloads.pushBack(download);
    }
    download->release();  // the registry owns it now
    const std::uint64_t serial = download->serial_;

    if (!isSafeFileName(download->fileName_)) {
        engine::log("VyDownloader: refused file name %s", download->fileName_.c_str());
        // Answered like a failed request, on a later frame, so cancelling still works.
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [serial] { onResponse(serial, false, "", ""); });
        return download;
    }

    engine::HttpRequest http;
    http.url = download->url_;
    http.tag = kEngineTag;
    http.connectTimeoutSeconds = std::max(1.0f, timeout);
    http.timeoutSeconds = std::max(1.0f, timeout) + kEngineGraceSeconds;
    http.onResponse = [serial](const engine::HttpResponse& response) {
        onResponse(serial, response.succeeded, response.body, response.contentType);
    };
    download->engineId_ = engine::HttpClient::getInstance().send(std::move(http));
    return download;
}

void VyDownloader::onResponse(std::uint64_t serial, bool succeeded, const std::string& body,
                              const std::string& contentType) {
    engine::Retained<VyDownloader> download;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        auto found = std::find_if(r.downloads.begin(), r.downloads.end(),
                                  [serial](const VyDownloader* listed) { return listed->serial_ == serial; });
        if (found == r.downloads.end())
            return;
        download = *found;
        r.downloads.eraseObject(*found);
    }
    const char* name = download->fileName_.c_str();
    int code = kVyResultFailed;
    const std::string refusal = succeeded ? refusalOf(download->fileName_, contentType, body) : "";
    if (!refusal.empty()) {
        // Without its query: a request's query may carry the device id.
        const std::string url = download->url_.substr(0, download->url_.find('?'));
        engine::log("VyDownloader: %s refused: %s; %s kept as it was", url.c_str(), refusal.c_str(), name);
    } else if (succeeded) {
        const std::string writable = engine::FileUtils::getInstance().getWritablePath();
        const std::string path = writable + download->fileName_;
        const std::string temp = writable + download->tempFileName_;
        // The old file stays until the new one is whole: rename replaces it in one step.
        const bool written = writeFile(temp, body) && std::rename(temp.c_str(), path.c_str()) == 0;
        if (!written) {
            std::remove(temp.c_str());
            engine::log("VyDownloader: cannot write %s", path.c_str());
        }
        code = written && isRegularFile(path) ? kVyResultSuccess : kVyResultFileMissing;
    }
    if (download->callback_)
        download->callback_(code, name);
}

void VyDownloader::cancelDownload(VyDownloader* download) {
    engine::Retained<VyDownloader> keep;  // released after the mutex
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Compared by address only: a download no longer listed may be gone already.
    const long index = r.downloads.indexOf(download);
    if (index < 0)
        return;
    keep = r.downloads[static_cast<std::size_t>(index)];
    engine::HttpClient::getInstance().cancel(keep->engineId_);
    r.downloads.erase(static_cast<std::size_t>(index));
}

void VyDownloader::cancelAllDownloader() {
    engine::RetainVector<VyDownloader> cancelled;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (VyDownloader* download : r.downloads)
        engine::HttpClient::getInstance().cancel(download->engineId_);
    cancelled.swap(r.downloads);
}

void VyDownloader::checkTimeOutList(float dt) {
    engine::Retained<VyDownloader> overdue;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        for (VyDownloader* download : r.downloads)
            download->elapsed_ += dt;
        for (std::size_t i = r.downloads.size(); i-- > 0;) {
            if (r.downloads[i]->elapsed_ < r.downloads[i]->timeout_)
                continue;
            overdue = r.downloads[i];
            engine::HttpClient::getInstance().cancel(overdue->engineId_);
            r.downloads.erase(i);
            break;
        }
    }
    if (!overdue)
        return;
    // Without its query: a request's query may carry the device id.
    const std::string url = overdue->url_.substr(0, overdue->url_.find('?'));
    engine::log("VyDownloader: %s timed out after %.0f s", url.c_str(), overdue->timeout_);
    if (overdue->callback_)
        overdue->callback_(kVyResultTimedOut, "");
}
