#pragma once

// A misbehaving web server on 127.0.0.1, on raw sockets, for the tests that prove the game
// survives what real servers and networks do: each path answers with one fault. Connections
// are served on threads of their own and all end when the server stops.

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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

class FaultServer {
public:
    FaultServer() {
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
    }

    // What `path` answers; a path never set answers 404.
    void set(const std::string& path, Fault fault, std::string body = "", std::string type = "application/octet-stream") {
        std::lock_guard lock(mutex_);
        routes_[path] = {fault, std::move(body), std::move(type)};
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }

private:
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

    // Waits for the socket to be readable or the server to stop; false when stopping.
    bool waitReadable(int fd, int milliseconds) const {
        pollfd entry{fd, POLLIN, 0};
        return !stopping_ && ::poll(&entry, 1, milliseconds) >= 0;
    }

    bool sendAll(int fd, const std::string& bytes) const {
        std::size_t sent = 0;
        while (sent < bytes.size() && !stopping_) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return sent == bytes.size();
    }

    // Sleeps in small steps, so a stop ends it at once.
    bool pause(int milliseconds) const {
        for (int waited = 0; waited < milliseconds && !stopping_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !stopping_;
    }

    void serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!waitReadable(fd, 100))
                break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0)
                break;
            if (n > 0)
                request.append(buffer, static_cast<std::size_t>(n));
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
        answer(fd, path, route);
        ::close(fd);
    }

    void answer(int fd, const std::string& path, const Route& route) const {
        auto head = [](const std::string& status, const std::string& type, const std::string& length,
                       const std::string& extra = "") {
            return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + length +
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
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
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
