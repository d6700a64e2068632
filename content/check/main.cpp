// contentcheck <names dir> <Resources dir> [screen...]
// Prints, per screen, every file, frame, layout node and text key that the built Resources
// lack; exits 1 when anything is missing. Without screens it checks every names file and that
// every bitmap font holds every character of every text.
#include "content/check/Checker.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contentcheck <names dir> <Resources dir> [screen...]\n");
        return 2;
    }
    const std::string namesDir = argv[1];
    std::vector<std::string> screens(argv + 3, argv + argc);
    if (screens.empty())
        screens = contentcheck::listScreens(namesDir);
    int problems = 0;
    for (const std::string& screen : screens) {
        const std::vector<std::string> missing = contentcheck::checkScreen(namesDir + "/" + screen + ".txt", argv[2]);
        std::printf("%s: %s\n", screen.c_str(), missing.empty() ? "complete" : "MISSING");
        for (const std::string& line : missing)
            std::printf("  %s\n", line.c_str());
        problems += static_cast<int>(missing.size());
    }
    if (argc == 3) {
        const std::vector<std::string> lacking = contentcheck::checkFontCoverage(argv[2]);
        std::printf("fonts: %s\n", lacking.empty() ? "complete" : "MISSING");
        for (const std::string& line : lacking)
            std::printf("  %s\n", line.c_str());
        problems += static_cast<int>(lacking.size());
    }
    return problems == 0 ? 0 : 1;
}
