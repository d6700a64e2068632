#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace adserver {

// A local house-advertisement server for development. It serves one folder, on 127.0.0.1 only:
//   /settings.xml           the folder's settings.xml; "@SERVER@" in it becomes this server's
//                           address, so the served settings point back here whatever the port
//   /ad?...&w=W&h=H...      an answer: each banner request (480 x 80) the next picture of
//                           banners/ in turn, any other size the next of fullscreen/
//   /images/<folder>/<name> a picture of banners/ or fullscreen/; nothing else is served
// Click links come from the folder's clicks.txt ("<picture name> <link>" a line). Every
// request is logged on standard output.
class AdServer {
public:
    explicit AdServer(std::string folder);
    ~AdServer();
    AdServer(const AdServer&) = delete;
    AdServer& operator=(const AdServer&) = delete;

    // Binds 127.0.0.1:port (0: a free port); the bound port, or -1.
    int bind(int port);
    // Answers requests until stop(); call after bind.
    void run();
    void stop();
    std::string address() const;  // "http://127.0.0.1:<port>"

    // The pictures served, by folder, in the order they take turns.
    const std::vector<std::string>& banners() const { return banners_; }
    const std::vector<std::string>& fullScreens() const { return fullScreens_; }
    int getImageRequests() const { return imageRequests_; }  // pictures served so far
    int getFullScreenRequests() const { return fullScreenRequests_; }  // of them full-screen ones
    std::string getLastSettingsQuery() const;                 // "key=..." of the last settings request

private:
    void scan();
    std::string clickFor(const std::string& picture) const;

    std::string folder_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = -1;
    std::vector<std::string> banners_;
    std::vector<std::string> fullScreens_;
    std::vector<std::pair<std::string, std::string>> clicks_;
    std::size_t nextBanner_ = 0;
    std::size_t nextFullScreen_ = 0;
    std::atomic<int> imageRequests_{0};
    std::atomic<int> fullScreenRequests_{0};
    std::string lastSettingsQuery_;  // under turnMutex
};

}  // namespace adserver
