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
    std::string error;       // why it failed; "" on success
};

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
// main-thread queue. Redirects are followed (bounded, http and https only); TLS peers are
// verified against the system's certificates.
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
    // and drops its callback, which is then never called. Nothing happens for a request that
    // has answered already.
    void cancel(RequestId id);

    // A body larger than this fails its request ("response body exceeds ..."). Applies to
    // requests sent afterwards.
    void setMaxResponseBytes(std::size_t bytes);
    std::size_t getMaxResponseBytes() const;
    void setMaxRedirects(int count);

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
