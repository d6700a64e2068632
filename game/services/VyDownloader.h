#pragma once

#include "engine/base/Ref.h"
#include "game/services/VyNetwork.h"

#include <cstdint>
#include <string>

// One file download in flight, listed in a process-wide registry like VyNetwork's requests.
// The body lands in the writable directory under the target file name, written whole under a
// temporary name first, so a failed download leaves the previous file as it was. Only a plain
// picture file name (letters, digits, ".", "_", "-"; .png, .jpg, .jpeg, .tif, .tiff, .webp) is
// accepted, and the one staging name of fetched advertising settings, which the advertising
// reads only after checking it: anything else is refused with 101 before anything is sent.
// A picture is kept only when the answer's type is an image type, generic
// (application/octet-stream) or missing, and its bytes start as a PNG, JPEG, TIFF or WebP
// picture does; the settings are refused when they come as a web page (text/html). A refused
// answer is logged with its address and reason and fails with 101, the old file untouched.
// Main thread only; the registry has its own mutex.
class VyDownloader : public engine::Ref {
public:
    static constexpr const char* kEngineTag = "downloader";
    static constexpr const char* kAdSettingsStagingName = "VyAdSettings.download.xml";

    // The download stays owned by the registry; the pointer is only good for cancelDownload
    // while the download is listed.
    static VyDownloader* downloadFile(const char* url, const char* fileName, VyCallback callback, float timeout);
    static void cancelDownload(VyDownloader* download);  // no callback
    static void cancelAllDownloader();                   // no callbacks
    static void checkTimeOutList(float dt);

    const std::string& getURL() const { return url_; }
    const std::string& getFileName() const { return fileName_; }
    const std::string& getTempFileName() const { return tempFileName_; }

private:
    VyDownloader() = default;
    static void onResponse(std::uint64_t serial, bool succeeded, const std::string& body,
                           const std::string& contentType);
    static bool isSafeFileName(const std::string& name);

    std::string url_;
    std::string fileName_;
    std::string tempFileName_;  // fileName_ + ".tmp": written first, then renamed into place
    VyCallback callback_;
    float timeout_ = 30.0f;
    float elapsed_ = 0.0f;
    std::uint64_t serial_ = 0;
    unsigned long long engineId_ = 0;  // the engine client's request, aborted when this one is dropped
};
