#include "engine/net/CurlSupport.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <mutex>

namespace engine::net_detail {

namespace {

long milliseconds(float seconds) {
    return seconds <= 0.0f ? 0L : static_cast<long>(seconds * 1000.0f + 0.5f);
}

}  // namespace

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Brings the log's state to life before any worker thread: statics die in reverse
        // order, so at exit it outlives the client whose worker may still be logging.
        removeLogSink(addLogSink([](const std::string&) {}));
    });
}

void applyTransferSettings(CURL* easy, const TransferSettings& settings) {
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A connect time-out of 0 would mean curl's default of 300 s, not "none".
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, milliseconds(settings.connectTimeoutSeconds)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(settings.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, settings.lowSpeedBytesPerSecond));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, settings.lowSpeedSeconds));
    if (settings.maxBodyBytes > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, settings.maxBodyBytes);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "dentist");
}

std::string describeFailure(CURLcode code, const char* errorBuffer, long status) {
    if (code == CURLE_OK)
        return "HTTP status " + std::to_string(status);
    if (errorBuffer && errorBuffer[0] != '\0')
        return errorBuffer;
    return curl_easy_strerror(code);
}

}  // namespace engine::net_detail
