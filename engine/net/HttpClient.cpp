/*
 * Runs HTTP requests on one worker thread through a curl multi handle and hands the answers back
 * on the scheduler's main thread. Sending stores the request in a locked list and wakes the
 * worker, which starts it, drives all open transfers together and turns each finished one into a
 * response. A queued answer runs its callback only while the request's id is still in a shared set
 * of live ids, and cancelling removes the id. The size and redirect limits are atomics read as a
 * transfer starts, so a change leaves running transfers alone.
 */
#include "engine/net/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/CurlSupport.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

using net_detail::TransferSettings;

// Queries can carry keys: the log gets the address without them.
std::string withoutQuery(const std::string& url) {
    // With neither character present the search gives npos, and the whole address is returned.
    return url.substr(0, url.find_first_of("?#"));
}

const char* methodName(HttpMethod method) {
    return method == HttpMethod::Post ? "POST" : "GET";
}

// Everything curl points into during one request. It is held by unique_ptr, so its address stays
// fixed while ownership moves into and out of the active map. The easy handle must have left the
// multi handle before this is destroyed, since the destructor cleans it up.
struct Transfer {
    unsigned long long id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers)
            curl_slist_free_all(headers);
        if (easy)
            curl_easy_cleanup(easy);
    }
};

// Runs inside curl_multi_perform on the worker thread, once per piece of body. The check comes
// before the append, so the stored body never exceeds maxBytes: with a limit of 1000 and 900 bytes
// held, a piece of 200 is refused whole. The flag lets finish() tell this from other write errors.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

}  // namespace

// The multi handle, the easy handles and the active map belong to the worker thread until it is
// joined. Other threads reach it through the two locked lists, the atomics and curl_multi_wakeup,
// which curl allows from another thread.
struct HttpClient::Worker {
    explicit Worker(Scheduler& target) : scheduler(target) {
        net_detail::initCurlOnce();
        multi = curl_multi_init();
        // Started in the constructor body, when all members, including those declared after the
        // thread, are already initialised for run() to use.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        // Set before the wake-up: the other way round, the worker could wake, see no stop and go
        // back to waiting for up to a second.
        stopping = true;
        curl_multi_wakeup(multi);
        thread.join();
        // The worker is gone: the callbacks still held are dropped here, on the owner's thread.
        for (auto& [easy, transfer] : active)
            curl_multi_remove_handle(multi, easy);
        // Destroys the easy handles, so it comes after their removal from the multi handle and
        // before that handle's own cleanup.
        active.clear();
        incoming.clear();
        curl_multi_cleanup(multi);
    }

    unsigned long long queue(HttpRequest request) {
        unsigned long long id = 0;
        {
            std::lock_guard lock(mutex);
            // Ids start at 1, which leaves 0 free to mean no request.
            id = ++lastId;
            incoming.push_back({id, std::move(request)});
        }
        {
            std::lock_guard lock(delivery->mutex);
            delivery->live.insert(id);
        }
        curl_multi_wakeup(multi);
        return id;
    }

    void cancel(unsigned long long id) {
        {
            std::lock_guard lock(mutex);
            // The id is not looked up here; one that has already finished matches nothing in
            // dropCancelled() and has no effect.
            cancelled.push_back(id);
        }
        {
            // Also drops an answer already on its way to the main thread, or about to be.
            std::lock_guard lock(delivery->mutex);
            delivery->live.erase(id);
        }
        curl_multi_wakeup(multi);
    }

    // Worker thread: drops the cancelled requests, queued or running.
    void dropCancelled(const std::vector<unsigned long long>& ids,
                       std::vector<std::pair<unsigned long long, HttpRequest>>& fresh) {
        if (ids.empty())
            return;
        // Callbacks belong to the main thread: they are destroyed there, uncalled. One pass over
        // each list, however many cancels came at once.
        auto callbacks = std::make_shared<std::vector<HttpCallback>>();
        const std::unordered_set<unsigned long long> dropped(ids.begin(), ids.end());
        std::erase_if(fresh, [&](auto& queued) {
            if (!dropped.contains(queued.first))
                return false;
            callbacks->push_back(std::move(queued.second.onResponse));
            return true;
        });
        for (auto it = active.begin(); it != active.end();) {
            if (!dropped.contains(it->second->id)) {
                ++it;
                continue;
            }
            // Must come before the erase, which destroys the Transfer and with it the easy handle.
            curl_multi_remove_handle(multi, it->first);  // the connection closes now
            callbacks->push_back(std::move(it->second->request.onResponse));
            it = active.erase(it);
        }
        // Clears the vector explicitly instead of relying on the last shared_ptr: the worker may
        // still hold its own reference when this runs, and the callbacks would then be destroyed
        // on the worker thread.
        scheduler.performFunctionInMainThread([callbacks] { callbacks->clear(); });
    }

    // Each round takes the new work, drops what was cancelled, starts the rest, lets curl move
    // data and then collects results. Dropping comes before starting, so if id 7 is sent and
    // cancelled within one round, no connection is opened for it.
    void run() {
        while (!stopping) {
            std::vector<std::pair<unsigned long long, HttpRequest>> fresh;
            std::vector<unsigned long long> ids;
            {
                // Both at once: a request sent and cancelled between two separate takings would
                // have its cancel taken first, find nothing, and then start all the same.
                std::lock_guard lock(mutex);
                // Swapping keeps the lock short: the senders wait for two pointer exchanges, not
                // for curl.
                fresh.swap(incoming);
                ids.swap(cancelled);
            }
            dropCancelled(ids, fresh);
            for (auto& [id, request] : fresh)
                start(id, std::move(request));
            int running = 0;
            curl_multi_perform(multi, &running);
            collectFinished();
            if (stopping)
                break;
            // Wakes early for a new request or for shutdown (curl_multi_wakeup).
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void start(unsigned long long id, HttpRequest request) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = id;
        // Moved into its final place before any option is set, because curl keeps pointers into
        // the request's body.
        transfer->request = std::move(request);
        // A copy of the limit, so the check in collectBody() and the error text in finish() use
        // the same number for the whole transfer.
        transfer->maxBytes = maxResponseBytes;
        const HttpRequest& r = transfer->request;
        if (r.url.empty()) {
            fail(*transfer, "empty URL");
            return;
        }
        transfer->easy = curl_easy_init();
        if (!transfer->easy) {
            fail(*transfer, "curl_easy_init failed");
            return;
        }
        CURL* easy = transfer->easy;
        TransferSettings settings;
        settings.connectTimeoutSeconds = r.connectTimeoutSeconds;
        settings.timeoutSeconds = r.timeoutSeconds;
        settings.lowSpeedBytesPerSecond = r.lowSpeedBytesPerSecond;
        settings.lowSpeedSeconds = r.lowSpeedSeconds;
        settings.maxRedirects = maxRedirects;
        settings.maxBodyBytes = static_cast<curl_off_t>(transfer->maxBytes);
        net_detail::applyTransferSettings(easy, settings);
        curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (r.method == HttpMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The explicit size lets the body hold zero bytes; without it curl would measure the
            // data with strlen.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            // curl does not copy this data, so the body must stay unchanged in the Transfer until
            // the transfer ends.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        }
        for (const std::string& line : r.headers)
            transfer->headers = curl_slist_append(transfer->headers, line.c_str());
        if (transfer->headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            fail(*transfer, "curl_multi_add_handle failed");
            return;
        }
        active.emplace(easy, std::move(transfer));
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            // Result and handle are copied out first, since removing the handle invalidates the
            // message.
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, easy);
            auto found = active.find(easy);
            if (found == active.end())
                continue;
            // Taken out of the map so that it outlives the erase; the handle is still needed by
            // finish() and is cleaned up at the end of this round.
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            active.erase(found);
            finish(*transfer, code);
        }
    }

    void finish(Transfer& transfer, CURLcode code) {
        HttpResponse response;
        response.tag = transfer.request.tag;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        const char* type = nullptr;
        if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            response.contentType = type;
        // Tested first, because an over-long body ends as a plain write error whose text would not
        // mention the limit. The second condition covers curl refusing the transfer over its size.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = "response body exceeds " + std::to_string(transfer.maxBytes) + " bytes";
        } else if (code != CURLE_OK || response.statusCode < 200 || response.statusCode >= 300) {
            // Also reached when the transfer worked but the status is outside 200 to 299. A 404
            // therefore fails with its body kept, while a transport error delivers no partial
            // body.
            response.error = net_detail::describeFailure(code, transfer.errorBuffer, response.statusCode);
            if (code == CURLE_OK)
                response.body = std::move(transfer.body);
        } else {
            response.succeeded = true;
            response.body = std::move(transfer.body);
        }
        if (!response.succeeded)
            log("HttpClient: %s %s failed: %s", methodName(transfer.request.method),
                withoutQuery(transfer.request.url).c_str(), response.error.c_str());
        deliver(transfer, std::move(response));
    }

    // For requests that never got running. The answer still goes through the main-thread queue, so
    // a callback is not run from within send().
    void fail(Transfer& transfer, const std::string& why) {
        log("HttpClient: %s %s failed: %s", methodName(transfer.request.method),
            withoutQuery(transfer.request.url).c_str(), why.c_str());
        HttpResponse response;
        response.tag = transfer.request.tag;
        response.error = why;
        deliver(transfer, std::move(response));
    }

    // The callback moves into the main-thread queue, so it is also destroyed there. It runs
    // only if the request is not cancelled before its turn comes.
    void deliver(Transfer& transfer, HttpResponse response) {
        if (!transfer.request.onResponse) {
            std::lock_guard lock(delivery->mutex);
            // No main-thread function will follow to remove the id, so it is removed here.
            delivery->live.erase(transfer.id);
            return;
        }
        scheduler.performFunctionInMainThread([delivery = delivery, id = transfer.id,
                                               callback = std::move(transfer.request.onResponse),
                                               response = std::move(response)] {
            {
                std::lock_guard lock(delivery->mutex);
                // Erasing tests and claims the id in one step. The lock ends before the callback
                // runs, so the callback may itself send or cancel, which takes the same mutex.
                if (delivery->live.erase(id) == 0)
                    return;  // cancelled meanwhile
            }
            callback(response);
        });
    }

    Scheduler& scheduler;
    CURLM* multi = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> maxResponseBytes{kDefaultMaxResponseBytes};
    std::atomic<int> maxRedirects{kDefaultMaxRedirects};

    // Never held together with the delivery mutex, so the two need no locking order.
    std::mutex mutex;
    std::vector<std::pair<unsigned long long, HttpRequest>> incoming;  // guarded by mutex
    std::vector<unsigned long long> cancelled;                         // guarded by mutex
    unsigned long long lastId = 0;                                     // guarded by mutex

    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;  // the worker's own

    // The requests sent and neither answered on the main thread nor cancelled: an answer
    // runs its callback only if its request is still here. Shared with the main-thread
    // queue, which may outlive the worker.
    struct Delivery {
        std::mutex mutex;
        std::unordered_set<unsigned long long> live;
    };
    std::shared_ptr<Delivery> delivery = std::make_shared<Delivery>();
};

// Cuts the parameters, lowers the case and trims: "Text/HTML ; charset=utf-8" gives "text/html".
// Empty or blank input gives "".
std::string mediaTypeOf(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t first = type.find_first_not_of(" \t");
    const std::size_t last = type.find_last_not_of(" \t");
    return first == std::string::npos ? "" : type.substr(first, last - first + 1);
}

bool isWebPageType(const std::string& contentType) {
    const std::string type = mediaTypeOf(contentType);
    return type == "text/html" || type == "application/xhtml+xml";
}

HttpClient& HttpClient::getInstance() {
    // Built on the first call with the director's scheduler of that moment, and kept by reference,
    // so that scheduler must outlive the client.
    static HttpClient instance(*Director::getInstance()->getScheduler());
    return instance;
}

HttpClient::HttpClient(Scheduler& scheduler) : worker_(std::make_unique<Worker>(scheduler)) {}

// Defined here, where Worker is a complete type that can be deleted. Destroying it blocks until
// the worker thread has ended.
HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::send(HttpRequest request) {
    return worker_->queue(std::move(request));
}

void HttpClient::cancel(RequestId id) {
    if (id != 0)
        worker_->cancel(id);
}

void HttpClient::setMaxResponseBytes(std::size_t bytes) {
    worker_->maxResponseBytes = bytes;
}

std::size_t HttpClient::getMaxResponseBytes() const {
    return worker_->maxResponseBytes;
}

void HttpClient::setMaxRedirects(int count) {
    // Negative counts become 0, which turns redirect following off: a 302 answer then arrives as a
    // failure with its status.
    worker_->maxRedirects = count < 0 ? 0 : count;
}

void HttpClient::setExtraCertificateAuthorities(const std::string& pemFile) {
    net_detail::setExtraCertificateAuthorities(pemFile);
}

std::string HttpClient::getExtraCertificateAuthorities() {
    return net_detail::extraCertificateAuthorities();
}

}  // namespace engine
