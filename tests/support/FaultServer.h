#pragma once

// A misbehaving web server on 127.0.0.1, on raw sockets, for the tests that prove the game
// survives what real servers and networks do: each path answers with one fault, and the server
// as a whole speaks plain HTTP or TLS (OpenSSL) with one of the test certificates
// (tests/support/TestCertificates.h), trusted or not. Connections are served on threads of
// their own and all end when the server stops.

#include "tests/support/TestCertificates.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

enum class Fault {
    Good,            // 200 with the body given
    Silent,          // accepts, reads the request, never answers
    ResetMidBody,    // promises 100000 bytes, sends 100, then resets the connection
    Drip,            // a byte a second, for ever
    Endless,         // a "Content-Length" of 10 GB, bytes as fast as they are taken
    WrongType,       // 200 with an HTML page
    NotFound,        // 404 with a body
    ServerError,     // 500 with a body
    RedirectLoop,    // 302 to itself
    RedirectToFile,  // 302 to file:///etc/passwd
    RedirectToFtp,   // 302 to an ftp: address
};

// How the server as a whole speaks; url() gives the matching address.
enum class Transport {
    Plain,             // http
    Tls,               // https, the test authority's certificate for 127.0.0.1
    SelfSigned,        // https, a self-signed certificate
    UnknownAuthority,  // https, signed by an authority no one trusts
    WrongHost,         // https, the test authority's certificate, for another host name
    PlainOnTlsPort,    // an https address whose server answers in plain HTTP at once, no handshake
    HttpsToPlain,      // an https address of a plain server, which answers the handshake with a
                       // plain 400 as web servers do
};

class FaultServer {
public:
    explicit FaultServer(Transport transport = Transport::Plain) : transport_(transport) {
        if (const TlsIdentity* identity = identityFor(transport)) {
            tls_ = SSL_CTX_new(TLS_server_method());
            if (!tls_ || SSL_CTX_use_certificate_chain_file(tls_, identity->certificateFile.c_str()) != 1 ||
                SSL_CTX_use_PrivateKey_file(tls_, identity->keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
                throw std::runtime_error("FaultServer: cannot load " + identity->certificateFile);
        }
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 16);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~FaultServer() { stop(); }

    void stop() {
        if (stopping_.exchange(true))
            return;
        ::shutdown(listener_, SHUT_RDWR);
        if (acceptor_.joinable())
            acceptor_.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(connections_);
        }
        for (std::thread& thread : threads)
            thread.join();
        ::close(listener_);
        if (tls_)
            SSL_CTX_free(tls_);
        tls_ = nullptr;
    }

    // What `path` answers; a path never set answers 404. A `type` of "" sends no "Content-Type".
    void set(const std::string& path, Fault fault, std::string body = "", std::string type = "application/octet-stream") {
        std::lock_guard lock(mutex_);
        routes_[path] = {fault, std::move(body), std::move(type)};
    }

    std::string url(const std::string& path) const {
        const char* scheme = transport_ == Transport::Plain ? "http" : "https";
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }

private:
    static const TlsIdentity* identityFor(Transport transport) {
        switch (transport) {
        case Transport::Tls: return &TestCertificates::shared().trusted;
        case Transport::SelfSigned: return &TestCertificates::shared().selfSigned;
        case Transport::UnknownAuthority: return &TestCertificates::shared().unknownAuthority;
        case Transport::WrongHost: return &TestCertificates::shared().wrongHost;
        default: return nullptr;
        }
    }

    struct Route {
        Fault fault = Fault::NotFound;
        std::string body;
        std::string type;
    };

    void acceptLoop() {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, client] { serve(client); });
        }
    }

    // One accepted connection; `ssl` is set once the handshake is done.
    struct Link {
        int fd = -1;
        SSL* ssl = nullptr;
        bool reset = false;  // ended with a reset: no TLS close either
    };

    // Waits (up to `milliseconds`) for the socket to be ready; false when stopping or broken.
    bool waitFor(int fd, short events, int milliseconds) const {
        pollfd entry{fd, events, 0};
        return !stopping_ && ::poll(&entry, 1, milliseconds) >= 0 && !(entry.revents & (POLLERR | POLLNVAL));
    }

    // Some bytes (> 0), 0 when the peer closed, -1 when none came within `milliseconds`, -2 on
    // an error or a stop.
    ssize_t receive(const Link& link, char* buffer, std::size_t size, int milliseconds) const {
        if (!link.ssl) {
            if (!waitFor(link.fd, POLLIN, milliseconds))
                return -2;
            const ssize_t n = ::recv(link.fd, buffer, size, 0);
            return n < 0 ? ((errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : -2) : n;
        }
        const int n = SSL_read(link.ssl, buffer, static_cast<int>(size));
        if (n > 0)
            return n;
        const int error = SSL_get_error(link.ssl, n);
        if (error == SSL_ERROR_ZERO_RETURN)
            return 0;
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return waitFor(link.fd, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, milliseconds) ? -1 : -2;
        return -2;
    }

    bool sendAll(const Link& link, const std::string& bytes) const {
        std::size_t sent = 0;
        while (sent < bytes.size() && !stopping_) {
            short wait = POLLOUT;
            if (link.ssl) {
                const int n = SSL_write(link.ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                    continue;
                }
                const int error = SSL_get_error(link.ssl, n);
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                    return false;
                wait = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            } else {
                const ssize_t n = ::send(link.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                    continue;
                }
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                    return false;
            }
            if (!waitFor(link.fd, wait, 50))
                return false;
        }
        return sent == bytes.size();
    }

    // The server's side of the handshake, bounded; false when it failed (the client refused our
    // certificate, or spoke no TLS).
    bool handshake(Link& link) const {
        SSL* ssl = SSL_new(tls_);
        if (!ssl)
            return false;
        SSL_set_fd(ssl, link.fd);
        for (int waited = 0; waited < 5000 && !stopping_; waited += 50) {
            const int result = SSL_accept(ssl);
            if (result == 1) {
                link.ssl = ssl;
                return true;
            }
            const int error = SSL_get_error(ssl, result);
            if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) ||
                !waitFor(link.fd, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, 50))
                break;
        }
        ERR_clear_error();
        SSL_free(ssl);
        return false;
    }

    // Sleeps in small steps, so a stop ends it at once.
    bool pause(int milliseconds) const {
        for (int waited = 0; waited < milliseconds && !stopping_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !stopping_;
    }

    void serve(int fd) {
        // A write to a peer that has gone must fail, not end the test program: the TLS library
        // writes without MSG_NOSIGNAL, so the signal stays blocked (and pending) on this thread.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        Link link{fd, nullptr};
        serveLink(link);
        if (link.ssl) {
            if (!link.reset)
                SSL_shutdown(link.ssl);
            SSL_free(link.ssl);
            ERR_clear_error();
        }
        ::close(fd);
    }

    void serveLink(Link& link) {
        if (transport_ == Transport::PlainOnTlsPort) {
            // A plain answer before the client's first TLS record is even read.
            sendAll(link, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\nConnection: close\r\n\r\nplain");
            pause(200);
            return;
        }
        if (tls_ && !handshake(link))
            return;
        std::string request;
        char buffer[4096];
        for (int idle = 0; request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && idle < 50;) {
            const ssize_t n = receive(link, buffer, sizeof buffer, 100);
            if (n == 0 || n == -2)
                break;
            if (n < 0) {
                ++idle;
                continue;
            }
            request.append(buffer, static_cast<std::size_t>(n));
            if (!tls_ && static_cast<unsigned char>(request[0]) == 0x16) {
                // A TLS handshake on the plain port.
                ++requests_;
                sendAll(link, "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n");
                return;
            }
        }
        ++requests_;
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Route route;
        {
            std::lock_guard lock(mutex_);
            auto found = routes_.find(path);
            if (found == routes_.end())  // a route set without a query answers every query
                found = routes_.find(path.substr(0, path.find('?')));
            if (found != routes_.end())
                route = found->second;
        }
        answer(link, path, route);
    }

    void answer(Link& fd, const std::string& path, const Route& route) const {
        auto head = [](const std::string& status, const std::string& type, const std::string& length,
                       const std::string& extra = "") {
            const std::string typeLine = type.empty() ? "" : "Content-Type: " + type + "\r\n";
            return "HTTP/1.1 " + status + "\r\n" + typeLine + "Content-Length: " + length +
                   "\r\nConnection: close\r\n" + extra + "\r\n";
        };
        switch (route.fault) {
        case Fault::Good:
            sendAll(fd, head("200 OK", route.type, std::to_string(route.body.size())) + route.body);
            return;
        case Fault::Silent:
            while (pause(50)) {
            }
            return;
        case Fault::ResetMidBody: {
            sendAll(fd, head("200 OK", route.type, "100000") + std::string(100, 'r'));
            linger reset{1, 0};  // close with a reset, not a clean end
            ::setsockopt(fd.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            fd.reset = true;
            return;
        }
        case Fault::Drip:
            if (!sendAll(fd, head("200 OK", route.type, "100000")))
                return;
            while (pause(1000) && sendAll(fd, "d")) {
            }
            return;
        case Fault::Endless: {
            if (!sendAll(fd, head("200 OK", route.type, "10737418240")))
                return;
            const std::string chunk(64 * 1024, 'e');
            while (sendAll(fd, chunk)) {
            }
            return;
        }
        case Fault::WrongType: {
            const std::string page = "<html><body>Welcome to the hotel's network</body></html>";
            sendAll(fd, head("200 OK", "text/html", std::to_string(page.size())) + page);
            return;
        }
        case Fault::NotFound:
            sendAll(fd, head("404 Not Found", "text/html", "9") + "not found");
            return;
        case Fault::ServerError:
            sendAll(fd, head("500 Internal Server Error", "text/html", "6") + "broken");
            return;
        case Fault::RedirectLoop:
            sendAll(fd, head("302 Found", "text/html", "0", "Location: " + path + "\r\n"));
            return;
        case Fault::RedirectToFile:
            sendAll(fd, head("302 Found", "text/html", "0", "Location: file:///etc/passwd\r\n"));
            return;
        case Fault::RedirectToFtp:
            sendAll(fd, head("302 Found", "text/html", "0", "Location: ftp://127.0.0.1/file\r\n"));
            return;
        }
    }

    Transport transport_;
    SSL_CTX* tls_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::thread> connections_;
};

}  // namespace testsupport
