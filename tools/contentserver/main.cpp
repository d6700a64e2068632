// A local content server for development: offers a folder as a content package, so a running
// game picks it up at its next start. Serves, on 127.0.0.1 only:
//   /version.json  {"version": "<digest of the folder>", "packageUrl": "http://127.0.0.1:<port>/package.zip"}
//   /package.zip   the folder as a zip
// The folder is read again for every version request: edit it, restart the game, see it arrive.
#include "tools/contentserver/PackageBuilder.h"

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

#ifndef DENTIST_UPDATE_PORT
#define DENTIST_UPDATE_PORT 8765
#endif

void printUsage() {
    std::printf(
        "usage: dentist-contentserver --dir FOLDER [--port N] [--version TEXT]\n"
        "  --dir FOLDER    the files to offer (e.g. a Promote_Data.json)\n"
        "  --port N        port on 127.0.0.1 (default %d, where the desktop build looks)\n"
        "  --version TEXT  the version to offer (default: a digest of the folder)\n",
        DENTIST_UPDATE_PORT);
}

// The offered package. The mutex covers version and bytes together, so a reader never sees the
// version of one build with the bytes of another.
struct Package {
    std::mutex mutex;
    std::string version;
    std::string bytes;
};

// Packs the folder through a temporary file, because writeZip writes to a path, and reads the
// bytes back. On failure it returns false and the previous package stays on offer.
bool rebuild(const std::string& folder, const std::string& fixedVersion, Package& package) {
    const auto entries = contentserver::collectFolder(folder);
    char temp[] = "/tmp/dentist-contentserver-XXXXXX";
    // mkstemp replaces the X's in place, hence the writable array. It only reserves a unique name,
    // so that rebuilds running at the same time do not share a file.
    const int fd = ::mkstemp(temp);
    if (fd < 0)
        return false;
    ::close(fd);
    const bool built = contentserver::writeZip(temp, entries);
    std::ifstream in(temp, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the result is checked, so a failed build leaves no file behind.
    std::remove(temp);
    if (!built)
        return false;
    // Taken only after the folder is read and zipped, so a download does not wait for that work.
    // Of two rebuilds at once, the last to get here wins.
    std::lock_guard lock(package.mutex);
    package.version = fixedVersion.empty() ? contentserver::digestOf(entries) : fixedVersion;
    package.bytes = std::move(bytes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string fixedVersion;
    int port = DENTIST_UPDATE_PORT;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--dir" && hasValue) {
            folder = argv[++i];
        } else if (option == "--port" && hasValue) {
            port = std::atoi(argv[++i]);
        } else if (option == "--version" && hasValue) {
            fixedVersion = argv[++i];
        } else if (option == "--help") {
            printUsage();
            return 0;
        } else {
            printUsage();
            return 2;
        }
    }
    // Port 0 is refused because packageUrl is composed from this number before the server listens.
    // Text that is no number also becomes 0 in atoi and ends here.
    if (folder.empty() || !std::filesystem::is_directory(folder) || port <= 0 || port > 65535) {
        printUsage();
        return 2;
    }

    Package package;
    // Built once before listening, so /package.zip has content even if no version request came
    // first.
    if (!rebuild(folder, fixedVersion, package)) {
        std::fprintf(stderr, "contentserver: cannot build a package from %s\n", folder.c_str());
        return 1;
    }

    httplib::Server server;
    const std::string packageUrl = "http://127.0.0.1:" + std::to_string(port) + "/package.zip";
    server.Get("/version.json", [&](const httplib::Request&, httplib::Response& response) {
        // rebuild locks the mutex itself, so it has to finish before the lock below; std::mutex
        // cannot be locked twice by one thread.
        if (!rebuild(folder, fixedVersion, package)) {
            response.status = 500;
            return;
        }
        std::lock_guard lock(package.mutex);
        std::printf("contentserver: offering version %s (%zu bytes)\n", package.version.c_str(), package.bytes.size());
        std::fflush(stdout);
        response.set_content("{\"version\": \"" + package.version + "\", \"packageUrl\": \"" + packageUrl + "\"}",
                             "application/json");
    });
    server.Get("/package.zip", [&](const httplib::Request&, httplib::Response& response) {
        // Sends the bytes of the latest successful rebuild without reading the folder again, so
        // the download fits the version last offered.
        std::lock_guard lock(package.mutex);
        response.set_content(package.bytes, "application/zip");
    });
    std::printf("contentserver: serving %s on http://127.0.0.1:%d/version.json\n", folder.c_str(), port);
    std::fflush(stdout);
    // Blocks while serving, which keeps the locals that the handlers hold by reference alive.
    if (!server.listen("127.0.0.1", port)) {
        std::fprintf(stderr, "contentserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    return 0;
}
