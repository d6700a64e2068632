/*
 * Parses the options, then exits with 2 on a bad one, 0 after help, or whatever runPlatform
 * returns.
 */
#include "desktop/Options.h"
#include "desktop/PlatformLoop.h"
#include "engine/base/Log.h"

#include <cstdio>

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "dentist";
    desktop::Options options;
    std::string error;
    // Skips the program name only when there is one; with argc 0 the range is empty.
    if (!desktop::parseOptions({argv + (argc > 0 ? 1 : 0), argv + argc}, options, error)) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), desktop::usageText(program).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::usageText(program).c_str(), stdout);
        return 0;
    }
    // Routine notes go to DATA/dentist.log; the terminal keeps warnings and errors.
    engine::setInfoToStderr(options.verbose);
    return desktop::runPlatform(options);
}
