// A local house-advertisement server for development (see AdServer.h): run it on the sample
// folder and the desktop game's treatment scene shows its banners.
#include "tools/adserver/AdServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef DENTIST_ADS_PORT
// A build can define its own port; the usage text prints whichever value applies.
#define DENTIST_ADS_PORT 8766
#endif

namespace {

void printUsage() {
    std::printf(
        "usage: dentist-adserver --dir FOLDER [--port N]\n"
        "  --dir FOLDER  settings.xml, clicks.txt, banners/ and fullscreen/ pictures\n"
        "  --port N      port on 127.0.0.1 (default %d, where the desktop build looks; 0: a free one)\n",
        DENTIST_ADS_PORT);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    int port = DENTIST_ADS_PORT;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The value is taken by stepping i past it. An option that comes last without its value
        // matches no branch here and ends in the usage text with exit code 2.
        if (option == "--dir" && i + 1 < argc) {
            folder = argv[++i];
        } else if (option == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (option == "--help") {
            printUsage();
            return 0;
        } else {
            printUsage();
            return 2;
        }
    }
    // Port 0 passes on purpose: bind then picks a free port.
    if (folder.empty() || !std::filesystem::is_directory(folder) || port < 0 || port > 65535) {
        printUsage();
        return 2;
    }
    adserver::AdServer server(folder);
    const int bound = server.bind(port);
    if (bound < 0) {
        std::fprintf(stderr, "adserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Prints the bound port rather than the requested one, as they differ after --port 0.
    std::printf("adserver: serving %s on %s/settings.xml (port %d; %zu banners, %zu full-screen pictures)\n",
                folder.c_str(), server.address().c_str(), bound, server.banners().size(), server.fullScreens().size());
    // Flushed now because run blocks, and piped output would otherwise sit in the buffer.
    std::fflush(stdout);
    server.run();
    return 0;
}
