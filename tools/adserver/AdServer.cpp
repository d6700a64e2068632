/*
 * Serves a folder of pictures as house advertisements over HTTP. The constructor lists the
 * pictures and click links once and registers the handlers; bind then sets the port, and run
 * answers on httplib's worker threads. A client reads the settings, asks for an ad and gets XML
 * whose image address leads back here. The picture lists stay as the constructor left them, while
 * turn counters and the last settings query change under turnMutex.
 */
#include "tools/adserver/AdServer.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace adserver {
namespace {

namespace fs = std::filesystem;

std::mutex turnMutex;  // the turn counters; httplib answers on worker threads

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares in lower case, so "A.PNG" counts too. The unsigned char parameter matters: tolower is
// undefined for the negative values a plain char can hold.
bool isPicture(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".webp" ||
           extension == ".gif";
}

std::vector<std::string> picturesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error code, a missing folder gives an empty list instead of an exception, and /ad
    // then answers 404.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && isPicture(entry.path()))
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps the turn order the same at each start.
    std::sort(names.begin(), names.end());
    return names;
}

std::string contentType(const std::string& name) {
    if (name.ends_with(".png"))
        return "image/png";
    if (name.ends_with(".webp"))
        return "image/webp";
    if (name.ends_with(".gif"))
        return "image/gif";
    return "image/jpeg";
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

void logRequest(const httplib::Request& request, const httplib::Response& response) {
    std::printf("adserver: %s %s -> %d\n", request.method.c_str(), request.target.c_str(), response.status);
    std::fflush(stdout);
}

}  // namespace

AdServer::AdServer(std::string folder) : folder_(std::move(folder)), http_(std::make_unique<httplib::Server>()) {
    scan();
    http_->set_logger(logRequest);
    // The game's client keeps connections open; without this a stop would wait them out.
    http_->set_keep_alive_max_count(1);
    http_->Get("/settings.xml", [this](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(turnMutex);
            const auto query = request.target.find('?');
            lastSettingsQuery_ = query == std::string::npos ? "" : request.target.substr(query + 1);
        }
        std::string text = readFile(fs::path(folder_) / "settings.xml");
        if (text.empty()) {
            response.status = 404;
            return;
        }
        // Replaces every placeholder, 8 being its length. The loop ends because address() never
        // contains the placeholder itself.
        for (std::size_t at; (at = text.find("@SERVER@")) != std::string::npos;)
            text.replace(at, 8, address());
        response.set_content(text, "application/xml");
    });
    http_->Get("/ad", [this](const httplib::Request& request, httplib::Response& response) {
        // A banner is 480 x 80; any other size asks for a full-screen picture.
        const bool fullScreen = request.get_param_value("w") != "480" || request.get_param_value("h") != "80";
        // A missing size reads as an empty string, so w=480&h=80 gives a banner but w=480 alone a
        // full-screen picture.
        std::string folder = fullScreen ? "fullscreen" : "banners";
        std::string picture;
        {
            std::lock_guard lock(turnMutex);
            const auto& list = fullScreen ? fullScreens_ : banners_;
            std::size_t& next = fullScreen ? nextFullScreen_ : nextBanner_;
            // The counter only grows and the remainder picks the picture: with 3 pictures, counts
            // 0, 1, 2, 3 give indexes 0, 1, 2, 0. An empty list must be skipped, or the remainder
            // would divide by zero.
            if (!list.empty())
                picture = list[next++ % list.size()];
        }
        if (picture.empty()) {
            response.status = 404;
            return;
        }
        response.set_content("<?xml version=\"1.0\"?>\n<ad>\n  <clickurl>" + escaped(clickFor(picture)) +
                                 "</clickurl>\n  <imageurl>" + escaped(address() + "/images/" + folder + "/" + picture) +
                                 "</imageurl>\n</ad>\n",
                             "application/xml");
    });
    http_->Get(R"(/images/(banners|fullscreen)/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string folder = request.matches[1];
        const std::string name = request.matches[2];
        // Read without the lock, since the lists do not change after the constructor.
        const auto& list = folder == "banners" ? banners_ : fullScreens_;
        // Only a name of the listing: nothing outside the two folders can be asked for.
        if (std::find(list.begin(), list.end(), name) == list.end()) {
            response.status = 404;
            return;
        }
        ++imageRequests_;
        if (folder != "banners")
            ++fullScreenRequests_;
        // The file is read at each request, so an edited picture shows at once, while an added one
        // needs a restart.
        response.set_content(readFile(fs::path(folder_) / folder / name), contentType(name));
    });
}

AdServer::~AdServer() { stop(); }

void AdServer::scan() {
    banners_ = picturesIn(fs::path(folder_) / "banners");
    fullScreens_ = picturesIn(fs::path(folder_) / "fullscreen");
    std::istringstream lines(readFile(fs::path(folder_) / "clicks.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string picture, link;
        // Both words must be present, so blank and one-word lines are skipped and picture[0] is
        // read only when picture is not empty. Anything after the link is ignored.
        if (fields >> picture >> link && picture[0] != '#')
            clicks_.emplace_back(picture, link);
    }
}

// The first entry wins when a picture is listed twice; a picture without one gets an empty link.
std::string AdServer::clickFor(const std::string& picture) const {
    for (const auto& [name, link] : clicks_)
        if (name == picture)
            return link;
    return "";
}

// Must come before run, and before address() is used, as port_ is -1 until then.
int AdServer::bind(int port) {
    port_ = port == 0 ? http_->bind_to_any_port("127.0.0.1") : (http_->bind_to_port("127.0.0.1", port) ? port : -1);
    return port_;
}

void AdServer::run() { http_->listen_after_bind(); }

void AdServer::stop() {
    if (http_)
        http_->stop();
}

std::string AdServer::getLastSettingsQuery() const {
    std::lock_guard lock(turnMutex);
    return lastSettingsQuery_;
}

std::string AdServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace adserver
