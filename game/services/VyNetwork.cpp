#include "game/services/VyNetwork.h"

#include "engine/base/Log.h"
#include "engine/base/RetainVector.h"
#include "engine/base/Retained.h"
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <mutex>

namespace {

// An abandoned transfer still ends this long after its own time-out, so it cannot hold a
// connection for ever.
constexpr float kEngineGraceSeconds = 30.0f;

struct Registry {
    std::mutex mutex;
    engine::RetainVector<VyNetwork> requests;  // in the order they were sent
    std::uint64_t lastSerial = 0;
};

Registry& registry() {
    static Registry* instance = new Registry();  // never destroyed: answers may arrive at exit
    return *instance;
}

}  // namespace

void VyNetwork::httpRequest(const char* url, VyCallback callback, int tag, float timeout, VyAnswerKind expected) {
    auto* request = new VyNetwork();
    request->method_ = 0;
    request->expected_ = expected;
    request->url_ = url ? url : "";
    request->callback_ = std::move(callback);
    request->tag_ = tag;
    request->timeout_ = timeout;
    send(request);
}

void VyNetwork::httpRequestPOST(const char* url, const char* data, int length, VyCallback callback,
                                const std::vector<std::string>& headers, int tag, float timeout,
                                VyAnswerKind expected) {
    auto* request = new VyNetwork();
    request->method_ = 1;
    request->expected_ = expected;
    request->url_ = url ? url : "";
    if (data && length > 0)
        request->body_.assign(data, static_cast<size_t>(length));
    request->headers_ = headers;
    request->callback_ = std::move(callback);
    request->tag_ = tag;
    request->timeout_ = timeout;
    send(request);
}

// Takes the creator's reference: from here on the registry owns the request.
void VyNetwork::send(VyNetwork* request) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        request->serial_ = ++r.lastSerial;
        r.requests.pushBack(request);
    }
    request->release();

    engine::HttpRequest http;
    http.method = request->method_ == 1 ? engine::HttpMethod::Post : engine::HttpMethod::Get;
    http.url = request->url_;
    http.body = request->body_;
    http.headers = request->headers_;
    http.tag = kEngineTag;
    http.connectTimeoutSeconds = std::max(1.0f, request->timeout_);
    http.timeoutSeconds = std::max(1.0f, request->timeout_) + kEngineGraceSeconds;
    const std::uint64_t serial = request->serial_;
    http.onResponse = [serial](const engine::HttpResponse& response) {
        onResponse(serial, response.succeeded, response.body, response.contentType);
    };
    request->engineId_ = engine::HttpClient::getInstance().send(std::move(http));
}

void VyNetwork::onResponse(std::uint64_t serial, bool succeeded, const std::string& body,
                           const std::string& contentType) {
    engine::Retained<VyNetwork> request;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        auto found = std::find_if(r.requests.begin(), r.requests.end(),
                                  [serial](const VyNetwork* listed) { return listed->serial_ == serial; });
        if (found == r.requests.end())
            return;  // timed out or cancelled: the answer is too late
        request = *found;
        r.requests.eraseObject(*found);
    }
    if (succeeded && request->expected_ != VyAnswerKind::Any && engine::isWebPageType(contentType)) {
        // Without its query: a request's query may carry the device id.
        const std::string url = request->url_.substr(0, request->url_.find('?'));
        engine::log("VyNetwork: %s %s refused: the server sent a web page (%s), not %s",
                    request->method_ == 1 ? "POST" : "GET", url.c_str(), engine::mediaTypeOf(contentType).c_str(),
                    request->expected_ == VyAnswerKind::Xml ? "XML" : "JSON");
        succeeded = false;
    }
    // Outside the mutex, so the callback may send or cancel requests.
    if (request->callback_)
        request->callback_(succeeded ? kVyResultSuccess : kVyResultFailed, succeeded ? body.c_str() : "");
}

void VyNetwork::cancelRequestByTag(int tag) {
    engine::RetainVector<VyNetwork> cancelled;  // released after the mutex, callbacks and all
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (std::size_t i = r.requests.size(); i-- > 0;) {
        if (r.requests[i]->tag_ != tag)
            continue;
        // A dropped request's transfer is aborted too, so it cannot hold a connection open.
        engine::HttpClient::getInstance().cancel(r.requests[i]->engineId_);
        cancelled.pushBack(r.requests[i]);
        r.requests.erase(i);
    }
}

void VyNetwork::checkTimeOutList(float dt) {
    engine::Retained<VyNetwork> overdue;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        for (VyNetwork* request : r.requests)
            request->elapsed_ += dt;
        for (std::size_t i = r.requests.size(); i-- > 0;) {
            if (r.requests[i]->elapsed_ < r.requests[i]->timeout_)
                continue;
            overdue = r.requests[i];
            engine::HttpClient::getInstance().cancel(overdue->engineId_);
            r.requests.erase(i);
            break;
        }
    }
    // Called outside the mutex: a time-out handler that retries must not deadlock.
    if (!overdue)
        return;
    // Without its query: a request's query may carry the device id.
    const std::string url = overdue->url_.substr(0, overdue->url_.find('?'));
    engine::log("VyNetwork: %s timed out after %.0f s", url.c_str(), overdue->timeout_);
    if (overdue->callback_)
        overdue->callback_(kVyResultTimedOut, "");
}
