#pragma once

// Fuzz entries of what arrives from outside over the network: a raw HTTP reply served to our
// client and handed to the request and download layers, and a content package unpacked over
// an installed content folder. Shared by the libFuzzer programs and the regression test of the
// normal suite (tests/game/fuzz/GameFuzzRegressionTest.cpp). Every write stays in the scratch
// folder of GameFuzzTargets.h, whose sandbox aborts on anything outside it.

#include "engine/director/Director.h"
#include "engine/net/AssetsManager.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/sched/Scheduler.h"
#include "game/services/VyAdsAnswer.h"
#include "game/services/VyAdsControl.h"
#include "game/services/VyDownloader.h"
#include "game/services/VyNetwork.h"
#include "tests/fuzz/GameFuzzTargets.h"

#include <unzip.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace gamefuzz {

// ---- a raw HTTP reply ---------------------------------------------------------------------

// Serves the current reply to every connection on 127.0.0.1 (a redirect to itself comes back
// here too): reads the request's head, writes the reply, closes. One thread and one listening
// socket for the whole process, so runs leak neither.
class ReplyServer {
public:
    static ReplyServer& instance() {
        static ReplyServer* server = new ReplyServer();  // never destroyed: its thread runs until exit
        return *server;
    }

    int port() const { return port_; }

    void setReply(std::string reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }

private:
    ReplyServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            fail("the reply server cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        std::thread([this] { run(); }).detach();
    }

    void run() {
        for (;;) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                reply = reply_;
            }
            readHead(connection);
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t wrote = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0)
                    break;
                sent += static_cast<std::size_t>(wrote);
            }
            // The request was read whole, so closing sends an end, not a reset: the client
            // reads all of the reply.
            ::close(connection);
        }
    }

    // Reads until the blank line that ends a request's head, the peer closes, or it goes quiet.
    static void readHead(int connection) {
        std::string head;
        char buffer[4096];
        pollfd wait{connection, POLLIN, 0};
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && ::poll(&wait, 1, 200) > 0) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            head.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string reply_;
};

// The harness's own files, written plainly: the file utilities sync every write, which would
// make a run wait on the disk for what is not under test. A write that fails (a full disk, the
// scratch folder removed from outside) stops the run as what it is: checks made over a file
// the harness could not set up would blame the code under test.
inline void writeWhole(const std::string& path, std::string_view bytes) {
    engine::FileUtils::getInstance().checkSandbox(path, "harness write");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        fail("the harness cannot write its scratch folder (no fault of the code under test)");
    }
}

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reply goes to a plain request and to a picture download at once, through the one client
// the game uses. The request's body is read as an ad answer; the download must either leave the
// previous picture as it was or replace it with exactly the body the request received.
inline void httpReply(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = scratchDir();
    static const bool once = [] {
        ::setenv("no_proxy", "*", 1);  // 127.0.0.1 is asked directly, whatever the environment says
        engine::HttpClient::getInstance().setMaxRedirects(2);
        return true;
    }();
    (void)once;
    ReplyServer& server = ReplyServer::instance();
    server.setReply(asString(data, size));

    constexpr const char* kPicture = "reply.png";
    constexpr const char* kOldPicture = "the picture downloaded before";
    writeWhole(dir + kPicture, kOldPicture);

    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    constexpr int kTag = 7001;
    constexpr float kTimeout = 2.0f;  // the registry's own time-out ends a stall
    int requestCode = -1;
    int downloadCode = -1;
    std::string requestBody;
    VyNetwork::httpRequest((base + "/ad?w=480").c_str(),
                           [&](int code, const char* body) {
                               requestCode = code;
                               requestBody = body ? body : "";
                           },
                           kTag, kTimeout);
    VyDownloader::downloadFile((base + "/picture.png").c_str(), kPicture,
                               [&](int code, const char*) { downloadCode = code; }, kTimeout);

    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    while (requestCode < 0 || downloadCode < 0) {
        if (Clock::now() - start > std::chrono::seconds(4))
            fail("a request outlived its time-out");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const Clock::time_point now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        scheduler->update(dt);
        VyNetwork::checkTimeOutList(dt);
        VyDownloader::checkTimeOutList(dt);
    }

    const std::string picture = readWhole(dir + kPicture);
    if (downloadCode == kVyResultSuccess) {
        // A request hands its body on as a C string: up to its first NUL.
        if (requestCode == kVyResultSuccess && picture.substr(0, picture.find('\0')) != requestBody)
            fail("the downloaded file differs from the body the same reply gave a request");
    } else if (picture != kOldPicture) {
        const bool gone = !std::filesystem::exists(dir + kPicture);
        std::fprintf(stderr, "download answered %d; \"%s\" %s, %zu bytes\n", downloadCode, kPicture,
                     gone ? "is gone" : "exists", picture.size());
        // A download only ever replaces its file, never removes it.
        if (gone)
            fail("the scratch folder was changed from outside the run (no fault of the code under test)");
        fail("a failed download changed the file it was to replace");
    }
    if (std::filesystem::exists(dir + kPicture + ".tmp"))
        fail("a download left its temporary file");

    VyAdsAnswer answer;
    if (requestCode == kVyResultSuccess && parseAdAnswer(requestBody, answer, "banner"))
        checkCacheName(VyAdsControl::imageFileName(answer.imageURL));
}

// ---- a content package over installed content ---------------------------------------------

using Tree = std::map<std::string, std::string>;  // relative path -> bytes, regular files only

// Every regular file below `root`; anything else (a link, a device) is a finding.
inline Tree readTree(const std::string& root) {
    Tree tree;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::file_status status = it->symlink_status();
        if (std::filesystem::is_directory(status))
            continue;
        if (!std::filesystem::is_regular_file(status))
            fail("installing a package left something that is no file or folder");
        tree[it->path().lexically_relative(root).generic_string()] = readWhole(it->path().string());
    }
    return tree;
}

// The package's files as an installer must leave them: read here on their own, straight from
// the archive. false when it cannot be read whole (an installed package must have been).
inline bool packageFiles(const std::string& zipPath, Tree& files) {
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip)
        return false;
    bool whole = true;
    for (int step = unzGoToFirstFile(zip); whole && step != UNZ_END_OF_LIST_OF_FILE; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[1024];
        whole = step == UNZ_OK &&
                unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
                info.size_filename < sizeof name;
        if (!whole)
            break;
        const std::string entry(name, info.size_filename);
        if (entry.empty() || entry.back() == '/')
            continue;
        const std::string normal = std::filesystem::path(entry).lexically_normal().generic_string();
        if (normal.empty() || normal.front() == '/' || normal == ".." || normal.rfind("../", 0) == 0) {
            std::fprintf(stderr, "entry \"%s\"\n", entry.c_str());
            fail("a package entry outside the content folder was installed");
        }
        std::string bytes;
        whole = unzOpenCurrentFile(zip) == UNZ_OK;
        char buffer[65536];
        for (int got; whole && (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) != 0;) {
            whole = got > 0;
            if (whole)
                bytes.append(buffer, static_cast<std::size_t>(got));
        }
        whole = unzCloseCurrentFile(zip) == UNZ_OK && whole;
        files[normal] = std::move(bytes);
    }
    unzClose(zip);
    return whole;
}

// A small content folder is installed, the package is unpacked over it through the update's own
// install step, and the folder must then hold either the old content untouched (refused) or the
// old content with every file of the package in place (installed): never a mix.
inline void packageUnpack(const std::uint8_t* data, std::size_t size) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string root = scratchDir() + "content/";
    const Tree installed = {
        {"version.json", "{\"version\": \"1.0.0\"}"},
        {"Config/Text_en.json", "{\"Boy\": \"Boy\"}"},
        {"Images/tooth.png", "an old picture"},
        {"Sounds/drill.ogg", "an old sound"},
    };
    files.removeDirectory(root);
    for (const auto& [name, bytes] : installed)
        writeWhole(root + name, bytes);
    const std::string work = root + engine::AssetsManager::kWorkFolder + "/";
    const std::string package = work + "package.zip";
    writeWhole(package, asString(data, size));

    // Smaller than the game's limits, so a run stays fast; the same checks enforce them.
    engine::UnpackLimits limits;
    limits.maxEntryBytes = 4u * 1024 * 1024;
    limits.maxTotalBytes = 16u * 1024 * 1024;
    limits.maxEntries = 256;
    const std::optional<engine::AssetsUpdateError> refused =
        engine::installPackage(package, work + "staging", root, limits);

    Tree expected = installed;
    if (!refused) {
        Tree added;
        if (!packageFiles(package, added))
            fail("a package that cannot be read whole was installed");
        for (auto& [name, bytes] : added)
            expected[name] = std::move(bytes);
    }
    files.removeDirectory(work);
    if (readTree(root) != expected)
        fail(refused ? "a refused package changed the installed content"
                     : "an installed package left content other than its own files over the old");
}

}  // namespace gamefuzz
