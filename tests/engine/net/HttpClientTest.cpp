#include "engine/net/HttpClient.h"

#include "engine/sched/Scheduler.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/support/FaultServer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;

// One request as an /echo handler saw it. The header field holds the value of X-Test and is empty
// when the request did not carry it.
struct Received {
    std::string method;
    std::string body;
    std::string header;
};

class HttpClientTest : public testing::Test {
protected:
    // All routes are registered before start(), because the server thread begins to serve them
    // there.
    void SetUp() override {
        server.http.Get("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content("got " + request.method, "text/plain");
        });
        // Sends the body back unchanged, so a test can compare what arrived and what came back
        // byte for byte.
        server.http.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content(request.body, "application/octet-stream");
        });
        server.http.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such page", "text/plain");
        });
        // 4096 bytes: more than the 1000 that the outcome tests allow, so the limit is crossed by
        // the body alone while the status is still 200.
        server.http.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.http.Get("/hop", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/echo");
        });
        // Redirects to itself, so a client that follows redirects gets out only by giving up after
        // some number of them.
        server.http.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop");
        });
        // Leaves HTTP for another scheme. The client is expected to stop at this 302 and not to
        // open the file.
        server.http.Get("/elsewhere", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        // The flag is set after the hold, so slowAnswered stays false for as long as the server
        // keeps the answer back.
        server.http.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            server.holdUntilReleased();
            slowAnswered = true;
            response.set_content("late", "text/plain");
        });
        server.start();
    }

    // Runs on a server thread while the test body may read the list, hence the lock.
    void record(const httplib::Request& request) {
        std::lock_guard lock(receivedMutex);
        received.push_back({request.method, request.body, request.get_header_value("X-Test")});
    }

    // Sends and steps the main-thread queue until the answer is there (bounded).
    std::optional<HttpResponse> roundTrip(HttpRequest request) {
        std::optional<HttpResponse> answer;
        request.onResponse = [&answer](const HttpResponse& response) { answer = response; };
        client.send(std::move(request));
        // The result of the wait is dropped on purpose: after a time-out the optional is still
        // empty, and callers assert on that.
        nettest::pumpUntil([this] { scheduler.update(0.0f); }, [&] { return answer.has_value(); });
        return answer;
    }

    nettest::LocalServer server;
    engine::Scheduler scheduler;
    // Built from the scheduler, so it has to be declared after it; members are destroyed in
    // reverse order, so the client also goes first.
    HttpClient client{scheduler};
    std::mutex receivedMutex;
    std::vector<Received> received;
    std::atomic<bool> slowAnswered{false};
};

TEST_F(HttpClientTest, GetAndPostArriveAsSentAndAnswerOnTheMainThread) {
    HttpRequest get;
    get.url = server.url("/echo");
    get.headers = {"X-Test: one"};
    get.tag = "first";
    std::thread::id answeredOn;
    bool answered = false;
    // The callback only fills in locals and checks the answer. It runs inside scheduler.update(),
    // which the pump below calls on this thread, and the thread id compared afterwards proves
    // that.
    get.onResponse = [&](const HttpResponse& response) {
        answeredOn = std::this_thread::get_id();
        answered = true;
        EXPECT_TRUE(response.succeeded);
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_EQ(response.body, "got GET");
        EXPECT_EQ(response.tag, "first");
    };
    client.send(std::move(get));
    ASSERT_TRUE(nettest::pumpUntil([this] { scheduler.update(0.0f); }, [&] { return answered; }));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());

    // The explicit length 4 is needed: built from the literal alone, the string would end at the
    // zero byte and hold just "a".
    const std::string binary("a\0b\xff", 4);  // a body is bytes, not a C string
    HttpRequest post;
    post.method = HttpMethod::Post;
    post.url = server.url("/echo");
    post.body = binary;
    post.headers = {"X-Test: two", "Content-Type: application/octet-stream"};
    const auto response = roundTrip(std::move(post));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded);
    EXPECT_EQ(response->body, binary);

    // The GET was answered before the POST was sent, so the order of the two entries is fixed.
    std::lock_guard lock(receivedMutex);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].header, "one");
    EXPECT_EQ(received[1].method, "POST");
    EXPECT_EQ(received[1].body, binary);
    EXPECT_EQ(received[1].header, "two");
}

// One row of the outcome table: what to ask for and how the client must report it.
struct OutcomeCase {
    const char* name;
    const char* path;  // "" = a port nothing listens on
    bool succeeded;
    // Status of the last response received, or 0 when the connection failed and there was none.
    long status;
    const char* body;  // expected body when succeeded
};

// A failure keeps the status it got. /big fails with 200 because only its body is at fault, and
// /loop reports the 302 at which the client gave up.
const OutcomeCase kOutcomes[] = {
    {"RedirectIsFollowed", "/hop", true, 200, "got GET"},
    {"ErrorStatusFails", "/missing", false, 404, ""},
    {"EndlessRedirectsFail", "/loop", false, 302, ""},
    {"RedirectToAnotherSchemeFails", "/elsewhere", false, 302, ""},
    {"BodyOverTheLimitFails", "/big", false, 200, ""},
    {"RefusedConnectionFails", "", false, 0, ""},
};

// googletest finds this by overload and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the parameter to the existing fixture, so each case gets its own running server and client.
class HttpClientOutcome : public HttpClientTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(HttpClientOutcome, MatchesTheServersAnswer) {
    const OutcomeCase& c = GetParam();
    // Lies between the small bodies, such as the 7 bytes of "got GET", and the 4096 of /big, so
    // just that one case runs into it.
    client.setMaxResponseBytes(1000);
    HttpRequest request;
    // An empty path starts with the terminating zero, which picks a port that was bound and closed
    // again, so the connection is refused.
    request.url = c.path[0] ? server.url(c.path) : "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/";
    request.connectTimeoutSeconds = 5.0f;
    const auto response = roundTrip(std::move(request));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->succeeded, c.succeeded);
    EXPECT_EQ(response->statusCode, c.status);
    // An error text is there exactly when the request failed; a failure without a reason does not
    // pass.
    EXPECT_EQ(response->error.empty(), c.succeeded) << response->error;
    if (c.succeeded) {
        EXPECT_EQ(response->body, c.body);
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Net, HttpClientOutcome, testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, SlowServerDoesNotHoldUpOtherRequests) {
    bool slowDone = false;
    HttpRequest slow;
    slow.url = server.url("/slow");
    slow.onResponse = [&](const HttpResponse&) { slowDone = true; };
    client.send(std::move(slow));
    // Without this wait the quick request could overtake the slow one before it reached the
    // server, and the test would show nothing.
    ASSERT_TRUE(server.waitForHeld(1));

    HttpRequest quick;
    quick.url = server.url("/echo");
    const auto response = roundTrip(std::move(quick));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded);
    // Has to be checked before release(): the quick answer came back while the slow one was still
    // held.
    EXPECT_FALSE(slowDone);
    server.release();
    EXPECT_TRUE(nettest::pumpUntil([this] { scheduler.update(0.0f); }, [&] { return slowDone; }));
}

// A cancelled request is aborted in the worker: its callback never runs, and its connection
// is closed while the server still holds it (the server's write then fails).
TEST_F(HttpClientTest, CancelledRequestsAreAbortedAndNeverAnswer) {
    bool cancelledAnswered = false;
    HttpRequest held;
    held.url = server.url("/slow");
    held.onResponse = [&cancelledAnswered](const HttpResponse&) { cancelledAnswered = true; };
    const HttpClient::RequestId id = client.send(std::move(held));
    // Ids start from something other than 0, so a caller can use 0 for no request.
    EXPECT_NE(id, 0u);
    // Makes sure the cancel hits a request that is already in progress at the server, not one
    // still waiting in the client.
    ASSERT_TRUE(server.waitForHeld(1));
    client.cancel(id);
    client.cancel(id);       // twice: nothing more happens
    client.cancel(id + 99);  // an id never given: nothing happens

    // An answer to a later request shows that the worker carries on after the cancels.
    HttpRequest next;
    next.url = server.url("/echo");
    const std::optional<HttpResponse> answer = roundTrip(std::move(next));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->succeeded);
    server.release();
    // Fifty updates with 2 ms between them give a late answer at least 100 ms to turn up after the
    // release.
    for (int i = 0; i < 50; ++i) {
        scheduler.update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(cancelledAnswered);
}

// A cancel sent right after its request must hold however the worker's passes fall: a request
// taken up in one pass and its cancel in the pass before would start with its cancel spent.
// Requests without an address fail as soon as they start, so any that slipped through answers.
TEST_F(HttpClientTest, ARequestCancelledAtOnceNeverAnswers) {
    int answered = 0;
    // Many repeats, because the outcome depends on where each send and cancel falls between two
    // passes of the worker.
    for (int i = 0; i < 20000; ++i) {
        HttpRequest request;
        request.onResponse = [&answered](const HttpResponse&) { ++answered; };
        client.cancel(client.send(std::move(request)));
    }
    bool lastDone = false;
    HttpRequest last;  // not cancelled: once it answers, every earlier pass is over
    last.onResponse = [&lastDone](const HttpResponse&) { lastDone = true; };
    client.send(std::move(last));
    EXPECT_TRUE(nettest::pumpUntil([this] { scheduler.update(0.0f); }, [&] { return lastDone; }));
    // One more step for callbacks that were queued around the last answer.
    scheduler.update(0.0f);
    EXPECT_EQ(answered, 0);
}

// Destroys a client that has three requests held by the server and a fourth just sent. The
// destructor must return without the answers, and no callback may run afterwards.
TEST_F(HttpClientTest, ShutdownWithRequestsInFlightNeitherWaitsNorAnswers) {
    int answers = 0;
    {
        // The block ends the client's life while the scheduler and the server go on. Had its
        // destructor waited for the held answers, the handlers would have run out their 10 s and
        // set slowAnswered.
        HttpClient doomed(scheduler);
        for (int i = 0; i < 3; ++i) {
            HttpRequest request;
            request.url = server.url("/slow");
            request.onResponse = [&answers](const HttpResponse&) { ++answers; };
            doomed.send(std::move(request));
        }
        ASSERT_TRUE(server.waitForHeld(3));
        HttpRequest queuedLate;  // still in the queue when the client goes
        queuedLate.url = server.url("/echo");
        queuedLate.onResponse = [&answers](const HttpResponse&) { ++answers; };
        doomed.send(std::move(queuedLate));
    }
    // The client is gone while the server still holds every answer back.
    EXPECT_FALSE(slowAnswered);
    server.release();
    // Runs whatever the client may have left in the main-thread queue; a callback still in there
    // would raise the count.
    scheduler.update(0.0f);
    EXPECT_EQ(answers, 0);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
bool writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert)
        return false;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from now for 3600 seconds, so the dates give no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // This name belongs to the certificate: it is edited in place and not freed here.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer equal to subject, together with signing by its own key, is what makes the certificate
    // self-signed.
    X509_set_issuer_name(cert, name);
    // Signing comes last, since the signature covers the fields set above.
    X509_sign(cert, key, EVP_sha256());
    FILE* certFile = std::fopen(certPath.c_str(), "wb");
    FILE* keyFile = std::fopen(keyPath.c_str(), "wb");
    // Nothing is written unless both files opened. The key is stored without a passphrase, so the
    // server can load it unattended.
    const bool ok = certFile && keyFile && PEM_write_X509(certFile, cert) &&
                    PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (certFile)
        std::fclose(certFile);
    if (keyFile)
        std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TEST(HttpClientTls, UntrustedCertificateFails) {
    // The process id keeps test processes that run side by side out of each other's files.
    const std::string dir = testing::TempDir() + "tls-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(writeSelfSignedCertificate(dir + "/cert.pem", dir + "/key.pem"));
    httplib::SSLServer tls((dir + "/cert.pem").c_str(), (dir + "/key.pem").c_str());
    ASSERT_TRUE(tls.is_valid());
    bool served = false;
    tls.Get("/", [&served](const httplib::Request&, httplib::Response& response) {
        served = true;
        response.set_content("secret", "text/plain");
    });
    // Binding before the thread starts means the port is known here and connections can already
    // queue.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&tls] { tls.listen_after_bind(); });
    // stop() works only on a running server, so wait for up to 2000 sleeps of 1 ms.
    for (int i = 0; i < 2000 && !tls.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    engine::Scheduler scheduler;
    std::optional<HttpResponse> answer;
    {
        HttpClient client(scheduler);
        HttpRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
        request.onResponse = [&answer](const HttpResponse& response) { answer = response; };
        client.send(std::move(request));
        nettest::pumpUntil([&] { scheduler.update(0.0f); }, [&] { return answer.has_value(); });
    }
    // Stopping, joining and cleaning up come before the assertions: a failed ASSERT returns at
    // once, and destroying a thread that is still joinable ends the process.
    tls.stop();
    thread.join();
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->succeeded);
    // The handler writes this flag on the server thread; the join above makes it readable here.
    // False means the client broke off before it sent its request.
    EXPECT_FALSE(served);
    EXPECT_EQ(answer->body, "");
}

// One row of the trust table: the server's certificate, the extra authorities that are set, and
// the expected result. A null logged means no log line is checked.
struct TrustCase {
    const char* name;
    testsupport::Transport transport;
    const char* extraAuthorities;  // "test": the test authority's file
    bool succeeded;
    const char* logged;  // words of a line the run logs
};

void PrintTo(const TrustCase& c, std::ostream* out) {
    *out << c.name;
}

const TrustCase kTrustCases[] = {
    // The test authority is trusted only once the setting names it, and only adds trust: the
    // peer's chain and its host name are still checked.
    {"TestAuthorityNotSet", testsupport::Transport::Tls, "", false, "unable to get local issuer certificate"},
    {"TestAuthoritySet", testsupport::Transport::Tls, "test", true, nullptr},
    {"UnreadableAuthorities", testsupport::Transport::Tls, "/nonexistent/authorities.pem", false,
     "cannot read the extra certificate authorities /nonexistent/authorities.pem"},
    {"SelfSignedStillRefused", testsupport::Transport::SelfSigned, "test", false, "self-signed certificate"},
    {"OtherAuthorityStillRefused", testsupport::Transport::UnknownAuthority, "test", false, "local issuer"},
    {"WrongHostStillRefused", testsupport::Transport::WrongHost, "test", false, "host name"},
};

class HttpClientTrust : public testing::TestWithParam<TrustCase> {
protected:
    // The setting is static and outlives the client, so it is emptied again for the tests that
    // follow.
    void TearDown() override { HttpClient::setExtraCertificateAuthorities(""); }
};

TEST_P(HttpClientTrust, AddsTheSettingsAuthoritiesAndKeepsVerifying) {
    const TrustCase& c = GetParam();
    testsupport::FaultServer server(c.transport);
    server.set("/file", testsupport::Fault::Good, "over tls", "image/png; x=1");
    // Comparing with a std::string compares the text; two char pointers would compare addresses.
    // The word "test" stands for the authority file, and other values are passed on as they are.
    const std::string extra = c.extraAuthorities == std::string("test")
                                  ? testsupport::TestCertificates::shared().authorityFile
                                  : c.extraAuthorities;
    HttpClient::setExtraCertificateAuthorities(extra);
    EXPECT_EQ(HttpClient::getExtraCertificateAuthorities(), extra);

    // Created before the client, so lines logged from its start are caught as well.
    nettest::LogRecorder log;
    engine::Scheduler scheduler;
    std::optional<HttpResponse> answer;
    {
        HttpClient client(scheduler);
        HttpRequest request;
        request.url = server.url("/file");
        request.onResponse = [&answer](const HttpResponse& response) { answer = response; };
        client.send(std::move(request));
        nettest::pumpUntil([&] { scheduler.update(0.0f); }, [&] { return answer.has_value(); });
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->succeeded, c.succeeded) << answer->error;
    // A refused connection must leave body and content type empty. On success the type keeps its
    // parameter, "; x=1" included.
    EXPECT_EQ(answer->body, c.succeeded ? "over tls" : "");
    EXPECT_EQ(answer->contentType, c.succeeded ? "image/png; x=1" : "");
    // Exactly one line: the reason must be logged, and not repeated.
    if (c.logged) {
        EXPECT_EQ(log.linesContaining(c.logged).size(), 1u) << c.logged;
    }
}

INSTANTIATE_TEST_SUITE_P(Net, HttpClientTrust, testing::ValuesIn(kTrustCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpContentType, MediaTypeAndWebPages) {
    // Surrounding spaces and parameters are dropped and letters become lower case.
    EXPECT_EQ(engine::mediaTypeOf(" Text/HTML ; charset=utf-8"), "text/html");
    EXPECT_EQ(engine::mediaTypeOf(""), "");
    EXPECT_TRUE(engine::isWebPageType("text/html; charset=utf-8"));
    EXPECT_TRUE(engine::isWebPageType("application/xhtml+xml"));
    // An empty type counts as data, and so does plain XML, although XHTML above is a web page.
    for (const char* data : {"", "text/xml", "application/xml", "application/json", "application/octet-stream", "image/png"})
        EXPECT_FALSE(engine::isWebPageType(data)) << data;
}

}  // namespace
