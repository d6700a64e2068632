/*
 * Runs nginx as a child process for a test: start() picks a port, writes the configuration, forks
 * and then polls until a connection succeeds, the child exits or the time is up. The process id is
 * the shared state: it is positive only while there is a child to stop and reap, and failures,
 * stop() and the destructor all rely on that. url() is meaningful only after start() has chosen
 * the port.
 */
#pragma once

// Debian's nginx serving a folder on 127.0.0.1, as a static host or CDN serves the game's files
// in production: started by the test with a configuration of its own in a scratch folder, and
// stopped with it. No root needed, nothing outside the scratch folder touched.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class StaticWebServer {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";

    static bool available() { return ::access(kBinary, X_OK) == 0; }

    // Serves `root` at a free port; false (and `error()` says why) when nginx does not answer.
    bool start(const std::filesystem::path& root, const std::filesystem::path& scratch) {
        namespace fs = std::filesystem;
        scratch_ = scratch;
        // nginx makes the last folder of each temp path itself but not its parents, so this one
        // has to exist first.
        fs::create_directories(scratch / "temp");
        port_ = freePort();
        const fs::path config = scratch / "nginx.conf";
        // With no daemon and no master process, the forked child is itself the server, so one
        // signal and one wait end it. The stream is a temporary, closed at the end of this
        // statement, so the file is complete before the fork.
        std::ofstream(config) << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                              << "pid " << (scratch / "nginx.pid").string() << ";\n"
                              << "error_log " << (scratch / "error.log").string() << " warn;\n"
                              << "events { worker_connections 64; }\n"
                              << "http {\n  access_log off;\n"
                              << "  client_body_temp_path " << (scratch / "temp/body").string() << ";\n"
                              << "  proxy_temp_path " << (scratch / "temp/proxy").string() << ";\n"
                              << "  fastcgi_temp_path " << (scratch / "temp/fastcgi").string() << ";\n"
                              << "  uwsgi_temp_path " << (scratch / "temp/uwsgi").string() << ";\n"
                              << "  scgi_temp_path " << (scratch / "temp/scgi").string() << ";\n"
                              << "  types { application/json json; application/zip zip; image/png png;"
                              << " image/jpeg jpg; application/xml xml; }\n"
                              << "  default_type application/octet-stream;\n"
                              << "  server { listen 127.0.0.1:" << port_ << "; root " << root.string() << "; }\n}\n";
        pid_ = ::fork();
        // The child gets past execl only if that fails; _exit then ends it without running the
        // test program's exit handlers or flushing its copied buffers.
        if (pid_ == 0) {
            ::execl(kBinary, kBinary, "-p", scratch.c_str(), "-c", config.c_str(), "-e",
                    (scratch / "error.log").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0)
            return fail("fork failed");
        for (int i = 0; i < 500; ++i) {  // up to 5 s for the socket
            if (accepts())
                return true;
            int status = 0;
            // WNOHANG returns 0 while the child runs. Once it is reaped its id may be reused, so
            // pid_ is cleared before fail() calls stop().
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return fail("nginx exited: " + errorLog());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fail("nginx does not answer: " + errorLog());
    }

    void stop() {
        // Besides making repeated calls harmless, this keeps -1 away from kill(), which would
        // signal every process the user may signal.
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        // Waits without a time limit, so the child is gone and leaves no zombie when this returns.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    ~StaticWebServer() { stop(); }

    // `path` needs its leading slash, as it directly follows the port number.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    const std::string& error() const { return error_; }

private:
    // Binding to port 0 lets the kernel choose, and getsockname tells which port it was. The
    // socket is closed again so that nginx can bind there; 0 means that no port was found.
    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }

    bool accepts() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    // Gives an empty string when the log cannot be opened.
    std::string errorLog() const {
        std::ifstream in(scratch_ / "error.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Returns false so that start() can report and leave in one statement; the child, if still
    // there, is stopped too.
    bool fail(const std::string& why) {
        error_ = why;
        stop();
        return false;
    }

    std::filesystem::path scratch_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string error_;
};

}  // namespace testsupport
