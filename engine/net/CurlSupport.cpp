#include "engine/net/CurlSupport.h"

#include "engine/base/Log.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace engine::net_detail {

namespace {

long milliseconds(float seconds) {
    return seconds <= 0.0f ? 0L : static_cast<long>(seconds * 1000.0f + 0.5f);
}

struct Trust {
    std::mutex mutex;
    std::string extraFile;
    std::set<std::string> files;     // every file ever set: the transfers point into it
    std::set<std::string> reported;  // unreadable files, logged once each
};

Trust& trust() {
    static Trust* instance = new Trust();  // never destroyed: transfers may run at exit
    return *instance;
}

// curl hands us the OpenSSL context of each new connection, its store already filled with the
// system's authorities: the extra ones are added, nothing is taken away.
CURLcode addExtraAuthorities(CURL*, void* context, void* file) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    const char* path = static_cast<const char*>(file);
    if (store && X509_STORE_load_locations(store, path, nullptr) == 1)
        return CURLE_OK;
    ERR_clear_error();  // the handshake's own errors are what curl reports
    Trust& t = trust();
    std::lock_guard lock(t.mutex);
    if (t.reported.insert(path).second)
        log("HttpClient: cannot read the extra certificate authorities %s; only the system's are trusted", path);
    return CURLE_OK;
}

}  // namespace

void setExtraCertificateAuthorities(const std::string& pemFile) {
    Trust& t = trust();
    std::lock_guard lock(t.mutex);
    t.extraFile = pemFile;
    if (!pemFile.empty())
        t.files.insert(pemFile);
    t.reported.erase(pemFile);  // set again: said again when it still cannot be read
}

std::string extraCertificateAuthorities() {
    Trust& t = trust();
    std::lock_guard lock(t.mutex);
    return t.extraFile;
}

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
    {
        Trust& t = trust();
        std::lock_guard lock(t.mutex);
        if (!t.extraFile.empty()) {
            const char* file = t.files.find(t.extraFile)->c_str();
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, addExtraAuthorities);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, file);
            // A cached store is shared between connections: the authorities added to it would
            // outlive the setting.
            curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        }
    }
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
