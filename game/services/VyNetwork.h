#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Result codes handed to the callbacks of VyNetwork and VyDownloader.
enum VyResultCode {
    kVyResultSuccess = 0,
    kVyResultFailed = 101,
    kVyResultFileMissing = 102,  // downloads only
    kVyResultTimedOut = 103,
};

// What a caller expects an answer to be. An answer that is a web page (text/html: a sign-in
// portal's, or an error page sent with status 200) is refused for XML or JSON: logged with the
// address and the reason, and answered 101.
enum class VyAnswerKind { Any, Xml, Json };

// (code, data): data is the body on success, "" otherwise. Called on the main thread.
using VyCallback = std::function<void(int code, const char* data)>;

// One plain request in flight, listed in a process-wide registry until it completes, times out
// (counted by VyBaseManagement's one-second tick) or is cancelled; a late answer of a request
// no longer listed is ignored. Main thread only; the registry has its own mutex.
class VyNetwork : public engine::Ref {
public:
    static constexpr const char* kEngineTag = "my network";

    static void httpRequest(const char* url, VyCallback callback, int tag, float timeout,
                            VyAnswerKind expected = VyAnswerKind::Any);
    static void httpRequestPOST(const char* url, const char* data, int length, VyCallback callback,
                                const std::vector<std::string>& headers, int tag, float timeout,
                                VyAnswerKind expected = VyAnswerKind::Any);
    // Drops every listed request with `tag`; their callbacks are never called.
    static void cancelRequestByTag(int tag);
    // Adds dt to every listed request; the latest-listed overdue one times out (103). At most
    // one a call.
    static void checkTimeOutList(float dt);

    int getMethod() const { return method_; }  // 0 GET, 1 POST
    int getTag() const { return tag_; }
    const std::string& getURL() const { return url_; }

private:
    VyNetwork() = default;
    static void send(VyNetwork* request);
    static void onResponse(std::uint64_t serial, bool succeeded, const std::string& body,
                           const std::string& contentType);

    int method_ = 0;
    int tag_ = 0;
    VyAnswerKind expected_ = VyAnswerKind::Any;
    std::string url_;
    std::string body_;
    std::vector<std::string> headers_;
    VyCallback callback_;
    float timeout_ = 30.0f;
    float elapsed_ = 0.0f;
    // Names the request to the engine's client: a freed object's address can come back.
    std::uint64_t serial_ = 0;
    unsigned long long engineId_ = 0;  // the engine client's request, aborted when this one is dropped
};
