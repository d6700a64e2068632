#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scheduler;

enum class HttpMethod { Get, Post };

struct HttpResponse {
    std::string tag;         // the request's tag
    bool succeeded = false;  // the transfer completed with a 2xx status
    long statusCode = 0;     // 0 when no answer arrived
    std::string body;        // whatever arrived, also for a failed status
    std::string contentType; // the reply's "Content-Type", "" when it sent none
    std::string error;       // why it failed; "" on success
};

// The media type of a "Content-Type" value, lower case, without parameters:
// "Text/HTML; charset=utf-8" gives "text/html".
std::string mediaTypeOf(const std::string& contentType);
// Whether it names a web page (a sign-in portal's or an error page sent with status 200), which
// no caller expecting a picture, XML or JSON can use.
bool isWebPageType(const std::string& contentType);

using HttpCallback = std::function<void(const HttpResponse& response)>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;                  // bytes, sent for POST only
    std::vector<std::string> headers;  // "Name: value" lines
    std::string tag;
    float connectTimeoutSeconds = 30.0f;
    float timeoutSeconds = 0.0f;  // the whole transfer; 0 = no limit
    // A transfer slower than this for lowSpeedSeconds ends: a server that drips a byte now and
    // then cannot hold it open for ever.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    HttpCallback onResponse;      // called on the main thread; may be empty
};

// Sends requests on one worker thread that runs all transfers at once (one slow server does
// not hold up the others) and hands each response to the main thread through the scheduler's
// main-thread queue. Redirects are followed (bounded, http and https only); TLS peers and host
// names are always verified, against the system's certificates and any extra authorities set
// with setExtraCertificateAuthorities.
class HttpClient {
public:
    static constexpr std::size_t kDefaultMaxResponseBytes = 64u * 1024u * 1024u;
    static constexpr int kDefaultMaxRedirects = 5;

    // The process-wide client, delivering through the director's scheduler.
    static HttpClient& getInstance();

    // Delivers through `scheduler`, which must outlive the client.
    explicit HttpClient(Scheduler& scheduler);
    // Aborts the transfers in flight and joins the worker; their callbacks are never called.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any thread. A request that cannot start (empty URL) still answers, as a failure. Returns
    // the request's id (never 0), for cancel().
    using RequestId = unsigned long long;
    RequestId send(HttpRequest request);

    // Any thread. Aborts the transfer in the worker (its connection closes, the worker moves on)
    // and drops its callback, which is then never called, also when its answer is already
    // waiting in the main-thread queue. Nothing happens for a request whose callback has run.
    void cancel(RequestId id);

    // A body larger than this fails its request ("response body exceeds ..."). Applies to
    // requests sent afterwards.
    void setMaxResponseBytes(std::size_t bytes);
    std::size_t getMaxResponseBytes() const;
    void setMaxRedirects(int count);

    // Any thread. A PEM file of certificate authorities trusted besides the system's, by every
    // transfer of the engine (this client and the content update) that starts afterwards, e.g.
    // a private or test authority. "" (the default) trusts the system's alone. It only adds
    // trust: verification is never turned off. An unreadable file is logged and adds nothing.
    static void setExtraCertificateAuthorities(const std::string& pemFile);
    static std::string getExtraCertificateAuthorities();

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
