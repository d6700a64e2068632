#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

// What the command line asked for.
struct Options {
    bool help = false;
    bool headless = false;
    long frames = 0;         // frames to run, then exit; 0 runs until the window closes
    std::string screenshot;  // capture the last of `frames` frames to this PNG or JPEG file
    std::string resources;   // the Resources folder; "" = the one the build made
};

// One command-line option. New options are one more entry in optionTable().
struct OptionSpec {
    const char* name;      // "--frames"
    const char* argument;  // "N"; nullptr for a flag
    const char* help;
    // Stores the value (or sets the flag); false with a reason in `error` when it is invalid.
    std::function<bool(Options& options, const std::string& value, std::string& error)> apply;
};

const std::vector<OptionSpec>& optionTable();

// Reads the arguments after the program name: "--name value" or "--name=value". false with a
// reason in `error` for an unknown option, a missing or invalid value.
bool parseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);

std::string usageText(const std::string& program);

}  // namespace desktop
