#pragma once

// Internal to engine/net: the libcurl set-up that the HTTP client and the asset-update manager
// share. Nothing outside engine/net includes this header.

#include <curl/curl.h>

#include <string>

namespace engine::net_detail {

// curl_global_init is not thread-safe; every user calls this before its first handle.
void initCurlOnce();

struct TransferSettings {
    float connectTimeoutSeconds = 30.0f;
    float timeoutSeconds = 0.0f;  // whole transfer; 0 = no limit
    // A transfer slower than this many bytes a second for lowSpeedSeconds ends: a server that
    // drips a byte now and then cannot hold a transfer open for ever.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    int maxRedirects = 5;
    curl_off_t maxBodyBytes = 0;  // 0 = no limit; checked by the caller's writer as well
};

// Options every transfer gets: http and https only (also on redirects, so a server cannot send
// us to file:// or elsewhere), peer and host verified against the system's certificates, no
// signals (we run on a worker thread), a transfer slower than the low-speed limit ends. The
// extra authorities are added to the system's trust, never in place of verification.
void applyTransferSettings(CURL* easy, const TransferSettings& settings);

// A PEM file of authorities trusted besides the system's ("" = none). Any thread.
void setExtraCertificateAuthorities(const std::string& pemFile);
std::string extraCertificateAuthorities();

// "HTTP status 404", or curl's own words for a transfer error.
std::string describeFailure(CURLcode code, const char* errorBuffer, long status);

}  // namespace engine::net_detail
