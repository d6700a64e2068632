/*
 * Exercises requests and downloads against a local server: what is sent, how timeouts and
 * cancellation end a call, which file names and contents are accepted, and how the app's
 * configuration and URL encoding behave. Some routes hold their answer until the test releases it,
 * so a request can be timed out or cancelled while it is surely in flight. Answers are collected
 * by pumping with game time stopped, while timeouts are triggered by stepping frames. The codes
 * seen are 0 for success, 101 for a failed or refused transfer, 102 when the file can't be stored
 * and 103 for a timeout.
 */
#include "tests/game/netservices/ServiceFixture.h"
#include "tests/support/FaultServer.h"

#include <atomic>
#include <mutex>

namespace netservices_test {
namespace {

// What "/file" serves: a picture, as far as its first bytes tell.
const std::string kFileBody = "\x89PNG\r\n\x1a\nfile body";

class VyTransportTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        server.http.Get("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            count();
            response.set_content("GET " + request.get_header_value("X-Test"), "text/plain");
        });
        server.http.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            count();
            // The handler runs on a server thread while the test reads these fields from its own,
            // so both sides take the lock.
            std::lock_guard lock(mutex);
            postedBody = request.body;
            postedHeader = request.get_header_value("X-Test");
            response.set_content("posted", "text/plain");
        });
        // Sent as plain bytes and not as a picture type, so a download is accepted on the strength
        // of the body's first bytes.
        server.http.Get("/file", [this](const httplib::Request&, httplib::Response& response) {
            count();
            response.set_content(kFileBody, "application/octet-stream");
        });
        server.http.Get("/slowpicture", [this](const httplib::Request&, httplib::Response& response) {
            count();
            // Blocks the handler until the test calls release(), with the request already counted
            // and received.
            server.holdUntilReleased();
            response.set_content("\x89PNG\r\n\x1a\nthe late picture", "image/png");
        });
        server.http.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            count();
            server.holdUntilReleased();
            response.set_content("late", "text/plain");
        });
        // The routes are registered before the server starts; the base fixture leaves starting it
        // to the test.
        server.start();
        VyBaseManagement::getInstance()->initialize(false);
    }

    void count() { ++requestsSeen; }

    // Keeps a reference to the list, which must therefore outlive every call that can still
    // answer. A null text is stored as "(null)" so that it can be told from an empty one.
    VyCallback recordInto(std::vector<Answer>& answers) {
        return [&answers](int code, const char* data) { answers.push_back({code, data ? data : "(null)"}); };
    }

    // A request sent after a held answer was let go: once it is back, so is the held one.
    void flushLateAnswers() {
        // Waiting on a local list is fine because the helper returns only after the answer or a
        // failed wait; pumping adds no game time, so the 30 second limit isn't reached.
        std::vector<Answer> sentinel;
        VyNetwork::httpRequest(server.url("/echo").c_str(), recordInto(sentinel), 3, 30.0f);
        ASSERT_TRUE(pumpUntil([&] { return !sentinel.empty(); }));
    }

    // Atomic because handlers on several server threads may count at once.
    std::atomic<int> requestsSeen{0};
    std::mutex mutex;
    std::string postedBody;
    std::string postedHeader;
};

TEST_F(VyTransportTest, GetAndPostArriveAsSent) {
    std::vector<Answer> get;
    VyNetwork::httpRequest(server.url("/echo").c_str(), recordInto(get), 1, 20.0f);
    ASSERT_TRUE(pumpUntil([&] { return !get.empty(); }));
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0].code, 0);
    // No X-Test header was sent, so the echo adds nothing after the space.
    EXPECT_EQ(get[0].data, "GET ");

    // Only `length` bytes of the buffer are the body, embedded zero included.
    const char buffer[] = "k=v\0w&rest-not-sent";
    std::vector<Answer> post;
    // The five bytes are k, =, v, the zero and w. Treating the buffer as a C string would send
    // only three, and ignoring the length would send the rest as well.
    VyNetwork::httpRequestPOST(server.url("/echo").c_str(), buffer, 5, recordInto(post), {"X-Test: head"}, 2, 20.0f);
    ASSERT_TRUE(pumpUntil([&] { return !post.empty(); }));
    ASSERT_EQ(post.size(), 1u);
    EXPECT_EQ(post[0].code, 0);
    EXPECT_EQ(post[0].data, "posted");
    std::lock_guard lock(mutex);
    // The explicit length keeps the embedded zero; without it the expected string would end after
    // "k=v".
    EXPECT_EQ(postedBody, std::string("k=v\0w", 5));
    EXPECT_EQ(postedHeader, "head");
}

TEST_F(VyTransportTest, SlowServerTimesOutOnceAndTheLateAnswerIsIgnored) {
    std::vector<Answer> answers;
    VyNetwork::httpRequest(server.url("/slow").c_str(), recordInto(answers), 1, 2.0f);
    // Waits until the server holds the request, so the time stepped next runs out on a request
    // that is really under way.
    ASSERT_TRUE(server.waitForHeld(1));
    // One of the two seconds has passed, so nothing may be reported yet; the next second completes
    // the limit and brings 103.
    stepSeconds(1);
    EXPECT_TRUE(answers.empty());
    stepSeconds(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 103);
    EXPECT_EQ(answers[0].data, "");

    // The real answer now arrives for a request already reported as timed out. The extra seconds
    // after it give a second report a chance to show up, and the count must stay at one.
    server.release();
    flushLateAnswers();
    stepSeconds(3);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(VyTransportTest, OverdueRequestsTimeOutOneTickApartLatestListedFirst) {
    std::vector<Answer> first;
    std::vector<Answer> second;
    std::vector<Answer> download;
    // Both requests have the same limit, so both are overdue at the first tick and only their
    // order in the list decides which is reported.
    VyNetwork::httpRequest(server.url("/slow").c_str(), recordInto(first), 1, 1.0f);
    VyNetwork::httpRequest(server.url("/slow").c_str(), recordInto(second), 2, 1.0f);
    VyDownloader::downloadFile(server.url("/slow").c_str(), "late.png", recordInto(download), 1.0f);
    ASSERT_TRUE(server.waitForHeld(3));

    // After one second the request listed last gets 103 and the earlier one is still waiting; it
    // gets its 103 in the next second.
    stepSeconds(1);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].code, 103);
    // Downloads keep their own list: one of them times out in the same tick.
    ASSERT_EQ(download.size(), 1u);
    EXPECT_EQ(download[0].code, 103);
    EXPECT_EQ(download[0].data, "");

    stepSeconds(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].code, 103);
    // The request already reported must not be reported again in the second tick.
    EXPECT_EQ(second.size(), 1u);
    // Lets the three held handlers return before the server is stopped.
    server.release();
}

TEST_F(VyTransportTest, TimeOutHandlerMayRetry) {
    std::vector<Answer> retried;
    int timeouts = 0;
    // The callback starts a new request under the same tag while the timeout is still being
    // handled, so the request list changes during its own processing.
    VyNetwork::httpRequest(server.url("/slow").c_str(), [&](int code, const char*) {
        ++timeouts;
        EXPECT_EQ(code, 103);
        // Frees the held request first; its late answer must not count as the retry's.
        server.release();
        VyNetwork::httpRequest(server.url("/echo").c_str(), recordInto(retried), 1, 10.0f);
    }, 1, 1.0f);
    ASSERT_TRUE(server.waitForHeld(1));
    stepSeconds(1);
    EXPECT_EQ(timeouts, 1);
    ASSERT_TRUE(pumpUntil([&] { return !retried.empty(); }));
    EXPECT_EQ(retried[0].code, 0);
}

TEST_F(VyTransportTest, RefusedConnectionGives101) {
    const std::string url = closedUrl("/nothing");
    std::vector<Answer> plain;
    std::vector<Answer> download;
    VyNetwork::httpRequest(url.c_str(), recordInto(plain), 1, 10.0f);
    VyDownloader::downloadFile(url.c_str(), "refused.png", recordInto(download), 10.0f);
    // The two calls finish independently, so the wait covers both before either list is indexed.
    ASSERT_TRUE(pumpUntil([&] { return !plain.empty() && !download.empty(); }));
    EXPECT_EQ(plain[0].code, 101);
    EXPECT_EQ(plain[0].data, "");
    EXPECT_EQ(download[0].code, 101);
    // A failed download still reports its file name, whereas a plain request reports an empty text
    // and a download that timed out does too.
    EXPECT_EQ(download[0].data, "refused.png");
    EXPECT_FALSE(fs::exists(writable / "refused.png"));
}

TEST_F(VyTransportTest, CancelledRequestsNeverCallBack) {
    std::vector<Answer> cancelledByTag;
    std::vector<Answer> otherTag;
    std::vector<Answer> cancelledDownload;
    VyNetwork::httpRequest(server.url("/slow").c_str(), recordInto(cancelledByTag), 1, 30.0f);
    // A second request to the same address under another tag shows that cancelling goes by tag and
    // leaves the others alone.
    VyNetwork::httpRequest(server.url("/slow").c_str(), recordInto(otherTag), 2, 30.0f);
    VyDownloader* download =
        VyDownloader::downloadFile(server.url("/slow").c_str(), "cancelled.png", recordInto(cancelledDownload), 30.0f);
    ASSERT_TRUE(server.waitForHeld(3));
    VyNetwork::cancelRequestByTag(1);
    VyDownloader::cancelDownload(download);
    VyDownloader::cancelDownload(download);  // not listed any more: nothing happens

    server.release();
    // The surviving request proves that the held answers were let go; the flush then gives those
    // of the cancelled calls time to arrive before the lists are checked.
    ASSERT_TRUE(pumpUntil([&] { return !otherTag.empty(); }));
    flushLateAnswers();
    EXPECT_TRUE(cancelledByTag.empty());
    EXPECT_TRUE(cancelledDownload.empty());
    EXPECT_FALSE(fs::exists(writable / "cancelled.png"));
    EXPECT_EQ(otherTag[0].code, 0);
}

TEST_F(VyTransportTest, DownloadLandsInTheWritableFolder) {
    writeFile(writable / "target.png", "previous");
    std::vector<Answer> answers;
    VyDownloader::downloadFile(server.url("/file").c_str(), "target.png", recordInto(answers), 10.0f);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].code, 0);
    EXPECT_EQ(answers[0].data, "target.png");
    // The earlier content is replaced completely, and no temporary file is left beside it.
    EXPECT_EQ(readFile(writable / "target.png"), kFileBody);
    EXPECT_FALSE(fs::exists(writable / "target.png.tmp"));
}

// The file a download replaces stays as it was until the new one is whole.
TEST_F(VyTransportTest, AFailedDownloadLeavesThePreviousFile) {
    writeFile(writable / "kept.png", "previous");
    // A folder occupying the temporary name makes storing fail after a good transfer, which gives
    // 102 and not 101.
    fs::create_directories(writable / "kept.png.tmp");  // the temporary file cannot be made
    std::vector<Answer> answers;
    VyDownloader::downloadFile(server.url("/file").c_str(), "kept.png", recordInto(answers), 10.0f);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].code, 102);
    EXPECT_EQ(readFile(writable / "kept.png"), "previous");
}

// A download that timed out stays failed: its answer arriving after another download to the
// same name has landed replaces nothing.
TEST_F(VyTransportTest, ALateAnswerOfATimedOutDownloadLeavesTheNewerFile) {
    writeFile(writable / "same.png", "previous");
    std::vector<Answer> late;
    // Times out after one second with its answer still held, leaving two downloads that aim at the
    // same name.
    VyDownloader::downloadFile(server.url("/slowpicture").c_str(), "same.png", recordInto(late), 1.0f);
    ASSERT_TRUE(server.waitForHeld(1));
    stepSeconds(1);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].code, 103);
    EXPECT_EQ(readFile(writable / "same.png"), "previous");

    std::vector<Answer> newer;
    // The second download completes while the first one's answer is still held back, so the older
    // answer is certain to come last.
    VyDownloader::downloadFile(server.url("/file").c_str(), "same.png", recordInto(newer), 10.0f);
    ASSERT_TRUE(pumpUntil([&] { return !newer.empty(); }));
    EXPECT_EQ(newer[0].code, 0);

    server.release();
    flushLateAnswers();
    // Gives the late answer time to take effect; the file must still hold the newer body and the
    // first callback must have run just once.
    stepSeconds(1);
    EXPECT_EQ(late.size(), 1u);
    EXPECT_EQ(readFile(writable / "same.png"), kFileBody);
    EXPECT_FALSE(fs::exists(writable / "same.png.tmp"));
}

// One file name with the answer it must get. A refused name and a failed store differ in both the
// code and whether a request was made.
struct DownloadNameCase {
    const char* name;
    const char* fileName;
    int code;
    bool sent;  // whether the request may reach the server at all
};

// GoogleTest finds this by argument lookup and prints the case's name instead of dumping the
// struct's bytes.
void PrintTo(const DownloadNameCase& c, std::ostream* out) {
    *out << c.name;
}

const DownloadNameCase kDownloadNames[] = {
    // A download is one plain picture file of the writable folder, never anything the game keeps
    // there (the progress store, the host's settings, the ad cache index, content updates).
    {"InAFolder", "sub/file.png", 101, false},
    {"ParentFolder", "../outside.png", 101, false},
    {"ParentInside", "sub/../../outside.png", 101, false},
    {"AbsolutePath", "/tmp/outside.png", 101, false},
    {"Empty", "", 101, false},
    {"Hidden", ".update.png", 101, false},
    {"TheStore", "progress.sqlite", 101, false},
    {"TheHostSettings", "desktop-host.txt", 101, false},
    {"TheAdCache", "VyAdsLocal.xml", 101, false},
    {"ContentUpdate", "download/UIHead.csb", 101, false},
    {"NotPlain", "a b.png", 101, false},
    // A name that is refused by the file system only: the answer says the file is missing.
    {"FileInTheWay", "blocker", 101, false},
    {"FolderInTheWay", "folder.png", 102, true},
};

class VyDownloadName : public VyTransportTest, public testing::WithParamInterface<DownloadNameCase> {};

TEST_P(VyDownloadName, UnwritableOrEscapingNamesFail) {
    const DownloadNameCase& c = GetParam();
    writeFile(writable / "blocker", "a file, not a folder");
    // The name itself is acceptable, so the request goes out; only putting the file in place
    // fails, since a folder already has that name. Hence 102 with the request sent.
    fs::create_directories(writable / "folder.png");
    std::vector<Answer> answers;
    VyDownloader::downloadFile(server.url("/file").c_str(), c.fileName, recordInto(answers), 10.0f);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, c.code);
    // The name comes back exactly as it was given, even when it is empty or refused.
    EXPECT_EQ(answers[0].data, c.fileName);
    // A name refused up front must fail without contacting the server, so the counter stays at
    // zero for those cases.
    EXPECT_EQ(requestsSeen > 0, c.sent);
    EXPECT_FALSE(fs::exists(root / "outside.bin"));
    EXPECT_FALSE(fs::exists(writable / (std::string(c.fileName) + ".tmp")));
}

// The case names become part of the test names, so they must be unique within the table and use
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Services, VyDownloadName, testing::ValuesIn(kDownloadNames),
                         [](const auto& info) { return std::string(info.param.name); });

// The body is a std::string and not a C string because some pictures contain zero bytes: the WebP
// case gives its length as 16, made of 4 for "RIFF", 4 zeros and 8 for "WEBPVP8 ".
struct DownloadContentCase {
    const char* name;
    const char* fileName;
    const char* type;
    std::string body;
    bool kept;
};

void PrintTo(const DownloadContentCase& c, std::ostream* out) {
    *out << c.name;
}

// Must stay above the table that copies it: objects in one source file are initialised in the
// order they are defined.
const std::string kPng = "\x89PNG\r\n\x1a\n...";
const std::string kPage = "<html><body>Sign in to the hotel's network</body></html>";

// The type and the first bytes are judged together: a web page labelled as a picture fails on its
// bytes, and a real picture labelled as a page fails on its type.
const DownloadContentCase kDownloadContents[] = {
    // A picture is kept when it is sent as a picture, as plain bytes or untyped, as static
    // servers send them, and its first bytes are a picture's.
    {"PngAsImage", "shot.png", "image/png", kPng, true},
    {"JpegAsBytes", "shot.jpg", "application/octet-stream", "\xff\xd8\xff\xe0 jfif", true},
    {"PngUntyped", "shot.png", "", kPng, true},
    {"WebpWithParameters", "shot.webp", "Image/WebP; q=1", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), true},
    {"TiffAsImage", "shot.tif", "image/tiff", std::string("II*\0....", 8), true},
    {"PageSentAsImage", "shot.png", "image/png", kPage, false},
    {"PngSentAsPage", "shot.png", "text/html; charset=utf-8", kPng, false},
    {"PngSentAsText", "shot.png", "text/plain", kPng, false},
    {"CutSignature", "shot.png", "image/png", "\x89PNG", false},
    {"Empty", "shot.png", "image/png", "", false},
    // The fetched ad settings: XML of any type a server gives it, never a web page.
    {"SettingsAsTextXml", VyDownloader::kAdSettingsStagingName, "text/xml", "<settings/>", true},
    {"SettingsAsXml", VyDownloader::kAdSettingsStagingName, "application/xml", "<settings/>", true},
    {"SettingsAsPage", VyDownloader::kAdSettingsStagingName, "text/html", kPage, false},
};

class VyDownloadContent : public VyTransportTest, public testing::WithParamInterface<DownloadContentCase> {};

TEST_P(VyDownloadContent, KeepsOnlyWhatTheFileIs) {
    const DownloadContentCase& c = GetParam();
    // Serves the case's own type and body; the fixture's server is started as well but isn't asked
    // for anything here.
    testsupport::FaultServer typed;  // sends no "Content-Type" at all for ""
    typed.set("/typed", testsupport::Fault::Good, c.body, c.type);
    // Existing content shows whether a refusal leaves the previous file alone; a kept body
    // replaces it.
    writeFile(writable / c.fileName, "old");
    nettest::LogRecorder log;
    std::vector<Answer> answers;
    // The query stands for private data: the refusal may name the path but must not repeat what
    // follows the question mark.
    VyDownloader::downloadFile(typed.url("/typed?device=secret").c_str(), c.fileName, recordInto(answers), 10.0f);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].code, c.kept ? 0 : 101);
    EXPECT_EQ(readFile(writable / c.fileName), c.kept ? c.body : "old");
    EXPECT_FALSE(fs::exists(writable / (std::string(c.fileName) + ".tmp")));
    // A refusal writes exactly one such line and a kept file writes none, so the loop below has
    // nothing to check for kept files.
    const std::vector<std::string> refusals = log.linesContaining("/typed refused");
    EXPECT_EQ(refusals.size(), c.kept ? 0u : 1u);
    for (const std::string& line : refusals)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Services, VyDownloadContent, testing::ValuesIn(kDownloadContents),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodeCase {
    const char* text;
    const char* encoded;
};

// Letters, digits and - . _ ~ stay as they are, a space becomes a plus, and other bytes become a
// percent sign with two uppercase hex digits. In "a b/c" the slash is byte 2F, which gives
// "a+b%2Fc"; byte 01 keeps its leading zero as "%01".
TEST(VyURLEncode, EncodesBytesAsFormText) {
    const EncodeCase cases[] = {
        {"a b/c", "a+b%2Fc"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"", ""},
        {"x=1&y=2+3", "x%3D1%26y%3D2%2B3"},
        {"\xc3\xa9t\xc3\xa9", "%C3%A9t%C3%A9"},  // UTF-8 bytes, each on its own
        {"\x7f\x01%", "%7F%01%25"},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(VyBaseManagement::URLEncode(c.text), c.encoded) << c.text;
}

TEST_F(ServiceTest, AppConfigFillsTheTextsAndEmptyElementsKeepThem) {
    // The unknown element sits among the known ones to show that it is passed over without
    // disturbing what follows.
    writeFile(resources / "AppConfig.xml",
              "<?xml version=\"1.0\"?><Config><AppVersion>1.2</AppVersion><Unknown>x</Unknown>"
              "<Ostrel><AppId>id-1</AppId><AppName>Dentist</AppName><VersionId>7</VersionId>"
              "<MoreGameURL>http://more.example/</MoreGameURL><AndroidAdKey>ad-key</AndroidAdKey></Ostrel></Config>");
    VyBaseManagement* management = VyBaseManagement::getInstance();
    management->initialize(true);
    EXPECT_TRUE(management->isTestMode());
    EXPECT_EQ(management->getAppVersion(), "1.2");
    EXPECT_EQ(management->getAppId(), "id-1");
    EXPECT_EQ(management->getAppName(), "Dentist");
    EXPECT_EQ(management->getVersionId(), "7");
    EXPECT_EQ(management->getMoreGameURL(), "http://more.example/");
    EXPECT_EQ(management->getAdSettingsKey(), "ad-key");

    // The second file leaves the version and the name empty in two notations and changes only the
    // id. After reading it, the id is id-2 while 1.2 and Dentist remain from the first.
    writeFile(resources / "AppConfig.xml",
              "<Config><AppVersion/><Ostrel><AppId>id-2</AppId><AppName></AppName></Ostrel></Config>");
    // The file changed under the same name, so cached lookups are dropped before it is read again.
    engine::FileUtils::getInstance().purgeCachedEntries();
    management->initialize(false);
    EXPECT_FALSE(management->isTestMode());
    EXPECT_EQ(management->getAppVersion(), "1.2");
    EXPECT_EQ(management->getAppId(), "id-2");
    EXPECT_EQ(management->getAppName(), "Dentist");
    // Initialising twice must leave the once-a-second event scheduled.
    EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isScheduled("VyBaseManagement::onSecondEvent",
                                                                            management));
}

}  // namespace
}  // namespace netservices_test
